#pragma once
// What a Vezoze Dera remix asks for, worked out from its sorted entities before anything is
// scheduled: the groups of prompts, the input window and the presentation events. The custom
// scene plays a plan; the remix checker reports on one.

#include "remix/riq_remix.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct BeatGroup {
    float beat = 0;            // start of the window the group was collected in
    float length = 0;          // the interval length L: each target lies L beats after its prompt
    std::vector<float> beats;  // prompt beats, ascending; a repeated beat is held twice
};

namespace remix {

struct VezozeDeraRemixPlan {
    std::vector<BeatGroup> groups;
    float inputStart = 0;
    float inputEnd = std::numeric_limits<float>::infinity();
    std::vector<Entity> presentation;  // in sorted order, event escapes resolved
    std::vector<float> repeatedNails;  // nail beats met twice in one group
    // The targets of every group, sorted.
    std::vector<float> Targets() const;
};

inline constexpr const char* kFatalDisableOnBeat0 = "Disable input on beat 0";
inline constexpr const char* kFatalEnableOnce = "Can only enable input once";
inline constexpr const char* kFatalDisableAfterEnable =
    "Can only disable input after enabling once";
inline constexpr const char* kFatalIntroOnBeat0 = "Intro must be on beat 0";

// The plan, or nullopt with the reason in `error`: a rule of the input toggles or the intro
// broken (the message is then exactly the rule's), a parameter missing or of the wrong type,
// or no nail at all.
std::optional<VezozeDeraRemixPlan> PlanVezozeDeraRemix(const std::vector<Entity>& sorted,
                                                       std::string* error);

// The intro entities, which must lie on beat 0.
bool IsIntroEntity(std::string_view dataModel);

}  // namespace remix
}  // namespace lumo
