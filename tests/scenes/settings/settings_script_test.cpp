// The preferences start-up: defaults on a first start, the version upgrade, the engine choice
// (and the command line's one-run override), action maps and prompt texts.

#include "scenes/settings/settings_script.h"

#include "engine/engine_registration.h"
#include "platform/app/app.h"
#include "platform/gfx/camera.h"
#include "platform/prefs/prefs.h"
#include "scenes/register_game.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumo {
namespace {

// Boots a headless app over a data folder whose preferences `seed` wrote first.
struct Start {
    test::TempDir dir;
    // Declared after dir, so it is destroyed first and the data folder still exists while the app
    // goes away.
    std::unique_ptr<App> app;

    // A constructor cannot use the ASSERT_ macros, which return from the function, so a failed
    // save or boot is reported by EXPECT and the test body still runs.
    explicit Start(const std::function<void(Prefs&)>& seed = {}, std::string engine = "") {
        // The engine's choice and settings are process-wide statics. Without this reset a test
        // would start with whatever the previous one left in them.
        LumoStudio::implementation = LSImplementation::Default;
        LumoStudio::settings = LSSettings{};
        // An empty function converts to false, so without a seed no preferences file is written
        // and the boot is a first start.
        if (seed) {
            // This object lives only inside the block. The values have to travel through the file,
            // because the app reads its own Prefs from the same folder.
            Prefs prefs(files::Paths::UnderRoot(dir.Path()).config / "prefs.json");
            seed(prefs);
            EXPECT_TRUE(prefs.Save());
        }
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.dataDir = dir.Path().string();
        o.engine = std::move(engine);
        app = std::make_unique<App>(o);
        RegisterEngineStartup(*app);
        app->Scenes().Register("Empty", [](Scene&) {});
        app->SetFirstScene("Empty");
        EXPECT_TRUE(app->Boot());
    }
    ~Start() { app->Shutdown(); }
    Prefs& P() { return app->GetPrefs(); }
};

TEST(SettingsScript, FirstStartWritesVersionTwoDefaults) {
    // The option is spelled out because a headless run with an empty one takes the portable
    // engine, and the Default choice could then not be followed through to the native one.
    Start s({}, "default");
    EXPECT_EQ(s.P().GetInt("SettingsVersion"), 2);
    EXPECT_EQ(s.P().GetInt("VSync"), 1);
    EXPECT_EQ(s.P().GetInt("QueuedFrames"), 2);
    // Neither the first start nor the command line's choice stores an engine; with the key absent
    // the choice reads as Default.
    EXPECT_FALSE(s.P().HasKey("Engine"));
    EXPECT_EQ(SettingsScript::implementation, LSImplementation::Default);
    // The engine resolves the Default choice to the native one.
    EXPECT_EQ(LumoStudio::implementation, LSImplementation::Windows);
    EXPECT_EQ(SettingsScript::deviceName, "System Default");
    EXPECT_FALSE(SettingsScript::settings.deviceId.has_value());
    EXPECT_TRUE(SettingsScript::ScreenFlash());
    EXPECT_TRUE(SettingsScript::currentFullScreen);
    EXPECT_EQ(SettingsScript::currentWidth, 1920);  // the display's native size
    EXPECT_EQ(SettingsScript::currentHeight, 1080);
    EXPECT_TRUE(SettingsScript::showingDisclaimer);
    Screen& screen = s.app->GetScreen();
    EXPECT_EQ(screen.VSyncCount(), 1);
    EXPECT_EQ(screen.MaxQueuedFrames(), 2);
    // With vertical sync on, the target follows the display: at 60 Hz, for example, it would be
    // 120.
    EXPECT_EQ(screen.TargetFrameRate(), 2 * screen.CurrentResolution().refreshRate);
    EXPECT_EQ(LumoStudio::settings.portableSettings.dspBufferSize, DSPBufferSize::SystemDefault);
}

TEST(SettingsScript, VersionOneUpgradeKeepsAChosenQueueLength) {
    struct Row {
        int queued;
        int expected;
    };
    // Only a stored 0 counts as no choice and becomes 2, while 1 and 3 pass through. Each row
    // boots its own app because the upgrade happens during the start.
    for (Row row : {Row{3, 3}, Row{0, 2}, Row{1, 1}}) {
        Start s([&](Prefs& p) {
            p.SetInt("SettingsVersion", 1);
            p.SetInt("QueuedFrames", row.queued);
            p.SetInt("VSync", 0);
        });
        EXPECT_EQ(s.P().GetInt("SettingsVersion"), 2);
        EXPECT_EQ(s.P().GetInt("QueuedFrames"), row.expected) << row.queued;
        EXPECT_EQ(s.P().GetInt("VSync"), 0);  // only a version-0 start resets it
        // The upgraded length must reach the screen in the same start, not only the preferences.
        EXPECT_EQ(s.app->GetScreen().MaxQueuedFrames(), row.expected);
    }
}

TEST(SettingsScript, UnknownVersionIsLeftAlone) {
    Start s([](Prefs& p) {
        p.SetInt("SettingsVersion", 5);
        // 0 is the length the version-one upgrade turns into 2, so finding it unchanged shows that
        // this step did not run.
        p.SetInt("QueuedFrames", 0);
    });
    EXPECT_EQ(s.P().GetInt("SettingsVersion"), 5);
    EXPECT_EQ(s.P().GetInt("QueuedFrames"), 0);
}

TEST(SettingsScript, StoredSettingsReachTheEngine) {
    Start s([](Prefs& p) {
        // At version 2 there is nothing to upgrade, so the values below reach the engine as they
        // were stored.
        p.SetInt("SettingsVersion", 2);
        p.SetInt("Engine", 1);
        p.SetString("DeviceId", "{speakers}");
        p.SetString("DeviceName", "Speakers");
        p.SetFloat("Volume", 0.4f);
        p.SetInt("Exclusive", 1);
        p.SetFloat("ExclusiveBufferMs", 3.5f);
        p.SetFloat("SharedBufferMs", 10);
        p.SetInt("UseSleep", 1);
        p.SetInt("UseMmcss", 1);
        p.SetInt("DSPBufferSize", 3);
        p.SetInt("FullScreen", 0);
        p.SetInt("VSync", 0);
        p.SetInt("FrameRate", -1);
        p.SetInt("QueuedFrames", 1);
        p.SetInt("ScreenFlash", 0);
    });
    // A headless run without an option is portable whatever is stored, so this check, not the next
    // one, shows that the stored 1 was read.
    EXPECT_EQ(SettingsScript::implementation, LSImplementation::Portable);
    EXPECT_EQ(LumoStudio::implementation, LSImplementation::Portable);
    const LSWindowsSettings& w = LumoStudio::settings.windowsSettings;
    EXPECT_EQ(&SettingsScript::settings, &w);  // edited in place
    EXPECT_EQ(w.deviceId, std::optional<std::string>("{speakers}"));
    EXPECT_EQ(SettingsScript::deviceName, "Speakers");
    EXPECT_TRUE(w.exclusive);
    EXPECT_EQ(w.exclusiveBufferMs, 3.5f);
    EXPECT_EQ(w.sharedBufferMs, 10.0f);
    EXPECT_TRUE(w.useSleep);
    EXPECT_TRUE(w.useMmcss);
    EXPECT_EQ(LumoStudio::settings.portableSettings.dspBufferSize, DSPBufferSize::BestLatency);
    // The stored 3 becomes BestLatency, and the audio output opened with it has 256-frame buffers.
    EXPECT_EQ(s.app->Audio().GetConfiguration().bufferFrames, 256);
    EXPECT_FLOAT_EQ(s.app->Audio().MasterVolume(), 0.4f);
    EXPECT_FALSE(SettingsScript::ScreenFlash());
    EXPECT_FALSE(SettingsScript::currentFullScreen);
    EXPECT_EQ(s.app->GetScreen().VSyncCount(), 0);
    // A stored -1 is passed on as it is, whereas a first start computes the target from the
    // refresh rate.
    EXPECT_EQ(s.app->GetScreen().TargetFrameRate(), -1);
    EXPECT_EQ(s.app->GetScreen().MaxQueuedFrames(), 1);
}

TEST(SettingsScript, CommandLineEngineIsForThisRunOnly) {
    struct Row {
        std::string option;
        LSImplementation run;
    };
    for (const Row& row :
         {Row{"portable", LSImplementation::Portable}, Row{"custom", LSImplementation::Windows},
          Row{"default", LSImplementation::Windows},
          Row{"", LSImplementation::Portable}}) {  // headless default
        // The stored 2 stands for the native engine in each row. "portable" and the empty option
        // run against it, which tells an override apart from a plain read of the preference.
        Start s([](Prefs& p) { p.SetInt("Engine", 2); }, row.option);
        EXPECT_EQ(LumoStudio::implementation, row.run) << row.option;
        // The stored choice and the engine in use are two separate values: the override changes
        // only LumoStudio::implementation and leaves this one and the key alone.
        EXPECT_EQ(SettingsScript::implementation, LSImplementation::Windows);
        EXPECT_EQ(s.P().GetInt("Engine"), 2);
    }
}

TEST(SettingsScript, ScriptedWindowedRunsPlayThroughThePortableEngine) {
    // The native library reads the devices itself, so a script's presses would never reach a
    // stage on it; an explicit choice still wins (with a warning in the log).
    struct Row {
        std::string option;
        bool headless, scripted;
        LSImplementation run;
    };
    const LSImplementation stored = LSImplementation::Windows;
    for (const Row& row :
         {Row{"", false, false, stored}, Row{"", false, true, LSImplementation::Portable},
          Row{"", true, false, LSImplementation::Portable},
          Row{"default", false, true, LSImplementation::Default},
          Row{"custom", false, true, LSImplementation::Windows},
          Row{"portable", false, false, LSImplementation::Portable}}) {
        // The rules apply in order: a named option wins, then a headless or scripted run is
        // portable, and otherwise the stored choice holds. So an empty option with a script gives
        // Portable, but "custom" with the same script gives Windows. "default" comes back as
        // Default here; turning that into the native engine happens later, when the engine starts.
        EXPECT_EQ(SettingsScript::EngineForRun(stored, row.option, row.headless, row.scripted),
                  row.run)
            << row.option << " headless " << row.headless << " scripted " << row.scripted;
    }
}

TEST(SettingsScript, LaterReadsKeepTheEngineInUse) {
    Start s({}, "portable");
    s.P().SetInt("Engine", 2);
    // A second read with false takes over the new choice but must not swap the running engine, so
    // the two values differ until the next start.
    SettingsScript::InitPreferences(*s.app, false);
    EXPECT_EQ(SettingsScript::implementation, LSImplementation::Windows);
    EXPECT_EQ(LumoStudio::implementation, LSImplementation::Portable);
}

TEST(SettingsScript, FallbackEngineIsWrittenToDisk) {
    // The portable engine comes from the command line and is not stored, so the 1 found below can
    // only have been written by SetFallbackEngine.
    Start s({}, "portable");
    SettingsScript::SetFallbackEngine(*s.app);
    // A separate object loads the file again; asking the app's own Prefs would pass even if the
    // value had stayed in memory.
    Prefs reread(s.P().File());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetInt("Engine"), 1);
    SettingsScript::Quit(*s.app);
    EXPECT_TRUE(s.app->QuitRequested());
}

TEST(SettingsScript, ActionMaps) {
    // The maps are static, so they are checked without booting an app.
    const ActionMap& menu = *SettingsScript::menuActionMap;
    const ActionMap& game = *SettingsScript::gameActionMap;
    EXPECT_TRUE(SettingsScript::nullActionMap->empty());
    // This compares pointers: both sides must share one empty map, not merely hold equal ones.
    EXPECT_EQ(SettingsScript::nullActionMap, LumoStudio::nullActionMap);
    EXPECT_EQ(menu.size(), 21u);
    EXPECT_EQ(game.size(), 14u);
    struct Row {
        const ActionMap* map;
        uint32_t code;
        Action action;
    };
    for (Row r : {Row{&menu, 32, Action::Confirm}, Row{&menu, 195, Action::Confirm},
                  Row{&menu, 196, Action::Cancel}, Row{&menu, 87, Action::Up},
                  Row{&menu, 212, Action::Down}, Row{&menu, 65, Action::Left},
                  Row{&menu, 213, Action::Right}, Row{&game, 27, Action::Quit},
                  Row{&game, 207, Action::Quit}, Row{&game, 1, Action::Primary},
                  Row{&game, 88, Action::Primary}, Row{&game, 190, Action::Primary},
                  Row{&game, 2, Action::Secondary}, Row{&game, 160, Action::Secondary}}) {
        // A missing code ends the test here with its number instead of reaching at().
        ASSERT_TRUE(r.map->contains(r.code)) << r.code;
        EXPECT_EQ(r.map->at(r.code), r.action) << r.code;
    }
    EXPECT_FALSE(game.contains(196 + 100));
}

TEST(SettingsScript, PromptTexts) {
    struct Row {
        bool controller;
        bool mouse;
        Action action;
        const char* text;
    };
    // The controller flag outranks the mouse flag, as the first row has both set and still expects
    // the pad's name. The mouse flag changes Primary to a click but leaves Cancel on the
    // keyboard's Esc. An action without a prompt gives an empty text.
    for (Row r :
         {Row{true, true, Action::Primary, "A"}, Row{true, false, Action::Cancel, "B"},
          Row{false, true, Action::Primary, "Left Click"}, Row{false, true, Action::Cancel, "Esc"},
          Row{false, false, Action::Confirm, "Space"}, Row{false, false, Action::Cancel, "Esc"},
          Row{false, false, Action::Up, ""}}) {
        SettingsScript::controller = r.controller;
        SettingsScript::mouse = r.mouse;
        EXPECT_EQ(SettingsScript::GetText(r.action), r.text);
    }
    // The flags are static and outlive the test, so they are put back for the ones that follow.
    SettingsScript::controller = true;
    SettingsScript::mouse = false;
}

TEST(SettingsScript, FirstPromptsAreTheKeyboardsWithoutAController) {
    // The engine's flags start on a pad; a start with none plugged in (headless has none)
    // must still show the keyboard's buttons before the first press.
    LumoStudio::controller = true;
    SettingsScript::controller = true;
    {
        Start s;
        EXPECT_FALSE(LumoStudio::controller);
        EXPECT_FALSE(LumoStudio::mouse);
        EXPECT_EQ(SettingsScript::GetText(Action::Confirm), "Space");
        EXPECT_EQ(SettingsScript::GetText(Action::Cancel), "Esc");
    }
    struct Row {
        bool gamepad;
        const char* confirm;
        const char* cancel;
    };
    for (Row r : {Row{false, "Space", "Esc"}, Row{true, "A", "B"}}) {
        // Set again for each row, so the expected names must come out even when the mouse was the
        // last device.
        SettingsScript::mouse = true;
        SettingsScript::ChooseFirstPromptScheme(r.gamepad);
        EXPECT_EQ(LumoStudio::controller, r.gamepad);
        EXPECT_EQ(SettingsScript::GetText(Action::Confirm), r.confirm) << r.gamepad;
        EXPECT_EQ(SettingsScript::GetText(Action::Cancel), r.cancel) << r.gamepad;
    }
    // A pad press afterwards still switches to its names (the engine tracks the last device).
    SettingsScript::ChooseFirstPromptScheme(false);
    // The press goes straight to the engine, with no frame run, so the switch happens in the
    // button handler itself.
    LumoStudio::OnButtonDown(LumoStudio::VK_GAMEPAD_A);
    EXPECT_TRUE(LumoStudio::controller);
    // The button was never released; the reset keeps it from staying held in later tests.
    LumoStudio::ResetInput();
    LumoStudio::controller = true;
    SettingsScript::controller = true;
    SettingsScript::mouse = false;
}

// Quitting switches the main camera off first, so nothing more is drawn while the application
// closes; other cameras are left alone.
TEST(SettingsScript, QuitSwitchesTheMainCameraOffAndQuits) {
    Start s({}, "portable");
    Scene& scene = *s.app->Scenes().ActiveScene();
    // The main camera is recognised by its object's name, so the second one differs only in that.
    auto* main = scene.CreateObject(SettingsScript::kMainCameraName)->AddComponent<Camera>();
    auto* other = scene.CreateObject("Overlay Camera")->AddComponent<Camera>();
    s.app->RunFrame();
    ASSERT_EQ(SettingsScript::MainCamera(*s.app), main);
    SettingsScript::Quit(*s.app);
    EXPECT_FALSE(main->Enabled());
    EXPECT_TRUE(other->Enabled());
    EXPECT_TRUE(s.app->QuitRequested());
}

TEST(SettingsScript, QuitWithoutACameraStillQuits) {
    Start s({}, "portable");
    // The Empty scene has no objects, so the lookup gives null and Quit must cope with it.
    ASSERT_EQ(SettingsScript::MainCamera(*s.app), nullptr);
    SettingsScript::Quit(*s.app);
    EXPECT_TRUE(s.app->QuitRequested());
}

}  // namespace
}  // namespace lumo
