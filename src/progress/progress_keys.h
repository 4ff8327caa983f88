#pragma once
// What progress/ needs of the scene keys beyond the scene flow's header: stage names both ways
// (the save file keys its verdicts by them) and the three stages of the demo with their title
// cards.

#include "scenes/flow/scene_key.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// A member's name, or the number for a value outside the enumeration.
std::string StageName(Stage stage);
std::optional<Stage> StageFromName(std::string_view name);
std::optional<Stage> StageFromInt(int32_t value);

struct DemoStage {
    Stage stage;
    SceneKey title;  // its title card, whose name keyed verdicts in an older version
};

// The demo's stages in the order of a run.
inline constexpr std::array<DemoStage, 3> kDemoStages{{
    {Stage::DozederAdadovi, SceneKey::DozederAdadoviTitle},
    {Stage::VezozeDera, SceneKey::VezozeDeraTitle},
    {Stage::VezeVovEvode, SceneKey::VezeVovEvodeTitle},
}};

}  // namespace lumo
