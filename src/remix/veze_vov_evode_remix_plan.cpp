/*
 * Turns a remix's entities into a plan in a single pass, without scheduling anything. The entities
 * must be sorted first, because the planner carries the latest answer beat along and relies on
 * cues coming in beat order. Each cue yields a chart beat, a lyrics switch and, a fixed distance
 * later, an answer beat that keys the canary's picture and the giggle. A bad parameter or a second
 * end pose drops the whole plan and leaves the reason in the error string.
 */
#include "remix/veze_vov_evode_remix_plan.h"

#include <fmt/format.h>

#include <algorithm>

namespace lumo::remix {

namespace vve = veze_vov_evode;

bool IsTweetEntity(std::string_view name) {
    return name == kTweet;
}

bool IsLongTweetEntity(std::string_view name) {
    return name == kLongTweet;
}

std::vector<Entity> SortedVezeVovEvodeEntities(const std::vector<Entity>& entities) {
    std::vector<Entity> sorted = entities;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entity& a, const Entity& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        return a.dataModel == kPopBubbles && b.dataModel != kPopBubbles;
    });
    return sorted;
}

std::optional<VezeVovEvodeRemixPlan> PlanVezeVovEvodeRemix(const std::vector<Entity>& sorted,
                                                           std::string* error) {
    auto fail = [error](std::string why) -> std::optional<VezeVovEvodeRemixPlan> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    VezeVovEvodeRemixPlan plan;
    // The latest answer so far: the lyrics never change before it.
    float last = -1;

    for (const Entity& original : sorted) {
        Entity entity = original;
        const float b = entity.beat;
        const bool tweet = IsTweetEntity(entity.dataModel);
        if (tweet || IsLongTweetEntity(entity.dataModel)) {
            const std::optional<std::string> picture = entity.StringParameter("text1");
            const std::optional<bool> giggle = entity.BoolParameter("toggle");
            if (!picture || !giggle)
                return fail(fmt::format(
                    "\"{0}\" at beat {1} needs a \"text1\" parameter that is a string and a "
                    "\"toggle\" parameter that is true or false",
                    entity.dataModel, b));
            // An empty name adds no key, so a cue without a picture is simply absent from both
            // bubble maps. When two cues share a beat, the later non-empty name wins.
            if (!picture->empty()) plan.beatToWrenBubbleKey[b] = *picture;
            if (!plan.firstCueLong) plan.firstCueLong = !tweet;
            // Half a beat ahead of the cue, unless an answer is still due: with the last answer at
            // 7.75, a cue at 8 switches at 7.75 and not at 7.5.
            plan.lyricsSwitches.push_back({std::max(last, b - 0.5f), !tweet});
            (tweet ? plan.chart.tweets : plan.chart.longTweets).push_back(b);
            const float r = b + (tweet ? vve::kTweetAnswer : vve::kLongTweetAnswer);
            if (!picture->empty()) plan.beatToCanaryBubbleKey[r] = *picture;
            last = std::max(last, r);
            if (*giggle) plan.giggleBeats.insert(r);
        } else if (entity.dataModel == kPopBubbles) {
            plan.pops.push_back(b);
        } else if (entity.dataModel == kEndPose) {
            if (plan.HasEndPose()) return fail(kFatalOneEndPose);
            plan.end = b;
        } else if (entity.dataModel == kRaiseBlind) {
            plan.blinds.push_back(b);
        } else if (entity.dataModel == kSetLyrics) {
            plan.lyricsOn.push_back(b);
        } else if (entity.dataModel == kMoveCamera) {
            plan.cameraMoves.push_back(b);
        } else if (entity.StartsWith("vfx/")) {
            if (entity.dataModel == kCaption && !entity.StringParameter("text1"))
                return fail(
                    fmt::format("\"{0}\" at beat {1} needs a \"text1\" parameter that is a string",
                                kCaption, b));
            // entity is the loop's own copy, so it can be changed here and then moved into the
            // plan while sorted stays as it was.
            ResolveEventEscape(entity);
            plan.effects.push_back(std::move(entity));
        }
    }
    return plan;
}

}  // namespace lumo::remix
