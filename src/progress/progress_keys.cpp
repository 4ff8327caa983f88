/*
 * Translates Stage values to names and back by scanning one small table, so both directions agree.
 */
#include "progress/progress_keys.h"

#include <utility>

namespace lumo {
namespace {

// These names are also part of the stored verdict keys, so changing one cuts off verdicts saved
// under it.
constexpr std::pair<Stage, std::string_view> kStageNames[] = {
    {Stage::Legacy, "Legacy"},
    {Stage::Menu, "Menu"},
    {Stage::DozederAdadovi, "DozederAdadovi"},
    {Stage::VezeVovEvode, "VezeVovEvode"},
    {Stage::VezozeDera, "VezozeDera"},
    {Stage::Invalid, "Invalid"},
    {Stage::Mask, "Mask"},
};

}  // namespace

std::string StageName(Stage stage) {
    for (const auto& [value, name] : kStageNames) {
        if (value == stage) return std::string(name);
    }
    // StageFromName does not turn such a number back into a stage; it returns nullopt.
    return std::to_string(static_cast<int32_t>(stage));
}

std::optional<Stage> StageFromName(std::string_view name) {
    for (const auto& [value, text] : kStageNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

std::optional<Stage> StageFromInt(int32_t value) {
    for (const auto& [stage, name] : kStageNames) {
        if (static_cast<int32_t>(stage) == value) return stage;
    }
    return std::nullopt;
}

}  // namespace lumo
