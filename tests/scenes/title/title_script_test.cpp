/*
 * Drives the title screen through simulated key presses and checks its splash, menu and exits. The
 * fixture boots a real title scene with the credits loaded on top, and puts empty scenes where the
 * menu leads. Most tests then call OpenMenu, because the first press just dismisses the splash,
 * and move through five entries numbered 0 to 4. Results are read from the script's own fields,
 * from counts of played sounds, from captured log messages and from the active scene. The
 * audioOkay flag and the terminal setting are shared beyond one test, so SetUp and TearDown set
 * them each time.
 */
#include "scenes/title/title_script.h"

#include "scenes/credits/credits_script.h"
#include "scenes/menu_test_util.h"
#include "scenes/settings/settings_script.h"
#include "scenes/title/title_scene.h"
#include "timing/timing.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using menutest::FrameStepper;
using menutest::StateOf;

constexpr uint32_t kUp = LumoStudio::VK_UP;
constexpr uint32_t kDown = LumoStudio::VK_DOWN;
constexpr uint32_t kConfirm = LumoStudio::VK_RETURN;
constexpr uint32_t kCancel = LumoStudio::VK_ESCAPE;

// Channels are rounded, not cut off: 0.5 * 255 = 127.5 becomes 80 and 0.25 * 255 = 63.75 becomes
// 40. The space after the closing tag belongs to the selected line. An index outside the list,
// such as 5 of 3, colours nothing.
TEST(TitleMenuText, SelectedLineIsColouredAndEndsWithASpace) {
    const std::vector<std::string> options = {"Play", "Settings", "Quit"};
    EXPECT_EQ(TitleScript::MenuText(options, 1, Color::Hex(0xE8833A)),
              "Play\n<color=#E8833AFF>Settings</color> \nQuit");
    EXPECT_EQ(TitleScript::MenuText(options, 0, Color{0, 0.5f, 1, 0.25f}),
              "<color=#0080FF40>Play</color> \nSettings\nQuit");
    EXPECT_EQ(TitleScript::MenuText(options, 5, Color::White()), "Play\nSettings\nQuit");
}

class Title : public ::testing::Test {
protected:
    // The flags and scenes come before Boot, which starts from them. The script is looked up after
    // the first frame, and a failed assertion here keeps the test body from running.
    void SetUp() override {
        log::SetTerminal(false);
        LumoStudio::audioOkay = true;
        m.app().Scenes().Register("TitleScreen", [](Scene& scene) {
            scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
            BuildTitle(scene);
        });
        CreditsScript::Register(m.app());
        // Bare destinations: the tests just need these names to become active.
        for (const char* name : {"StageSelect", "SoundError"})
            m.app().Scenes().Register(name, [](Scene&) {});
        m.app().SetFirstScene("TitleScreen");
        ASSERT_TRUE(m.t->Boot());
        m.Frame();
        title = m.app().Scenes().FindComponent<TitleScript>();
        ASSERT_NE(title, nullptr);
        m.Frames(3);
    }
    // The app goes first, while the flags still have the values it ran with; they are reset
    // afterwards. The title pointer is dead from then on.
    void TearDown() override {
        m.t.reset();
        LumoStudio::audioOkay = false;
        log::SetTerminal(true);
    }
    // A failed ASSERT returns from this helper alone, so the calling test would carry on after it.
    void OpenMenu() {
        m.Press(kConfirm);
        ASSERT_TRUE(title->menuInput);
    }

    menutest::MenuApp m;
    TitleScript* title = nullptr;
    // Constructed before SetUp runs, so messages logged during Boot are captured too.
    log::Capture capture;
};

TEST_F(Title, CreationShowsTheCanaryLoadsTheCreditsAndLabelsTheBuild) {
    EXPECT_TRUE(title->referenceCanary->ActiveSelf());
    EXPECT_EQ(title->buildTypeText->Text(), "Kickstarter Demo");
    EXPECT_EQ(m.app().Scenes().LoadedSceneCount(), 2) << "the credits sit on top";
    EXPECT_NE(title->credits, nullptr);
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::menuActionMap);
}

TEST_F(Title, SplashPulsesOnEveryBeatUntilTheMenuOpens) {
    ASSERT_TRUE(title->jukebox->IsPlaying());
    // The audio clock moves with the frames: about four beats of music at 120 bpm.
    auto advance = [&] {
        // Moves the audio clock by one 60 Hz frame by hand, in step with the frame. At 120 bpm a
        // beat lasts 0.5 s, or 30 of these steps.
        m.t->lib->clock = m.t->lib->clock + 1.0 / 60;
        m.Frame();
    };
    while (m.t->lib->clock < 2.1)
        advance();
    const auto& events = title->scheduler->Events();
    ASSERT_EQ(events.size(), 1u) << "one pulse waits at a time";
    // The waiting pulse is on the next whole beat: at beat 4.2 that is floor(4.2) + 1 = 5.
    EXPECT_EQ(events[0].beat, std::floor(title->jukebox->CurrentBeat()) + 1);
    // Just after a beat the splash is pulsing.
    const double next = events[0].beat;
    // The target beat was copied out beforehand, so it stays put when the following pulse is
    // queued.
    while (title->jukebox->CurrentBeat() < next)
        advance();
    EXPECT_EQ(StateOf(title->splash), "TitleSplashPulse");

    OpenMenu();
    EXPECT_TRUE(title->scheduler->Events().empty()) << "no more pulses";
    EXPECT_EQ(StateOf(title->splash), "TitleSplashFade");
    EXPECT_EQ(StateOf(title->canvas), "TitleCanvasOpen");
}

// Entry 0 is Play, so if the opening press also counted as a confirm, the scene would change. The
// sound counts and the extra second rule that out.
TEST_F(Title, TheDismissingPressNeitherMovesNorChooses) {
    EXPECT_EQ(title->menuText->Text(), "");
    m.Press(kConfirm);
    EXPECT_TRUE(title->menuInput);
    EXPECT_EQ(title->selection, 0);
    EXPECT_EQ(m.Plays(title->startSound), 1);
    EXPECT_EQ(m.Plays(title->confirmSound), 0);
    EXPECT_EQ(m.Plays(title->moveSound), 0);
    EXPECT_EQ(title->menuText->Text(),
              TitleScript::MenuText(title->optionStrings, 0, title->selectedColor));
    m.RunFor(1.0);
    EXPECT_EQ(m.Active(), "TitleScreen");
}

TEST_F(Title, DirectionsWrapThroughTheFiveEntries) {
    OpenMenu();
    struct Step {
        uint32_t key;
        int selection;
    };
    int moves = 0;
    // Each step starts from the previous selection. Up from 0 wraps to 4 and Down from 4 wraps to
    // 0, and a wrap plays the move sound like any other move.
    for (Step s : {Step{kUp, 4}, Step{kDown, 0}, Step{kDown, 1}, Step{kDown, 2}, Step{kDown, 3},
                   Step{kDown, 4}, Step{kDown, 0}, Step{kUp, 4}, Step{kUp, 3}}) {
        m.Press(s.key);
        ++moves;
        EXPECT_EQ(title->selection, s.selection) << "after " << moves << " moves";
    }
    EXPECT_EQ(m.Plays(title->moveSound), moves);
    EXPECT_EQ(title->menuText->Text(),
              TitleScript::MenuText(title->optionStrings, 3, title->selectedColor));
    m.PressTogether(kUp, kDown);
    EXPECT_EQ(title->selection, 3) << "up and down together cancel out";
    EXPECT_EQ(m.Plays(title->moveSound), moves);
}

// Cancel selects entry 4 without confirming it. The sound plays the second time too, although the
// selection is already there.
TEST_F(Title, CancelJumpsToQuitEachTimeAndDoesNotQuit) {
    OpenMenu();
    m.Press(kCancel);
    EXPECT_EQ(title->selection, 4);
    m.Press(kCancel);
    EXPECT_EQ(title->selection, 4);
    EXPECT_EQ(m.Plays(title->cancelSound), 2);
    m.RunFor(1.0);
    EXPECT_FALSE(m.app().QuitRequested());
}

TEST_F(Title, PlayFadesTheMusicAndLeavesForTheStageSelect) {
    OpenMenu();
    m.Press(kConfirm);
    EXPECT_FALSE(title->acceptInput);
    EXPECT_EQ(m.Plays(title->confirmSound), 1);
    // Tried while the scene is still fading out: a Down that got through would move the selection
    // to 1.
    m.Press(kDown);
    EXPECT_EQ(title->selection, 0) << "input is off for good";
    m.RunUntilScene("StageSelect");
    EXPECT_EQ(m.Active(), "StageSelect");
}

TEST_F(Title, PlayWithoutWorkingAudioGoesToTheSoundErrorScreen) {
    // Cleared after the title was built with working audio, so the flag has to be read when Play
    // is chosen.
    LumoStudio::audioOkay = false;
    OpenMenu();
    m.Press(kConfirm);
    m.RunUntilScene("SoundError");
    EXPECT_EQ(m.Active(), "SoundError");
}

TEST_F(Title, QuitEndsTheGameAfterTheFades) {
    OpenMenu();
    // One Up from entry 0 wraps to entry 4, which is Quit.
    m.Press(kUp);
    m.Press(kConfirm);
    EXPECT_FALSE(m.app().QuitRequested());
    m.RunFor(0.5);
    EXPECT_TRUE(m.app().QuitRequested());
}

TEST_F(Title, PromoEntryOpensThePageAndStays) {
    OpenMenu();
    // Three moves down reach entry 3. Opening the page does not leave the scene, so input has to
    // stay on afterwards.
    m.Press(kDown);
    m.Press(kDown);
    m.Press(kDown);
    m.Press(kConfirm);
    EXPECT_TRUE(capture.Contains(log::Level::Info, "Opening " + TitleScript::promoUrl));
    EXPECT_EQ(m.Plays(title->confirmSound), 1);
    EXPECT_TRUE(title->acceptInput);
}

TEST_F(Title, WhileTheCreditsAreOpenTheMenuIgnoresInput) {
    OpenMenu();
    // Two moves down reach entry 2, the credits.
    m.Press(kDown);
    m.Press(kDown);
    m.Press(kConfirm);
    CreditsScript* credits = title->credits;
    ASSERT_TRUE(credits->IsOpen());
    EXPECT_TRUE(credits->panel1->ActiveSelf()) << "the opening press does not turn the page";
    m.Press(kDown);
    EXPECT_EQ(title->selection, 2);
    m.Press(kConfirm);  // page 2
    EXPECT_TRUE(credits->panel2->ActiveSelf());
    EXPECT_EQ(title->selection, 2);
    m.Press(kCancel);
    EXPECT_FALSE(credits->IsOpen());
    EXPECT_EQ(m.Plays(title->cancelSound), 0) << "the board's cancel is not the menu's";
    // Also shows that the cancel did not reach the menu: it would have selected 4, and Down would
    // then have wrapped to 0 instead of going from 2 to 3.
    m.Press(kDown);
    EXPECT_EQ(title->selection, 3);
}

TEST_F(Title, AnUnknownSelectionIsReported) {
    OpenMenu();
    // Set directly, because the wrapping directions keep the selection within 0 to 4. The error
    // must leave the menu usable, so input stays on.
    title->selection = 7;
    m.Press(kConfirm);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Invalid selection: 7"));
    EXPECT_TRUE(title->acceptInput);
}

}  // namespace
}  // namespace lumo
