// How a workshop remix's entities become groups, an input window and presentation events.
#include "remix/vezoze_dera_remix_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lumo::remix {
namespace {

// The parameters are marked as an object without members, so a missing parameter can be told apart
// from parameters that are no object at all.
Entity At(float beat, std::string model, float length = 0) {
    Entity e;
    e.beat = beat;
    e.length = length;
    e.dataModel = std::move(model);
    e.dynamicData.kind = JsonValue::Kind::Object;
    return e;
}

Entity Nail(float beat) {
    return At(beat, "vezozeDera/nail");
}

Entity Interval(float beat, float length) {
    return At(beat, "vezozeDera/start interval", length);
}

// Carries a real JSON boolean, the form the plan asks for in "toggle".
Entity Toggle(float beat, bool on) {
    Entity e = At(beat, "gameManager/toggle inputs");
    JsonValue v;
    v.kind = JsonValue::Kind::Bool;
    v.boolean = on;
    e.dynamicData.members.emplace_back("toggle", v);
    return e;
}

// A text that starts with "event::" turns the caption into the event named after the prefix; any
// other text stays a caption.
Entity Caption(float beat, std::string text) {
    Entity e = At(beat, "vfx/display closed captions");
    JsonValue v;
    v.kind = JsonValue::Kind::String;
    v.text = std::move(text);
    e.dynamicData.members.emplace_back("text1", v);
    return e;
}

// Sorts first, so tests can list entities in any order. After a refusal the test is marked as
// failed with the message and goes on with a default plan.
VezozeDeraRemixPlan PlanOf(const std::vector<Entity>& entities) {
    std::string error;
    auto plan = PlanVezozeDeraRemix(SortedEntities(entities), &error);
    EXPECT_TRUE(plan.has_value()) << error;
    return plan.value_or(VezozeDeraRemixPlan{});
}

TEST(VezozeDeraRemixPlan, GroupsAreCollectedInWindowsOfTwoIntervals) {
    struct Case {
        const char* name;
        std::vector<Entity> entities;
        std::vector<std::vector<float>> groups;
        std::vector<float> targets;
    };
    // A window spans two intervals and includes its start but not its end; each nail is answered
    // one interval later. With the default interval of 4 the windows are 0 to 8 and 8 to 16, so
    // nail 7 is answered at 11 and nail 8, already in the next window, at 12. In the case with a
    // start interval at 4, the nail listed before it on the same beat still joins the new group,
    // and the answers 1 + 4 and 4 + 1 are both kept as 5.
    const Case cases[] = {
        {"two windows of the default interval",
         {Nail(0), Nail(1), Nail(2), Nail(8), Nail(9), Nail(10)},
         {{0, 1, 2}, {8, 9, 10}},
         {4, 5, 6, 12, 13, 14}},
        {"an interval of 2 from beat 16",
         {Interval(16, 2), Nail(16), Nail(17), Nail(20), Nail(21)},
         {{16, 17}, {20, 21}},
         {18, 19, 22, 23}},
        {"a nail on a window end opens the next window", {Nail(7), Nail(8)}, {{7}, {8}}, {11, 12}},
        {"a start interval after the last nail makes no empty group",
         {Nail(1), Interval(40, 2)},
         {{1}},
         {5}},
        {"a start interval closes the group before it, at its own beat first",
         {Nail(1), Nail(4), Interval(4, 1), Nail(5)},
         {{1}, {4, 5}},
         {5, 5, 6}},
        {"empty windows are passed over", {Nail(1), Nail(41)}, {{1}, {41}}, {5, 45}},
        {"nails in any order", {Nail(10), Nail(8), Nail(0)}, {{0}, {8, 10}}, {4, 12, 14}},
    };
    for (const Case& c : cases) {
        const VezozeDeraRemixPlan plan = PlanOf(c.entities);
        std::vector<std::vector<float>> groups;
        for (const BeatGroup& g : plan.groups)
            groups.push_back(g.beats);
        EXPECT_EQ(groups, c.groups) << c.name;
        EXPECT_EQ(plan.Targets(), c.targets) << c.name;
    }
}

TEST(VezozeDeraRemixPlan, AGroupKnowsItsWindowAndLength) {
    // A group's beat is the start of its window, not its first nail: nail 9 gives 8. Its length is
    // the interval, half the window, so the interval of 2 at beat 16 gives windows starting at 16
    // and 20, each with length 2.
    const VezozeDeraRemixPlan plan =
        PlanOf({Nail(9), Interval(16, 2), Nail(16), Nail(17), Nail(20)});
    ASSERT_EQ(plan.groups.size(), 3u);
    EXPECT_EQ(plan.groups[0].beat, 8);
    EXPECT_EQ(plan.groups[0].length, 4);
    EXPECT_EQ(plan.groups[1].beat, 16);
    EXPECT_EQ(plan.groups[1].length, 2);
    EXPECT_EQ(plan.groups[2].beat, 20);
    EXPECT_EQ(plan.groups[2].length, 2);
}

TEST(VezozeDeraRemixPlan, ARepeatedNailStaysInItsGroupAndIsReported) {
    // Both nails at 1 stay in the group, and the late 1.5 is sorted in before 2. The repeated beat
    // is reported once, for the one extra nail.
    const VezozeDeraRemixPlan plan = PlanOf({Nail(1), Nail(1), Nail(2), Nail(9), Nail(1.5f)});
    ASSERT_EQ(plan.groups.size(), 2u);
    EXPECT_EQ(plan.groups[0].beats, (std::vector<float>{1, 1, 1.5f, 2}));
    EXPECT_EQ(plan.repeatedNails, (std::vector<float>{1}));
    // The same beat in another group is no repeat.
    EXPECT_TRUE(PlanOf({Nail(1), Interval(4, 4), Nail(4)}).repeatedNails.empty());
}

TEST(VezozeDeraRemixPlan, InputWindowsAndTheirRules) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<Entity> toggles;
        float start;
        float end;
        const char* fatal;  // null: the plan is made
    };
    // Input may be switched off at 0, on once, and off once more after that. Without the last step
    // the window has no end, hence infinity. A lone disable at 0 gives the same window as no
    // toggles at all. Where a message is expected, the two zeros are only fillers, since the loop
    // moves on before comparing them.
    const Case cases[] = {
        {"no toggles", {}, 0, inf, nullptr},
        {"disabled at 0, enabled at 16, disabled at 120",
         {Toggle(0, false), Toggle(16, true), Toggle(120, false)},
         16,
         120,
         nullptr},
        {"disabled at 0 and never enabled", {Toggle(0, false)}, 0, inf, nullptr},
        {"a second enable",
         {Toggle(0, false), Toggle(16, true), Toggle(32, true)},
         0,
         0,
         "Can only enable input once"},
        {"an enable without a disable at 0", {Toggle(16, true)}, 0, 0, "Disable input on beat 0"},
        {"an enable after a disable elsewhere",
         {Toggle(4, false), Toggle(16, true)},
         0,
         0,
         "Disable input on beat 0"},
        {"a second disable",
         {Toggle(0, false), Toggle(16, true), Toggle(100, false), Toggle(120, false)},
         0,
         0,
         "Can only disable input after enabling once"},
    };
    for (const Case& c : cases) {
        std::vector<Entity> entities = c.toggles;
        // A plan without nails is refused for that reason alone, so one is added to leave the
        // toggles as the only thing judged.
        entities.push_back(Nail(20));
        std::string error;
        auto plan = PlanVezozeDeraRemix(SortedEntities(entities), &error);
        if (c.fatal != nullptr) {
            EXPECT_FALSE(plan.has_value()) << c.name;
            EXPECT_EQ(error, c.fatal) << c.name;
            continue;
        }
        // The reads below dereference the plan, so this has to stop the test when there is none.
        ASSERT_TRUE(plan.has_value()) << c.name << ": " << error;
        EXPECT_EQ(plan->inputStart, c.start) << c.name;
        EXPECT_EQ(plan->inputEnd, c.end) << c.name;
    }
}

TEST(VezozeDeraRemixPlan, RefusesWhatCannotBePlayed) {
    Entity noToggle = At(0, "gameManager/toggle inputs");
    // Made from a caption, so it has a string under "text1" and nothing under "toggle": having
    // some other parameter is not enough.
    Entity wrongToggle = Caption(0, "x");
    wrongToggle.dataModel = "gameManager/toggle inputs";
    Entity noText = At(2, "vfx/display closed captions");
    struct Case {
        std::vector<Entity> entities;
        const char* reason;
    };
    // An empty list and a list with only effects are refused alike for lacking a nail. The rule
    // that an intro belongs on beat 0 also reaches an event escaped inside a caption. An interval
    // of 0 would make windows of no width, which could never move past the first beat.
    const Case cases[] = {
        {{}, "no \"vezozeDera/nail\""},
        {{At(0, "vezozeDera/intro"), At(1, "vfx/customOutro")}, "no \"vezozeDera/nail\""},
        {{noToggle, Nail(1)}, "\"toggle\" parameter"},
        {{wrongToggle, Nail(1)}, "\"toggle\" parameter"},
        {{noText, Nail(1)}, "\"text1\" parameter"},
        {{At(2, "vezozeDera/intro"), Nail(1)}, "Intro must be on beat 0"},
        {{Caption(4, "event::vfx/customIntro"), Nail(1)}, "Intro must be on beat 0"},
        {{Interval(0, 0), Nail(1)}, "length above 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlanVezozeDeraRemix(SortedEntities(c.entities), &error).has_value())
            << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(VezozeDeraRemixPlan, PresentationKeepsStageAndEffectEventsInOrderWithEscapesResolved) {
    // Kept are the stage's own camera event and whatever has the "vfx/" prefix, even a name no
    // effect answers to. The nail, the other stage's bounce and the gameManager entity are left
    // out. The unknown effect at 2 and the caption at 3 move ahead of the camera at 4, because the
    // order is by beat.
    const VezozeDeraRemixPlan plan =
        PlanOf({Caption(0, "event::vfx/customIntro"), Nail(1), At(4, "vezozeDera/camera wide"),
                At(4, "dozederAdadovi/bounce"), At(2, "vfx/unknownEffect"), Caption(3, "Nice"),
                At(5, "gameManager/something else"), Caption(8, "event::vfx/customOutro")});
    std::vector<std::string> names;
    for (const Entity& e : plan.presentation)
        names.push_back(e.dataModel);
    EXPECT_EQ(names, (std::vector<std::string>{"vfx/customIntro", "vfx/unknownEffect",
                                               "vfx/display closed captions",
                                               "vezozeDera/camera wide", "vfx/customOutro"}));
}

// A beat far beyond a float's steps must not walk the windows one by one, nor forever.
TEST(VezozeDeraRemixPlan, FarAwayNailsEndTheirWalk) {
    // At 1e6, steps of 8 would mean about 125,000 empty windows. At 1e12 neighbouring floats are
    // 65536 apart, so adding 8 changes nothing and a plain loop would never end. 3e38 is close to
    // the largest float, where doubling already overflows.
    for (float far : {1e6f, 1e12f, 3e38f}) {
        const VezozeDeraRemixPlan plan = PlanOf({Nail(1), Nail(far)});
        ASSERT_EQ(plan.groups.size(), 2u) << far;
        EXPECT_EQ(plan.groups[1].beats, std::vector<float>{far});
    }
    // The same trap from the other side: a window is 2e-6 beats wide, far below the spacing of 64
    // between floats near 1e9.
    const VezozeDeraRemixPlan tiny = PlanOf({Interval(0, 1e-6f), Nail(1), Nail(1e9f)});
    EXPECT_EQ(tiny.groups.size(), 2u);
}

}  // namespace
}  // namespace lumo::remix
