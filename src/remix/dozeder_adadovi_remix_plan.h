#pragma once
// What a sea remix asks for, read from its entities in document order before anything is
// scheduled: the single bounces and triples, the beats that carry a gag or a change of
// photographer, the input switches and the scene events. The custom scene plays a plan; the
// remix checker reports on one.

#include "remix/riq_remix.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_chart.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::remix {

struct InputChange {
    float beat = 0;
    bool open = true;
};

struct DozederAdadoviRemixPlan {
    std::vector<float> singles;  // targets of the bops, in document order
    std::vector<float> triples;  // first targets of the triple bops, in document order
    std::vector<InputChange> inputChanges;
    std::set<float> tailBeats;
    std::set<float> kissBeats;
    std::set<float> popBeats;
    std::set<float> snatchBeats;
    std::set<float> returnBeats;
    std::set<float> sealBeats;
    std::set<float> leaveBeats;
    // The stage's and effect entities other than the bops, in document order.
    std::vector<Entity> events;

    // Every target, sorted by beat (singles before triples at one beat).
    std::vector<dozeder_adadovi::Target> Targets() const;
    bool IsTail(float beat) const { return tailBeats.contains(beat); }
    // Presses at this beat count: the last input switch at or before it (beat 0 for earlier
    // beats) says so, or there is none.
    bool IsInputAllowed(float beat) const;
};

// A bounce's target lies this many beats after its entity.
inline constexpr float kCueBeats = 2;

inline constexpr std::string_view kBop = "dozederAdadovi/bop";
inline constexpr std::string_view kTripleBop = "dozederAdadovi/triple bop";
inline constexpr std::string_view kPanDown = "dozederAdadovi/pan down";
inline constexpr std::string_view kBoatLeave = "dozederAdadovi/boat leave";
inline constexpr std::string_view kBoatReturn = "dozederAdadovi/boat return";
inline constexpr std::string_view kFloatieEnter = "dozederAdadovi/floatie enter";
inline constexpr std::string_view kSetCharacter = "dozederAdadovi/set character";

bool IsBopEntity(std::string_view name);
bool IsTripleBopEntity(std::string_view name);

// The plan, or nullopt with the reason in `error`: a bop or triple bop without a true/false
// "toggle", a set character without a text "text1", or an input switch without a true/false
// "toggle". `entities` in document order.
std::optional<DozederAdadoviRemixPlan> PlanDozederAdadoviRemix(const std::vector<Entity>& entities,
                                                               std::string* error);

}  // namespace lumo::remix
