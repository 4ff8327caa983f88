#pragma once
// What a birdhouse remix asks for, worked out from its entities before anything is scheduled:
// the wren's cues with their bubble pictures and giggles, the lyrics switches, the pops, the
// end pose and the staging events. The custom scene plays a plan; the remix checker reports on
// one.

#include "remix/riq_remix.h"
#include "stages/veze_vov_evode/veze_vov_evode_chart.h"

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::remix {

inline constexpr std::string_view kTweet = "vezeVovEvode/tweet";
inline constexpr std::string_view kLongTweet = "vezeVovEvode/long tweet";
inline constexpr std::string_view kPopBubbles = "vezeVovEvode/pop bubbles";
inline constexpr std::string_view kEndPose = "vezeVovEvode/end pose";
inline constexpr std::string_view kRaiseBlind = "vezeVovEvode/raise blind";
inline constexpr std::string_view kSetLyrics = "vezeVovEvode/set lyrics";
inline constexpr std::string_view kMoveCamera = "vezeVovEvode/move camera";

inline constexpr const char* kFatalOneEndPose = "Can only handle one end pose";

bool IsTweetEntity(std::string_view name);
bool IsLongTweetEntity(std::string_view name);

// A lyrics picture change: at `beat` the long tweet's lyrics show (`longTweet`) or the
// tweet's.
struct LyricsSwitch {
    float beat = 0;
    bool longTweet = false;
};

struct VezeVovEvodeRemixPlan {
    veze_vov_evode::Chart chart;                         // cue beats in the order met
    std::map<float, std::string> beatToWrenBubbleKey;    // cue beat to picture name
    std::map<float, std::string> beatToCanaryBubbleKey;  // response beat to picture name
    std::set<float> giggleBeats;                         // responses the wren giggles after
    std::optional<bool> firstCueLong;                    // the first cue's kind, if any
    std::vector<LyricsSwitch> lyricsSwitches;            // one per cue
    std::vector<float> pops;
    float end = -std::numeric_limits<float>::infinity();  // the end pose's beat
    std::vector<float> blinds;
    std::vector<float> lyricsOn;
    std::vector<float> cameraMoves;
    std::vector<Entity> effects;  // "vfx/" entities, event escapes resolved; not acted on

    bool HasEndPose() const { return end != -std::numeric_limits<float>::infinity(); }
    // The response beats, sorted.
    std::vector<float> Targets() const { return veze_vov_evode::ResponseBeats(chart); }
};

// By beat; at equal beats pops come first; otherwise document order is kept.
std::vector<Entity> SortedVezeVovEvodeEntities(const std::vector<Entity>& entities);

// The plan from entities in that order, or nullopt with the reason in `error`: a second end
// pose (the message is then exactly kFatalOneEndPose), or a cue or caption parameter missing
// or of the wrong type.
std::optional<VezeVovEvodeRemixPlan> PlanVezeVovEvodeRemix(const std::vector<Entity>& sorted,
                                                           std::string* error);

}  // namespace lumo::remix
