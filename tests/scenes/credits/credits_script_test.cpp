/*
 * Drives the credits with key presses in a booted app and checks which page shows, which board
 * animation runs and how often each sound plays. The fixture boots them in one of two ways: alone,
 * where confirm opens them, or on top of a host scene, where only a call to Open does. Boot has to
 * run first in each test, because it finds the script that the checks read.
 */
#include "scenes/credits/credits_script.h"

#include "scenes/menu_test_util.h"
#include "scenes/settings/settings_script.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using menutest::FrameStepper;
using menutest::StateOf;

constexpr uint32_t kConfirm = LumoStudio::VK_SPACE;
constexpr uint32_t kCancel = LumoStudio::VK_ESCAPE;

class Credits : public ::testing::Test {
protected:
    // `overTitle`: loaded on top of another scene, as the title menu does.
    void Boot(bool overTitle) {
        log::SetTerminal(false);
        m.app().Scenes().Register("Host", [](Scene& scene) {
            scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
        });
        m.app().Scenes().Register("Credits", [overTitle](Scene& scene) {
            // The host scene brings a frame stepper of its own, so one is added here only when the
            // credits stand alone.
            if (!overTitle) scene.CreateObject("Frame Stepper")->AddComponent<FrameStepper>();
            CreditsScript::Build(scene);
        });
        m.app().SetFirstScene(overTitle ? "Host" : "Credits");
        ASSERT_TRUE(m.t->Boot());
        // Additive loading keeps the host scene in place beneath the credits.
        if (overTitle) m.app().Scenes().LoadScene("Credits", LoadSceneMode::Additive);
        m.Frames(2);
        credits = m.app().Scenes().FindComponent<CreditsScript>(true);
        ASSERT_NE(credits, nullptr);
    }
    void TearDown() override { log::SetTerminal(true); }
    AnimatorComponent* Board() { return credits->board; }

    menutest::MenuApp m;
    CreditsScript* credits = nullptr;
};

TEST_F(Credits, AloneConfirmOpensAndPagesThenCloses) {
    Boot(false);
    EXPECT_TRUE(credits->mainCamera->ActiveSelf());
    EXPECT_EQ(LumoStudio::CurrentActionMap(), SettingsScript::menuActionMap);
    m.Press(kConfirm);
    EXPECT_TRUE(credits->IsOpen());
    EXPECT_TRUE(credits->panel1->ActiveSelf()) << "the opening press does not turn the page";
    EXPECT_FALSE(credits->panel2->ActiveSelf());
    EXPECT_EQ(StateOf(Board()), "BoardEnter");
    EXPECT_EQ(m.Plays(credits->openSound), 1);
    m.Press(kConfirm);
    EXPECT_FALSE(credits->panel1->ActiveSelf());
    EXPECT_TRUE(credits->panel2->ActiveSelf());
    EXPECT_EQ(m.Plays(credits->changeSound), 1);
    m.Press(kConfirm);
    EXPECT_FALSE(credits->IsOpen());
    EXPECT_EQ(StateOf(Board()), "BoardExit");
    EXPECT_EQ(m.Plays(credits->closeSound), 1);
}

TEST_F(Credits, CancelClosesFromTheFirstPage) {
    Boot(false);
    m.Press(kConfirm);
    m.Press(kCancel);
    EXPECT_FALSE(credits->IsOpen());
    // Cancel closes without turning the page, so the first panel is still the active one.
    EXPECT_TRUE(credits->panel1->ActiveSelf());
}

TEST_F(Credits, ConfirmAndCancelTogetherOnPageOneTurnAndClose) {
    Boot(false);
    m.Press(kConfirm);
    // Both keys act within the same press: the page turns and the board closes, with each sound
    // played once.
    m.PressTogether(kConfirm, kCancel);
    EXPECT_TRUE(credits->panel2->ActiveSelf());
    EXPECT_FALSE(credits->IsOpen());
    EXPECT_EQ(m.Plays(credits->changeSound), 1);
    EXPECT_EQ(m.Plays(credits->closeSound), 1);
}

TEST_F(Credits, OverTheTitleOnlyTheMenuOpensThemAndTheirCameraIsOff) {
    Boot(true);
    EXPECT_FALSE(credits->mainCamera->ActiveSelf());
    m.Press(kConfirm);
    EXPECT_FALSE(credits->IsOpen());
    // Opening takes effect a frame later, so the press that chose the credits in a menu cannot
    // also turn their first page.
    credits->Open();
    EXPECT_FALSE(credits->IsOpen()) << "input counts from the next frame";
    m.Frame();
    EXPECT_TRUE(credits->IsOpen());
}

}  // namespace
}  // namespace lumo
