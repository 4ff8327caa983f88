/*
 * Checks the start-up scenes: the logo, the build and engine disclaimers, and the small components
 * used beside them. The choice of the next scene is tested as a pure function over a table. The
 * rest runs a StartupApp, which plays a script of timed key presses while the test advances the
 * clock and asks which scene is active. The times on either side of each check are picked to
 * bracket a delay, so changing a delay in the scenes means moving these numbers too.
 */
#include "scenes/startup/alpha_disclaimer_script.h"
#include "scenes/startup/startup_scenes.h"
#include "scenes/startup/startup_script.h"
#include "scenes/startup/version.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "scenes/flow/flow.h"
#include "timing/timing_test_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumo {
namespace {

using timingtest::TimingApp;

// --- Where the build disclaimer leads

TEST(AlphaDisclaimer, NextSceneChoice) {
    // The first three fields are the inputs of ChooseNextScene and the last three its expected
    // result. The remix name is still returned when the remix cannot be played, so that the caller
    // can name it in its warning.
    struct Case {
        std::vector<std::string> arguments;
        bool customEngine;
        bool remixPlayable;
        SceneKey scene;
        std::optional<std::string> riq;
        bool remixUnavailable;
    };
    // The first argument ending in .riq wins, even one that follows an option: with --data-dir
    // a.riq b.riq the result is a.riq. The customEngine flag matters just where no playable remix
    // was found, and then picks between the title and the engine disclaimer.
    const Case cases[] = {
        {{"lumo"}, true, true, SceneKey::TitleScreen, std::nullopt, false},
        {{"lumo"}, false, true, SceneKey::EngineDisclaimer, std::nullopt, false},
        {{"lumo", "song.riq"}, true, true, SceneKey::VezozeDeraCustom, "song.riq", false},
        {{"lumo", "song.riq"}, false, true, SceneKey::VezozeDeraCustom, "song.riq", false},
        // The test is ordinal: upper case does not match.
        {{"lumo", "song.RIQ"}, true, true, SceneKey::TitleScreen, std::nullopt, false},
        {{"lumo", "song.riq.zip"}, true, true, SceneKey::TitleScreen, std::nullopt, false},
        {{"lumo", "--data-dir", "a.riq", "b.riq"},
         true,
         true,
         SceneKey::VezozeDeraCustom,
         "a.riq",
         false},
        // The program name is an argument like the others.
        {{"/opt/x.riq"}, true, true, SceneKey::VezozeDeraCustom, "/opt/x.riq", false},
        // Without the remix scene the run goes on as if no remix was named, and says so.
        {{"lumo", "song.riq"}, true, false, SceneKey::TitleScreen, "song.riq", true},
        {{"lumo", "song.riq"}, false, false, SceneKey::EngineDisclaimer, "song.riq", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        auto next =
            AlphaDisclaimerScript::ChooseNextScene(c.arguments, c.customEngine, c.remixPlayable);
        EXPECT_EQ(next.scene, c.scene);
        EXPECT_EQ(next.riq, c.riq);
        EXPECT_EQ(next.remixUnavailable, c.remixUnavailable);
    }
}

// The start-up scenes with stand-ins for where they lead.
struct StartupApp : TimingApp {
    // The base class has already built an App, but the command-line arguments are part of the
    // options an App is constructed with. So the options are copied, the arguments replaced and a
    // second App put in place of the first.
    explicit StartupApp(std::string script, std::string first = "AlphaDisclaimer",
                        std::vector<std::string> arguments = {"lumo"})
        : TimingApp(true, std::move(script)) {
        AppOptions o = app->Options();
        o.arguments = std::move(arguments);
        app = std::make_unique<App>(o);
        // Registration has to follow the replacement above, since scenes registered on the first
        // App would be gone with it.
        RegisterStartupScenes(*app);
        // An empty scene is enough, because the tests ask just for the active scene's name.
        app->Scenes().Register("TitleScreen", [](Scene&) {});
        app->SetFirstScene(std::move(first));
    }
    std::string Active() const { return app->Scenes().ActiveSceneName(); }
};

// The key at 0.5 s starts the load and the title may activate 1 s later, at 1.5 s. The checks at
// 1.3 s and 2.0 s lie on either side of that.
TEST(AlphaDisclaimer, AnyKeyGoesToTheTitleNoSoonerThanASecondLater) {
    StartupApp s("scene AlphaDisclaimer\nat 0.5 tap K\n");
    ASSERT_TRUE(s.Boot());
    s.RunUntil(1.3);
    EXPECT_EQ(s.Active(), "AlphaDisclaimer") << "the title activates 1 s after its load starts";
    s.RunUntil(2.0);
    EXPECT_EQ(s.Active(), "TitleScreen");
    EXPECT_FALSE(s.app->QuitRequested());
}

TEST(AlphaDisclaimer, NamedRemixIsReportedUnplayableAndTheTitleFollows) {
    StartupApp s("scene AlphaDisclaimer\nat 0.5 tap Space\n", "AlphaDisclaimer",
                 {"lumo", "song.riq"});
    ASSERT_TRUE(s.Boot());
    // Capturing starts after Boot, so the warning has to be logged while the disclaimer is
    // running.
    log::Capture capture;
    s.RunUntil(2.0);
    EXPECT_TRUE(capture.Contains(log::Level::Warning,
                                 "Remixes are not playable in this build yet; song.riq is not "
                                 "played"));
    EXPECT_EQ(s.Active(), "TitleScreen");
}

// Escape goes down at 0.5 s, so three seconds are reached at 3.5 s. At 3.3 s it has been held for
// 2.8 s and nothing may be lost yet; at 3.6 s it has been held for 3.1 s.
TEST(AlphaDisclaimer, HoldingEscapeThreeSecondsDeletesEveryPreferenceAndQuits) {
    StartupApp s("scene AlphaDisclaimer\nat 0.5 down Escape\nat 5 up Escape\n");
    ASSERT_TRUE(s.Boot());
    s.app->GetPrefs().SetFloat("Volume", 0.4f);
    s.app->GetPrefs().SetInt("FullScreen", 0);
    s.RunUntil(3.3);
    EXPECT_FALSE(s.app->QuitRequested()) << "2.8 s held";
    EXPECT_TRUE(s.app->GetPrefs().HasKey("Volume"));
    s.RunUntil(3.6);
    EXPECT_TRUE(s.app->QuitRequested());
    EXPECT_FALSE(s.app->GetPrefs().HasKey("Volume"));
    EXPECT_FALSE(s.app->GetPrefs().HasKey("FullScreen"));
    // What is on disk is emptied too, so the next start begins from the defaults.
    Prefs onDisk(s.app->GetPrefs().File());
    // A second Prefs object reads the same file afresh, so this fails if the reset clears the
    // values in memory without saving.
    onDisk.Load();
    EXPECT_FALSE(onDisk.HasKey("Volume"));
    // Had the reset at 3.5 s also started a load, the earliest activation would be at about 4.5 s.
    s.RunUntil(4.5);
    EXPECT_EQ(s.Active(), "AlphaDisclaimer") << "no trip to the title after a reset";
}

// Escape is held for 2 s, short of the three needed, and its release counts as an ordinary key
// press. The title can follow about 1 s later, at 3.5 s, which is before the check at 4.0 s.
TEST(AlphaDisclaimer, ReleasingEscapeEarlyKeepsThePreferencesAndGoesOn) {
    StartupApp s("scene AlphaDisclaimer\nat 0.5 down Escape\nat 2.5 up Escape\n");
    ASSERT_TRUE(s.Boot());
    s.app->GetPrefs().SetFloat("Volume", 0.4f);
    s.RunUntil(4.0);
    EXPECT_FALSE(s.app->QuitRequested());
    EXPECT_TRUE(s.app->GetPrefs().HasKey("Volume"));
    EXPECT_EQ(s.Active(), "TitleScreen");
}

// A disclaimer driven by an on-screen button.
AlphaDisclaimerScript* BuildButtonDisclaimer(Scene& scene) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<Camera>();
    auto* cameraScript = camera->AddComponent<CameraScript>(Color::Black());
    auto* transition = camera->AddComponent<TransitionManager>(
        TransitionManager::Data{cameraScript, nullptr, nullptr});
    // The two texts start the opposite way round from what the test expects, so both have to be
    // switched by the script: the default text on and the other one off.
    SceneObject* other = scene.CreateObject("Other Text");
    SceneObject* shown = scene.CreateObject("Default Text");
    shown->SetActive(false);
    AlphaDisclaimerScript::Data d;
    // Selects the button-driven mode, in which key presses are not meant to leave the scene.
    d.Yes = true;
    d.cameraScript = cameraScript;
    d.transitionManager = transition;
    d.texts = {other, shown};
    d.defaultText = shown;
    // The returned pointer belongs to the scene's object, so callers may use it just as long as
    // that scene is loaded.
    return scene.CreateObject("Disclaimer")->AddComponent<AlphaDisclaimerScript>(std::move(d));
}

TEST(AlphaDisclaimer, WithTheStartButtonKeysDoNothingAndTheButtonGoesOn) {
    StartupApp s("scene Button\nat 0.3 tap Space\nat 0.6 tap Return\n", "Button");
    AlphaDisclaimerScript* script = nullptr;
    // The scene is registered after being named as the first one, which works because it is not
    // built until the app runs. The pointer is filled in at that point, hence the null check after
    // Boot and a frame.
    s.app->Scenes().Register("Button",
                             [&](Scene& scene) { script = BuildButtonDisclaimer(scene); });
    ASSERT_TRUE(s.Boot());
    s.Frame();
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(s.app->Scenes().FindObject("Other Text", true)->ActiveSelf());
    EXPECT_TRUE(s.app->Scenes().FindObject("Default Text", true)->ActiveSelf());
    // A key that counted would have reached the title by about 1.6 s, so still being here at 3.0 s
    // shows that both taps were ignored.
    s.RunUntil(3.0);
    EXPECT_EQ(s.Active(), "Button");
    script->StartBtn();
    script->StartBtn();  // a second tap makes no second trip
    // Leaves 1.5 s after the button, enough for the 1 s minimum before the title activates.
    s.RunUntil(4.5);
    EXPECT_EQ(s.Active(), "TitleScreen");
}

TEST(EngineDisclaimer, AnyKeyGoesToTheTitle) {
    StartupApp s("scene EngineDisclaimer\nat 0.4 tap Z\n", "EngineDisclaimer");
    ASSERT_TRUE(s.Boot());
    s.RunUntil(0.35);
    EXPECT_EQ(s.Active(), "EngineDisclaimer");
    s.RunUntil(2.0);
    EXPECT_EQ(s.Active(), "TitleScreen");
}

// --- Logo

TEST(StartupLogo, PlaysItsIntroAfterTheFadeAndMovesOnThreeSecondsLater) {
    StartupApp s("", "Startup");
    ASSERT_TRUE(s.Boot());
    auto* logo = s.app->Scenes().FindObject("Logo")->GetComponent<AnimatorComponent>();
    ASSERT_NE(logo, nullptr);
    // The intro must start between 0.55 s and 0.7 s. Three seconds after the earlier bound is 3.55
    // s, when the logo scene must still be active. The logo pointer is not used beyond 0.7 s, as
    // its scene is gone by the end.
    s.RunUntil(0.55);
    EXPECT_EQ(logo->GetAnimator().CurrentStateName(0), "LogoIdle");
    s.RunUntil(0.7);
    EXPECT_EQ(logo->GetAnimator().CurrentStateName(0), "LogoIntro");
    s.RunUntil(3.55);
    EXPECT_EQ(s.Active(), "Startup");
    s.RunUntil(5.0);
    EXPECT_EQ(s.Active(), "AlphaDisclaimer") << "the logo leads to the build disclaimer";
}

// --- Small components

TEST(Version, TextAndLabel) {
    EXPECT_EQ(Version::text(), "Version 0.4 (d2834077)");
    TimingApp t;
    ASSERT_TRUE(t.Boot());
    SceneObject* o = t.Create("Version");
    // The label is added first and given other text, so the final check proves that VersionScript
    // found it on the same object and overwrote it. No frame runs in between: the text has to be
    // set while the component is being added.
    auto* label = o->AddComponent<TextLabel>("before");
    o->AddComponent<VersionScript>();
    EXPECT_EQ(label->Text(), "Version 0.4 (d2834077)");
}

// The flag passed to the component decides. The objects are checked without running a frame, so
// hiding has to take effect as soon as the component is added.
TEST(HideInDev, DeactivatesOnlyMarkedObjects) {
    TimingApp t;
    ASSERT_TRUE(t.Boot());
    SceneObject* hidden = t.Create("Hidden");
    hidden->AddComponent<HideInDevScript>(true);
    SceneObject* shown = t.Create("Shown");
    shown->AddComponent<HideInDevScript>(false);
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_TRUE(shown->ActiveSelf());
}

}  // namespace
}  // namespace lumo
