/*
 * Translates between scene keys, old scene numbers and scene names through two constant tables
 * searched from front to back. Names are views of string literals, so they stay valid for the
 * whole run. Lookups report an unknown value as nullopt, and ToString falls back to the number.
 */
#include "scenes/flow/scene_key.h"

#include <array>
#include <utility>

namespace lumo {

namespace {

// A new SceneKey member needs a row here, or its name lookups fail and ToString gives digits. The
// size must equal the number of rows: a larger one would add pairs of key 0 and an empty name,
// which SceneKeyName would return for 0.
constexpr std::array<std::pair<SceneKey, std::string_view>, 23> kSceneKeys{{
    {SceneKey::TitleScreen, "TitleScreen"},
    {SceneKey::Settings, "Settings"},
    {SceneKey::StageSelect, "StageSelect"},
    {SceneKey::Credits, "Credits"},
    {SceneKey::AlphaDisclaimer, "AlphaDisclaimer"},
    {SceneKey::EngineDisclaimer, "EngineDisclaimer"},
    {SceneKey::SoundError, "SoundError"},
    {SceneKey::DozederAdadovi, "DozederAdadovi"},
    {SceneKey::DozederAdadoviTutorial, "DozederAdadoviTutorial"},
    {SceneKey::DozederAdadoviTitle, "DozederAdadoviTitle"},
    {SceneKey::DozederAdadoviJudgement, "DozederAdadoviJudgement"},
    {SceneKey::DozederAdadoviCustom, "DozederAdadoviCustom"},
    {SceneKey::VezeVovEvode, "VezeVovEvode"},
    {SceneKey::VezeVovEvodeTutorial, "VezeVovEvodeTutorial"},
    {SceneKey::VezeVovEvodeTitle, "VezeVovEvodeTitle"},
    {SceneKey::VezeVovEvodeJudgement, "VezeVovEvodeJudgement"},
    {SceneKey::VezeVovEvodeCustom, "VezeVovEvodeCustom"},
    {SceneKey::VezozeDera, "VezozeDera"},
    {SceneKey::VezozeDeraTutorial, "VezozeDeraTutorial"},
    {SceneKey::VezozeDeraTitle, "VezozeDeraTitle"},
    {SceneKey::VezozeDeraJudgement, "VezozeDeraJudgement"},
    {SceneKey::VezozeDeraCustom, "VezozeDeraCustom"},
    {SceneKey::Invalid, "Invalid"},
}};

// Old numbers map to the same names as the current keys, so a name found here can be passed on to
// SceneKeyFromName.
constexpr std::array<std::pair<LegacyScene, std::string_view>, 15> kLegacyScenes{{
    {LegacyScene::Settings, "Settings"},
    {LegacyScene::DozederAdadovi, "DozederAdadovi"},
    {LegacyScene::VezeVovEvode, "VezeVovEvode"},
    {LegacyScene::DozederAdadoviTutorial, "DozederAdadoviTutorial"},
    {LegacyScene::DozederAdadoviTitle, "DozederAdadoviTitle"},
    {LegacyScene::DozederAdadoviJudgement, "DozederAdadoviJudgement"},
    {LegacyScene::VezozeDera, "VezozeDera"},
    {LegacyScene::StageSelect, "StageSelect"},
    {LegacyScene::VezeVovEvodeTutorial, "VezeVovEvodeTutorial"},
    {LegacyScene::VezeVovEvodeTitle, "VezeVovEvodeTitle"},
    {LegacyScene::VezeVovEvodeJudgement, "VezeVovEvodeJudgement"},
    {LegacyScene::TitleScreen, "TitleScreen"},
    {LegacyScene::VezozeDeraTitle, "VezozeDeraTitle"},
    {LegacyScene::VezozeDeraTutorial, "VezozeDeraTutorial"},
    {LegacyScene::VezozeDeraJudgement, "VezozeDeraJudgement"},
}};

}  // namespace

Stage StageOf(SceneKey key) {
    // The mask 65280 keeps the high byte: 4337 gives 4096 (DozederAdadovi), 261 gives 256 (Menu),
    // and an old number such as 21 gives 0 (Legacy).
    return static_cast<Stage>(static_cast<int32_t>(key) & static_cast<int32_t>(Stage::Mask));
}

std::optional<std::string_view> SceneKeyName(SceneKey key) {
    for (const auto& [k, name] : kSceneKeys) {
        if (k == key) return name;
    }
    return std::nullopt;
}

std::optional<std::string_view> LegacySceneName(LegacyScene scene) {
    for (const auto& [s, name] : kLegacyScenes) {
        if (s == scene) return name;
    }
    return std::nullopt;
}

std::optional<SceneKey> SceneKeyFromName(std::string_view name) {
    // The match is exact and case-sensitive, so a scene registered under another spelling has no
    // key.
    for (const auto& [k, n] : kSceneKeys) {
        if (n == name) return k;
    }
    return std::nullopt;
}

std::string ToString(SceneKey key) {
    if (auto name = SceneKeyName(key)) return std::string(*name);
    return std::to_string(static_cast<int32_t>(key));
}

}  // namespace lumo
