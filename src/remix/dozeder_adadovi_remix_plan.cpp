/*
 * Sorts a remix's entities into bounce targets and sets of beats in a single pass. Two running
 * values, the last single and the end of the last triple, decide which seal makes a bounce, so the
 * result depends on document order. The first malformed entity discards the whole plan.
 */
#include "remix/dozeder_adadovi_remix_plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace lumo::remix {

bool IsBopEntity(std::string_view name) {
    return name == kBop;
}

bool IsTripleBopEntity(std::string_view name) {
    return name == kTripleBop;
}

std::vector<dozeder_adadovi::Target> DozederAdadoviRemixPlan::Targets() const {
    return dozeder_adadovi::Targets(singles, triples);
}

bool DozederAdadoviRemixPlan::IsInputAllowed(float beat) const {
    const float x = std::max(beat, 0.0f);
    bool open = true;
    // Stops at the first switch past the beat, so the switches must be in ascending order of beat.
    // With input closed at 8 and opened at 16, beat 12 is closed.
    for (const InputChange& change : inputChanges) {
        if (change.beat > x) break;
        open = change.open;
    }
    return open;
}

std::optional<DozederAdadoviRemixPlan> PlanDozederAdadoviRemix(const std::vector<Entity>& entities,
                                                               std::string* error) {
    auto fail = [error](std::string why) -> std::optional<DozederAdadoviRemixPlan> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    auto needsToggle = [](const Entity& e) {
        return fmt::format("\"{0}\" at beat {1} needs a \"toggle\" parameter that is true or false",
                           e.dataModel, e.beat);
    };
    // Makes the gap before the first bounce infinite, so that bounce is not a tail.
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    DozederAdadoviRemixPlan plan;
    float lastBop = kNone;
    float lastTripleEnd = kNone;
    for (const Entity& e : entities) {
        if (IsBopEntity(e.dataModel)) {
            const std::optional<bool> toggle = e.BoolParameter("toggle");
            if (!toggle) return fail(needsToggle(e));
            const float b = e.beat + kCueBeats;
            // A bop hard on the heels of another bounce is made by the second seal.
            const float d = std::max(lastBop, lastTripleEnd);
            plan.singles.push_back(b);
            // Close bounces alternate between the seals: with targets at 10, 11 and 12, 11 becomes
            // a tail, and 12 does not because 11 already is one.
            if (b - d < 2 && !plan.IsTail(d)) plan.tailBeats.insert(b);
            if (*toggle) plan.kissBeats.insert(b);
            lastBop = b;
        } else if (IsTripleBopEntity(e.dataModel)) {
            const std::optional<bool> toggle = e.BoolParameter("toggle");
            if (!toggle) return fail(needsToggle(e));
            const float b = e.beat + kCueBeats;
            plan.triples.push_back(b);
            // The second seal makes the middle bounce of a triple.
            plan.tailBeats.insert(b + 1);
            if (*toggle) plan.popBeats.insert(b + 2);
            lastTripleEnd = b + 2;
        } else if (e.dataModel == kToggleInputs) {
            const std::optional<bool> toggle = e.BoolParameter("toggle");
            if (!toggle) return fail(needsToggle(e));
            plan.inputChanges.push_back({e.beat, *toggle});
        } else if (e.StartsWith("dozederAdadovi/") || e.StartsWith("vfx/")) {
            if (e.dataModel == kSetCharacter) {
                const std::optional<std::string> text = e.StringParameter("text1");
                if (!text)
                    return fail(fmt::format(
                        "\"{0}\" at beat {1} needs a \"text1\" parameter that is a string",
                        e.dataModel, e.beat));
                if (*text == "cat") plan.returnBeats.insert(e.beat);
                if (*text == "seal") plan.sealBeats.insert(e.beat);
                if (*text == "tripod") plan.leaveBeats.insert(e.beat);
            } else if (e.dataModel == kFloatieEnter) {
                // The snatch falls where the sail ends: beat 20 with length 4 gives 24, which has
                // to be a bounce's target for a press to match it.
                plan.snatchBeats.insert(e.beat + e.length);
            }
            // Set character and floatie entities land here too, since the scene also acts at their
            // own beat. Entities with other prefixes are ignored.
            plan.events.push_back(e);
        }
    }
    return plan;
}

}  // namespace lumo::remix
