/*
 * Runs whole tutorials in virtual time on the scripted rig and checks the order and timing of what
 * it recorded. A RigConfig gives the lines, the exercises and the outcome of successive attempts;
 * RunToStage presses the button in every frame until the stage scene loads, and the log then holds
 * lines, attempts and the load with their frame and time. Story compares order alone, while Nth
 * and Find pick out events whose frames or times matter.
 */
#include "stage/tutorial_conductor.h"

#include "platform/log/log.h"
#include "scenes/settings/settings_script.h"
#include "stage/tutorial_rig.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using stagetest::Attempt;
using stagetest::Event;
using stagetest::Rig;
using stagetest::RigConfig;

constexpr double kFrame = 1.0 / 60;

struct StoryCase {
    const char* name;
    RigConfig config;
    std::vector<std::string> story;
};

TEST(TutorialConductor, SaysTheLinesAroundEachAttemptAndEntersTheStage) {
    const Attempt fail{false, 3}, pass{true, 3};
    const StoryCase cases[] = {
        {"every line said",
         {"intro", {{"e0", "r0", "s0"}, {"e1", "r1", "s1"}}, "outro", {fail, pass, pass}},
         {"say:intro", "say:e0", "begin:0", "end", "say:r0", "begin:0", "end", "say:s0", "say:e1",
          "begin:1", "end", "say:s1", "say:outro", "load:VezozeDera"}},
        {"every line empty",
         {"", {{"", "", ""}, {"", "", ""}}, "", {fail, pass, pass}},
         {"begin:0", "end", "begin:0", "end", "begin:1", "end", "load:VezozeDera"}},
        {"no exercises", {"intro", {}, "outro", {}}, {"say:intro", "say:outro", "load:VezozeDera"}},
        {"empty reminder: the same exercise again",
         {"", {{"e0", "", "s0"}}, "", {fail, fail, pass}},
         {"say:e0", "begin:0", "end", "begin:0", "end", "begin:0", "end", "say:s0",
          "load:VezozeDera"}},
        {"already done when Begin returns",
         {"", {{"", "r0", ""}}, "", {{false, 0}, {true, 0}}},
         {"begin:0", "end", "say:r0", "begin:0", "end", "load:VezozeDera"}},
    };
    for (const StoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.config);
        ASSERT_TRUE(rig.boot);
        rig.RunToStage();
        EXPECT_EQ(rig.Story(), c.story);
    }
}

// Frame and time of the n-th (0-based) event with this text.
const Event& Nth(const Rig& rig, const std::string& what, int n = 0) {
    // Static, so the reference returned after a failed search stays valid; the caller's comparison
    // then runs on frame and time -1.
    static const Event none{"missing", -1, -1};
    for (const Event& e : rig.log->events) {
        // The counter drops only on a text match, because && stops before it otherwise: n = 1
        // skips the first match and returns the second.
        if (e.what == what && n-- == 0) return e;
    }
    ADD_FAILURE() << "no event " << what;
    return none;
}

TEST(TutorialConductor, EmptyLinesCostNoTime) {
    // The opening: the cross-fade into dialogue (1 s, ending on the step after it reaches its
    // end), then a 1 s pause.
    const double opening = 2.0;
    {
        SCOPED_TRACE("empty intro and exercise intro: the first attempt at the end of the opening");
        Rig rig({"", {{"", "", ""}}, "", {{true, 3}}});
        rig.RunToStage();
        EXPECT_GE(Nth(rig, "begin:0").time, opening);
        // Three frames of slack are 0.05 s, so the attempt must begin between 2.0 and 2.05 s.
        EXPECT_LE(Nth(rig, "begin:0").time, opening + 3 * kFrame);
    }
    {
        SCOPED_TRACE("empty reminder: the retry follows the settle at once");
        Rig rig({"", {{"", "", ""}}, "", {{false, 3}, {true, 3}}});
        rig.RunToStage();
        const double gap = Nth(rig, "begin:0", 1).time - Nth(rig, "end").time;
        EXPECT_GE(gap, 1.02);  // fade back to dialogue, then the 0.02 s settle
        EXPECT_LE(gap, 1.02 + 3 * kFrame);
    }
    {
        SCOPED_TRACE("empty exercise intro: the next exercise begins as the success line closes");
        Rig rig({"", {{"", "", "s0"}, {"", "", ""}}, "", {{true, 3}, {true, 3}}});
        rig.RunToStage();
        // Frames are compared, not places in the log: the stage logs its begin during the frame,
        // and the rig notices the closed box after it. The success line is the only line here, so
        // the first close is its own.
        EXPECT_EQ(Nth(rig, "begin:1").frame, Nth(rig, "close").frame);
    }
    {
        SCOPED_TRACE("no exercises: the outro opens as the intro closes");
        Rig rig({"intro", {}, "outro", {}});
        rig.RunToStage();
        EXPECT_EQ(Nth(rig, "say:outro").frame, Nth(rig, "close").frame);
    }
}

TEST(TutorialConductor, AnAttemptDoneWhenBeginReturnsEndsInThatFrame) {
    Rig rig({"", {{"", "", ""}}, "", {{true, 0}}});
    rig.RunToStage();
    EXPECT_EQ(Nth(rig, "end").frame, Nth(rig, "begin:0").frame);
}

TEST(TutorialConductor, ThePressOfTheOpeningFrameAndOfTheRevealDoNotTurnThePage) {
    // The button goes down in every frame: one page closes on the second press after opening.
    Rig rig({"intro", {{"e0", "r0", "s0"}}, "outro", {{false, 3}, {true, 3}}});
    rig.RunToStage();
    int lines = 0;
    for (size_t i = 0; i < rig.log->events.size(); ++i) {
        const Event& e = rig.log->events[i];
        if (e.what.rfind("say:", 0) != 0) continue;
        ++lines;
        // The search starts at the line's own index. When one line replaces another in a frame,
        // the close of the old one is logged just before, and must not be taken for this line's.
        const Event* close = rig.log->Find("close", i);
        ASSERT_NE(close, nullptr) << e.what;
        // If the box opens in frame 100, the press of 100 does nothing, that of 101 ends the
        // reveal and that of 102 closes it.
        EXPECT_EQ(close->frame - e.frame, 2) << e.what;
    }
    // Intro, exercise intro, reminder, success line and outro; the retry does not repeat the
    // exercise intro.
    EXPECT_EQ(lines, 5);
}

TEST(TutorialConductor, CrossFadesAndOverlayAroundAnAttempt) {
    // Thirty frames keep the attempt running for about half a second, long enough to sample the
    // fade at 0.25 s.
    Rig rig({"", {{"go", "", ""}}, "", {{true, 30}}});
    ASSERT_TRUE(rig.boot);
    rig.Frame();
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::gameActionMap);
    EXPECT_FALSE(rig.overlay.text->Object()->ActiveSelf());
    EXPECT_FALSE(rig.overlay.number->Object()->ActiveSelf());
    EXPECT_TRUE(rig.ambience->IsPlaying());
    while (!rig.log->Find("begin:0") && rig.Now() < 10)
        rig.Frame(true);
    EXPECT_EQ(rig.musicFader->Fade(), 1) << "the music comes up at once";
    EXPECT_TRUE(rig.overlay.text->Object()->ActiveSelf()) << "shown after the line";
    EXPECT_TRUE(rig.overlay.number->Object()->ActiveSelf());
    const double begun = rig.Now();
    while (rig.Now() < begun + 0.25)
        rig.Frame();
    // A quarter of the one-second fade leaves 0.75; the tolerance is a little over one frame's
    // step of 1/60.
    EXPECT_NEAR(rig.ambienceFader->Fade(), 0.75f, 0.02f) << "the ambience goes down over 1 s";
    while (!rig.log->Find("end") && rig.Now() < 10)
        rig.Frame();
    const double ended = rig.Now();
    // Longer than the one-second fade back, so both faders have reached their ends.
    while (rig.Now() < ended + 1.1)
        rig.Frame();
    EXPECT_EQ(rig.musicFader->Fade(), 0) << "back in dialogue: music out";
    EXPECT_EQ(rig.ambienceFader->Fade(), 1) << "and ambience in";
    rig.RunToStage();
    EXPECT_TRUE(rig.InStage());
}

TEST(TutorialConductor, AmbienceThatDoesNotLoopIsReportedAndLooped) {
    for (bool loops : {false, true}) {
        SCOPED_TRACE(loops ? "looping" : "not looping");
        // Capturing starts before the rig boots, so a report made during boot is counted as well
        // as one from the first frame.
        log::Capture capture;
        Rig rig({"", {}, "", {}, loops});
        ASSERT_TRUE(rig.boot);
        rig.Frame();
        EXPECT_EQ(capture.Count("backgroundSound should be set to loop"), loops ? 0u : 1u);
        EXPECT_TRUE(rig.ambience->Loop());
        EXPECT_TRUE(rig.ambience->IsPlaying());
    }
}

}  // namespace
}  // namespace lumo
