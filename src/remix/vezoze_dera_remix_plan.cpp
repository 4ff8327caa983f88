/*
 * Walks the entities once, in the order they are given, and sorts them into nail groups, an input
 * window and presentation events. A running window of twice the interval length decides which
 * nails belong together; a start interval, or a nail at or past the window's end, closes the open
 * group. A broken rule ends the planning with no plan and a reason in the caller's error. Targets
 * later flattens the finished groups into one list of beats.
 */
#include "remix/vezoze_dera_remix_plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo::remix {

std::vector<float> VezozeDeraRemixPlan::Targets() const {
    std::vector<float> targets;
    for (const BeatGroup& g : groups) {
        for (float b : g.beats)
            targets.push_back(b + g.length);
    }
    // Groups can differ in length, so their targets need not come out in order: a nail at 7 with
    // length 4 lands on 11, one at 8 with length 2 on 10.
    std::sort(targets.begin(), targets.end());
    return targets;
}

bool IsIntroEntity(std::string_view dataModel) {
    return dataModel == "vezozeDera/intro" || dataModel == "vfx/customIntro";
}

std::optional<VezozeDeraRemixPlan> PlanVezozeDeraRemix(const std::vector<Entity>& sorted,
                                                       std::string* error) {
    auto fail = [error](std::string why) -> std::optional<VezozeDeraRemixPlan> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    VezozeDeraRemixPlan plan;
    float s = 0;
    float length = 4;
    float e = s + 2 * length;
    std::vector<float> current;
    bool disabledAtZero = false;
    size_t nails = 0;
    auto close = [&] {
        if (current.empty()) return;
        std::sort(current.begin(), current.end());
        plan.groups.push_back(BeatGroup{s, length, std::move(current)});
        current.clear();
    };

    for (const Entity& original : sorted) {
        // A copy, because the presentation branches rewrite it or move it into the plan.
        Entity entity = original;
        if (entity.dataModel == kStartInterval) {
            // Written as a negation so that a NaN length is refused as well.
            if (!(entity.length > 0))
                return fail(
                    fmt::format("start interval at beat {0} needs a length above 0", entity.beat));
            close();
            s = entity.beat;
            length = entity.length;
            e = s + 2 * length;
        } else if (entity.dataModel == kNail) {
            const float b = entity.beat;
            if (std::find(current.begin(), current.end(), b) != current.end())
                plan.repeatedNails.push_back(b);
            // A far-off nail would take as many windows as beats to reach: jump there at once.
            if (b >= e) {
                close();
                const double span = 2.0 * length;
                // With s 0 and length 4 the window ends at 8; a nail at 21 skips floor(13 / 8) = 1
                // window, which gives s 16 and e 24.
                const double windows = std::floor((double{b} - e) / span);
                s = static_cast<float>(e + windows * span);
                e = s + 2 * length;
                // Rounding to float can leave the nail at or past the end, so up to four more
                // windows are tried.
                for (int step = 0; b >= e && step < 4; ++step) {
                    s = e;
                    e = s + 2 * length;
                }
                // Beyond a float's precision the windows no longer move: the nail opens its own.
                if (b >= e || !(e > s)) {
                    s = b;
                    // The smallest window that still holds b, so a nail on the same beat joins it
                    // and a later one does not.
                    e = std::nextafter(b, std::numeric_limits<float>::infinity());
                }
            }
            current.push_back(b);
            ++nails;
        } else if (entity.dataModel == kToggleInputs) {
            const std::optional<bool> toggle = entity.BoolParameter("toggle");
            if (!toggle)
                return fail(fmt::format(
                    "\"{0}\" at beat {1} needs a \"toggle\" parameter that is true or false",
                    kToggleInputs, entity.beat));
            if (!*toggle && entity.beat == 0) {
                disabledAtZero = true;
            } else if (!*toggle) {
                // An infinite end means none was set yet, so a second disable after beat 0 fails.
                if (!std::isinf(plan.inputEnd)) return fail(kFatalDisableAfterEnable);
                plan.inputEnd = entity.beat;
            } else {
                if (!disabledAtZero) return fail(kFatalDisableOnBeat0);
                if (plan.inputStart != 0) return fail(kFatalEnableOnce);
                plan.inputStart = entity.beat;
            }
        } else if (entity.StartsWith("vezozeDera/")) {
            plan.presentation.push_back(std::move(entity));
        } else if (entity.StartsWith("vfx/")) {
            if (entity.dataModel == kCaption && !entity.StringParameter("text1"))
                return fail(
                    fmt::format("\"{0}\" at beat {1} needs a \"text1\" parameter that is "
                                "a string",
                                kCaption, entity.beat));
            ResolveEventEscape(entity);
            plan.presentation.push_back(std::move(entity));
        }
    }
    close();
    for (const Entity& p : plan.presentation) {
        if (IsIntroEntity(p.dataModel) && p.beat != 0) return fail(kFatalIntroOnBeat0);
    }
    if (nails == 0) return fail("the remix has no \"vezozeDera/nail\" entity: nothing to play");
    return plan;
}

}  // namespace lumo::remix
