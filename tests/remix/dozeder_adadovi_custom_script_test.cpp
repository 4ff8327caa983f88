// The sea remix scene in process: its cues against the music, the input switches, a late
// start, the changes of photographer made by presses, the kiss swap and the pop.
#include "remix/dozeder_adadovi_remix_scene.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lumo {
namespace {

using namespace seatest;
using Photographer = dozeder_adadovi::Photographer;

// Archive writes charts at 120 bpm, so a beat lasts 0.5 s. The two bops give one target each and
// the triple gives three, at 12, 22, 32, 33 and 34, hence the total of 5. BeatsOf turns scheduled
// seconds back into beats rounded to 1e-4, which lets the sets be compared exactly; a sound
// scheduled twice on one beat still appears once.
TEST_F(DozederAdadoviCustomTest, CuesAreScheduledAgainstTheSongWhenTheRemixBegins) {
    SeaRemix s(Archive(Bop(10) + "," + Bop(20, true) + "," + Triple(30)));
    ASSERT_TRUE(s.script->Begun());
    EXPECT_TRUE(s.CameraOn());
    EXPECT_EQ(s.script->total, 5);
    // A bop at 10 has its target at 12; the splash leads the beat before by 0.125 s.
    const std::set<double> bubble1 = {10, 20, 30};
    const std::set<double> bubble2 = {10.5, 20.5, 30.5};
    // For the bop at 10 the beat before the target is 11, and 0.125 s is 0.25 of a beat, so the
    // splash falls at 11 - 0.25 = 10.75.
    const std::set<double> splash = {10.75, 20.75, 30.75};
    EXPECT_EQ(s.BeatsOf(s.script->bubble1Sound), bubble1);
    EXPECT_EQ(s.BeatsOf(s.script->bubble2Sound), bubble2);
    EXPECT_EQ(s.BeatsOf(s.script->bubble3SplashSound), splash);
    // The kiss bounce is the kiss sound and its silent double; the others bounce.
    const std::set<double> bounces = {12, 32, 33, 34};
    EXPECT_EQ(s.BeatsOf(s.script->bounceSound), bounces);
    EXPECT_EQ(s.BeatsOf(s.script->kissSound), std::set<double>{22});
    EXPECT_EQ(s.BeatsOf(s.script->duplicateBounceSound), std::set<double>{22});
    // Both sounds are scheduled at 22 and the volumes pick the one that is heard. Here it is the
    // double; with the tripod the two values are swapped.
    EXPECT_FLOAT_EQ(s.t.lib->volumes[s.script->kissSound->id], 0);
    EXPECT_FLOAT_EQ(s.t.lib->volumes[s.script->duplicateBounceSound->id], 1);
    // The triple's own cues.
    const std::set<double> bells = {30, 30.5};
    EXPECT_EQ(s.BeatsOf(s.script->bellSound), bells);
    EXPECT_EQ(s.BeatsOf(s.script->catTurnSound), bells);
    EXPECT_EQ(s.BeatsOf(s.script->bubbleWhooshLayerSound), std::set<double>{30.12});
    EXPECT_EQ(s.BeatsOf(s.script->sealSurfaceSound), std::set<double>{31});
}

TEST_F(DozederAdadoviCustomTest, NothingStartsBeforeTheSongOrOnABadRemix) {
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"no song", Archive(Bop(4), false), "has no song.ogg"},
        {"a bop without its toggle", Archive(R"({"beat": 4, "dataModel": "dozederAdadovi/bop"})"),
         "needs a \"toggle\" parameter that is true or false"},
    };
    for (const Case& c : cases) {
        // The capture has to exist before the scene, because the remix is refused during the
        // frames that SeaRemix runs in its constructor.
        log::Capture capture;
        SeaRemix s(c.path);
        EXPECT_FALSE(s.script->Begun()) << c.name;
        EXPECT_FALSE(s.CameraOn()) << c.name;
        // The bay is built without the stage's own track: there is none to fall back on.
        EXPECT_EQ(s.t.Active().Find("Music", true), nullptr) << c.name;
        const std::vector<std::string> messages = capture.Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(c.message) != std::string::npos;
        })) << c.name;
        // A press finds nothing to judge.
        s.script->OnButtonDown(datest::SecondOf(6));
        for (Judgement j : {Judgement::Perfect, Judgement::Bad, Judgement::Miss})
            EXPECT_EQ(s.Count(j), 0) << c.name;
    }
}

TEST_F(DozederAdadoviCustomTest, APanRaisesWaterAndDeckOverItsLengthOrAtOnceWithoutOne) {
    constexpr float kDeckLow = DozederAdadoviScript::kDeckLow;
    constexpr float kWaterLow = DozederAdadoviScript::kWaterLow;
    struct Case {
        const char* name;
        float length;
        float midBeat;  // the pan starts at beat 4
        float midRise;
    };
    // The first pan runs from 4 to 8, so at beat 6 it is (6 - 4) / 4 = 0.5 of the way up. The
    // second has no length and must be fully up by 4.2.
    const Case cases[] = {{"over four beats", 4, 6, 0.5f}, {"of no length", 0, 4.2f, 1}};
    for (const Case& c : cases) {
        SeaRemix s(Archive(fmt::format(
            R"({{"beat": 4, "length": {0}, "dataModel": "dozederAdadovi/pan down"}})", c.length)));
        ASSERT_TRUE(s.script->Begun()) << c.name;
        SceneObject* deck = s.script->deck;
        SceneObject* water = s.script->water;
        s.RunTo(3);
        EXPECT_FLOAT_EQ(deck->LocalPosition().y, kDeckLow) << c.name;
        EXPECT_FLOAT_EQ(water->LocalPosition().y, kWaterLow) << c.name;
        s.RunTo(c.midBeat);
        // RunTo stops on the first frame at or past the beat, so a moving deck is compared with
        // some slack. The resting positions before and after the pan are compared closely.
        EXPECT_NEAR(deck->LocalPosition().y, kDeckLow * (1 - c.midRise), 0.15) << c.name;
        s.RunTo(9);
        EXPECT_FLOAT_EQ(deck->LocalPosition().y, 0) << c.name;
        EXPECT_FLOAT_EQ(water->LocalPosition().y, 0) << c.name;
    }
}

TEST_F(DozederAdadoviCustomTest, PressesWhileInputIsSwitchedOffAreIgnored) {
    // The targets are 18 and 34. The first lies in the closed stretch from 16 to 32, the second
    // after input opens again.
    SeaRemix s(Archive(Inputs(16, false) + "," + Inputs(32, true) + "," + Bop(16) + "," + Bop(32)));
    s.Press(18);
    for (Judgement j :
         {Judgement::Perfect, Judgement::Hit, Judgement::Almost, Judgement::Bad, Judgement::Miss})
        EXPECT_EQ(s.Count(j), 0);
    // The ignored press leaves the queue alone too: 18 is still the target at the head.
    EXPECT_EQ(s.script->TargetHead().beat, 18);
    s.Press(34);
    EXPECT_EQ(s.Count(Judgement::Perfect), 1);
}

TEST_F(DozederAdadoviCustomTest, ALateStartDropsEarlierTargetsAndTheirLeadIns) {
    // The targets are 38, 40, 41 and 46. The start beat is set in the hook, which runs before the
    // loader begins the remix and schedules it; set any later, it could not decide which targets
    // are dropped.
    SeaRemix s(Archive(Bop(36) + "," + Bop(38) + "," + Bop(39) + "," + Bop(44)),
               [](DozederAdadoviCustomScript& script) { script.jukebox->startBeat = 40; });
    // 38 is dropped; 40 stays; 41 keeps its place but its lead-in fell before the start.
    EXPECT_EQ(s.script->total, 3);
    EXPECT_EQ(s.script->TargetHead().beat, 40);
    s.RunTo(40.5);
    EXPECT_FALSE(s.script->cat->IsReady());
    s.RunTo(45.2);
    EXPECT_TRUE(s.script->cat->IsReadyFor(46));
}

TEST_F(DozederAdadoviCustomTest, TheSeaLionTakesTheCameraOnlyOnATakenShotUntilItsBeat) {
    const std::string remix = Character(12, "seal") + "," + Bop(10) + "," + Bop(14);
    {
        // Each scene lives in its own block because the loader's path and the judgement run state
        // are static: SeaRemix sets them when built and resets them when destroyed, so two scenes
        // must not overlap.
        SeaRemix s(Archive(remix));
        s.Press(11.5);  // early: judged Bad, not taken
        EXPECT_EQ(s.Count(Judgement::Bad), 1);
        EXPECT_FALSE(s.script->cat->useAlternate);
        s.Press(12);
        EXPECT_TRUE(s.script->cat->useAlternate);
        EXPECT_EQ(s.script->cat->CurrentPhotographer(), Photographer::Seal);
    }
    {
        SeaRemix s(Archive(remix));
        s.Press(12.5);  // after the target: any press hands it over
        EXPECT_TRUE(s.script->cat->useAlternate);
    }
}

TEST_F(DozederAdadoviCustomTest, TheTripodSwapsTheKissSoundsAndThePoppedBallEndsIt) {
    // The bops have targets at 12 and 16, the second one the kiss, and the triple at 22, 23 and 24
    // with the pop on its last beat.
    SeaRemix s(Archive(Character(12, "tripod") + "," + Bop(10) + "," + Bop(14, true) + "," +
                       Triple(20, true)));
    s.Press(12);
    EXPECT_EQ(s.script->cat->CurrentPhotographer(), Photographer::Tripod);
    EXPECT_TRUE(s.script->cat->hidden);
    EXPECT_FLOAT_EQ(s.t.lib->volumes[s.script->kissSound->id], 1);
    EXPECT_FLOAT_EQ(s.t.lib->volumes[s.script->duplicateBounceSound->id], 0);
    s.Press(16);
    EXPECT_EQ(datest::StateOf(s.script->ballCat), "BallCatBounce");
    // The pop belongs to the third bounce only, so the ball has to survive the first two.
    for (double b : {22, 23}) {
        s.Press(b);
        EXPECT_FALSE(s.script->ballPopped);
    }
    s.Press(24);
    EXPECT_TRUE(s.script->ballPopped);
    EXPECT_TRUE(s.script->sealEnd->ActiveSelf());
    // One for each target: 12, 16, 22, 23 and 24.
    EXPECT_EQ(s.Count(Judgement::Perfect), 5);
}

}  // namespace
}  // namespace lumo
