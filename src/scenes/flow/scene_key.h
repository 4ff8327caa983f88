#pragma once
// Scene identities. A SceneKey is its stage group (high byte) plus the scene's number in the
// group: 1 stage, 2 tutorial, 3 title card, 4 results, 241 custom remix. LegacyScene is the
// numbering of an earlier version, kept so that old values still resolve. Every scene is
// registered under exactly the name of its SceneKey member.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The input offset calibration screen (not one of the keyed scenes).
inline constexpr const char* kCalibrationScene = "OffsetCalibration";

enum class Stage : int32_t {
    Legacy = 0,
    Menu = 256,
    DozederAdadovi = 4096,
    VezeVovEvode = 4608,
    VezozeDera = 5120,
    Invalid = 65024,
    Mask = 65280,
};

enum class SceneKey : int32_t {
    TitleScreen = 257,
    Settings = 258,
    StageSelect = 259,
    Credits = 261,
    AlphaDisclaimer = 263,
    EngineDisclaimer = 264,
    SoundError = 265,
    DozederAdadovi = 4097,
    DozederAdadoviTutorial = 4098,
    DozederAdadoviTitle = 4099,
    DozederAdadoviJudgement = 4100,
    DozederAdadoviCustom = 4337,
    VezeVovEvode = 4609,
    VezeVovEvodeTutorial = 4610,
    VezeVovEvodeTitle = 4611,
    VezeVovEvodeJudgement = 4612,
    VezeVovEvodeCustom = 4849,
    VezozeDera = 5121,
    VezozeDeraTutorial = 5122,
    VezozeDeraTitle = 5123,
    VezozeDeraJudgement = 5124,
    VezozeDeraCustom = 5361,
    Invalid = 65278,
};

enum class LegacyScene : int32_t {
    Settings = 0,
    DozederAdadovi = 1,
    VezeVovEvode = 5,
    DozederAdadoviTutorial = 6,
    DozederAdadoviTitle = 8,
    DozederAdadoviJudgement = 10,
    VezozeDera = 13,
    StageSelect = 17,
    VezeVovEvodeTutorial = 18,
    VezeVovEvodeTitle = 19,
    VezeVovEvodeJudgement = 20,
    TitleScreen = 21,
    VezozeDeraTitle = 23,
    VezozeDeraTutorial = 24,
    VezozeDeraJudgement = 25,
};

// key AND Mask.
Stage StageOf(SceneKey key);

// The member's name; nullopt for a value no member has.
std::optional<std::string_view> SceneKeyName(SceneKey key);
std::optional<std::string_view> LegacySceneName(LegacyScene scene);
// The member with that name.
std::optional<SceneKey> SceneKeyFromName(std::string_view name);
// The member's name, or the number for a value no member has.
std::string ToString(SceneKey key);

}  // namespace lumo
