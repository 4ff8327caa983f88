// Reading a sea remix: which bounces are tails, what the gag and photographer entities mark,
// when presses count, and the parameters a remix cannot do without.
#include "remix/dozeder_adadovi_remix_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lumo::remix {
namespace {

// The parameters start as an empty object, so an entity made without WithBool or WithText stands
// for one whose parameter is missing, not for one with malformed data.
Entity Make(float beat, std::string model, float length = 0) {
    Entity e;
    e.beat = beat;
    e.length = length;
    e.dataModel = std::move(model);
    e.dynamicData.kind = JsonValue::Kind::Object;
    return e;
}

// Takes the entity by value and returns the changed copy, so calls can be nested around Make. The
// key is appended without looking for an earlier one.
Entity WithBool(Entity e, const char* key, bool value) {
    JsonValue v;
    v.kind = JsonValue::Kind::Bool;
    v.boolean = value;
    e.dynamicData.members.push_back({key, v});
    return e;
}

Entity WithText(Entity e, const char* key, std::string value) {
    JsonValue v;
    v.kind = JsonValue::Kind::String;
    v.text = std::move(value);
    e.dynamicData.members.push_back({key, v});
    return e;
}

Entity Bop(float beat, bool kiss = false) {
    return WithBool(Make(beat, std::string(kBop)), "toggle", kiss);
}
Entity Triple(float beat, bool pop = false) {
    return WithBool(Make(beat, std::string(kTripleBop)), "toggle", pop);
}
Entity Inputs(float beat, bool open) {
    return WithBool(Make(beat, std::string(kToggleInputs)), "toggle", open);
}
Entity Character(float beat, std::string who) {
    return WithText(Make(beat, std::string(kSetCharacter)), "text1", std::move(who));
}

// Plans entities that are expected to be valid. A refusal is reported with its error, and an empty
// plan is returned so that the caller's comparisons fail instead of reading an empty optional.
// ASSERT_TRUE cannot be used here because it needs a function that returns void.
DozederAdadoviRemixPlan Plan(const std::vector<Entity>& entities) {
    std::string error;
    auto plan = PlanDozederAdadoviRemix(entities, &error);
    EXPECT_TRUE(plan.has_value()) << error;
    return plan.value_or(DozederAdadoviRemixPlan{});
}

// A target lies two beats after its entity: the bop at 10 gives 12, and the triple at 20 gives 22,
// 23 and 24. The second number of a target is 0 for a single and 1 to 3 for the place in a triple.
// The triples list holds only the first beat, the pop falls on the last, and the middle one is a
// tail.
TEST(DozederAdadoviRemixPlan, ABounceIsAPairOfBeatsAfterItsEntity) {
    const auto plan = Plan({Bop(10), Triple(20, true)});
    EXPECT_EQ(plan.singles, std::vector<float>{12});
    EXPECT_EQ(plan.triples, std::vector<float>{22});
    const std::vector<dozeder_adadovi::Target> targets = plan.Targets();
    const std::vector<dozeder_adadovi::Target> expected = {{12, 0}, {22, 1}, {23, 2}, {24, 3}};
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(plan.popBeats, std::set<float>{24});
    EXPECT_TRUE(plan.IsTail(23));
}

TEST(DozederAdadoviRemixPlan, ABopRightAfterAnotherBounceIsATail) {
    struct Case {
        const char* name;
        std::vector<Entity> entities;
        std::set<float> tails;
    };
    // Tails are target beats, two after the entity. Bops at 10 to 13 land on 12 to 15: 13 comes
    // one beat after 12 and is a tail, 14 follows a tail and is not, and 15 is one again. After a
    // triple at 20 the last bounce is 24, so a bop landing on 25 is a tail and one landing on 27
    // is not. In the last case 16 follows the triple's 15, not the earlier bop's 12.
    const Case cases[] = {
        {"first bop of a remix", {Bop(0)}, {}},
        {"every other of four close bops", {Bop(10), Bop(11), Bop(12), Bop(13)}, {13, 15}},
        {"three beats after a triple", {Triple(20), Bop(25)}, {23}},
        {"one beat after a triple", {Triple(20), Bop(23)}, {23, 25}},
        // The last triple before it in document order counts, wherever its beats lie.
        {"a later triple written first", {Triple(40), Bop(10), Bop(11)}, {43, 12, 13}},
        {"two beats apart", {Bop(10), Bop(12)}, {}},
        {"a triple's last beat is later than the bop before",
         {Bop(10), Triple(11), Bop(14)},
         {14, 16}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plan(c.entities).tailBeats, c.tails) << c.name;
    }
}

// Photographer entities mark their own beat, while the kiss is marked on the bop's target, 10 + 2
// = 12. The snatch comes at the end of the floatie's stretch, 30 + 6 = 36. Names must match
// exactly: "seagull" and "Cat" mark nothing, yet they do not make the plan fail.
TEST(DozederAdadoviRemixPlan, GagAndPhotographerEntitiesMarkTheirBeats) {
    const auto plan =
        Plan({Bop(10, true), Character(20, "cat"), Character(21, "seal"), Character(22, "tripod"),
              Character(23, "seagull"), Character(24, "Cat"),
              Make(30, std::string(kFloatieEnter), 6), Make(31, "dozederAdadovi/zoom"),
              Make(32, "vfx/shake"), Make(33, "vezozeDera/nail"), Make(34, "somethingElse/else")});
    EXPECT_EQ(plan.kissBeats, std::set<float>{12});
    EXPECT_EQ(plan.returnBeats, std::set<float>{20});
    EXPECT_EQ(plan.sealBeats, std::set<float>{21});
    EXPECT_EQ(plan.leaveBeats, std::set<float>{22});
    EXPECT_EQ(plan.snatchBeats, std::set<float>{36});
    // The stage's and the effect entities are kept in order for the scene; others are not.
    std::vector<std::string> events;
    for (const Entity& e : plan.events)
        events.push_back(e.dataModel);
    // All five character entities stay, including the two with unknown names. The bop is missing
    // because it becomes a target and not an event.
    const std::vector<std::string> expected = {
        "dozederAdadovi/set character", "dozederAdadovi/set character",
        "dozederAdadovi/set character", "dozederAdadovi/set character",
        "dozederAdadovi/set character", "dozederAdadovi/floatie enter",
        "dozederAdadovi/zoom",          "vfx/shake"};
    EXPECT_EQ(events, expected);
}

// Input starts open, and each switch at or before the beat replaces the state, so the last one
// passed wins. With switches at 16 and 32, beat 15.9 passes none and is open, 16 and 24 pass only
// the first and are closed, and 32 passes both. In the last case the walk stops at 30 and never
// reaches the switch at 10, so beat 20 stays open.
TEST(DozederAdadoviRemixPlan, InputSwitchesDecideWhichPressesCount) {
    struct Case {
        const char* name;
        std::vector<Entity> entities;
        float beat;
        bool allowed;
    };
    const std::vector<Entity> window = {Inputs(16, false), Inputs(32, true)};
    const Case cases[] = {
        {"no switch", {}, 5, true},
        {"before the window", window, 15.9f, true},
        {"at its close", window, 16, false},
        {"inside", window, 24, false},
        {"at its opening", window, 32, true},
        {"closed at 0, before 0", {Inputs(0, false)}, -3, false},
        {"closed at 0, opened at 4, at 2", {Inputs(0, false), Inputs(4, true)}, 2, false},
        // Beats before 0 count as 0: a switch at a negative beat is passed too.
        {"opened before 0", {Inputs(0, false), Inputs(-5, true)}, -3, true},
        // Document order: the walk stops at the first later switch.
        {"a later switch written first", {Inputs(30, false), Inputs(10, false)}, 20, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plan(c.entities).IsInputAllowed(c.beat), c.allowed) << c.name;
    }
}

// A value of the wrong type is refused like a missing one: the text "true" is not a boolean, and a
// boolean is not a name.
TEST(DozederAdadoviRemixPlan, AMissingOrMistypedParameterIsRefused) {
    struct Case {
        Entity entity;
        const char* message;
    };
    const Case cases[] = {
        {Make(4, std::string(kBop)),
         "\"dozederAdadovi/bop\" at beat 4 needs a \"toggle\" parameter that is true or false"},
        {WithText(Make(5, std::string(kTripleBop)), "toggle", "true"),
         "\"dozederAdadovi/triple bop\" at beat 5 needs a \"toggle\" parameter that is true or "
         "false"},
        {Make(6, std::string(kToggleInputs)),
         "\"gameManager/toggle inputs\" at beat 6 needs a \"toggle\" parameter that is true or "
         "false"},
        {WithBool(Make(7, std::string(kSetCharacter)), "text1", true),
         "\"dozederAdadovi/set character\" at beat 7 needs a \"text1\" parameter that is a "
         "string"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A valid bop comes first, so one bad entity is enough to refuse the whole remix, and the
        // error must name the bad one.
        EXPECT_FALSE(PlanDozederAdadoviRemix({Bop(0), c.entity}, &error).has_value());
        EXPECT_EQ(error, c.message);
    }
}

// Having no targets is not an error for the plan: the helper still expects one to be returned.
TEST(DozederAdadoviRemixPlan, ARemixWithoutBopsHasNoTargets) {
    const auto plan = Plan({Make(0, std::string(kPanDown), 4), Inputs(0, true)});
    EXPECT_TRUE(plan.Targets().empty());
}

}  // namespace
}  // namespace lumo::remix
