// The settings board: the texts of each page, the moves through its rows, and the board in a
// running game (the disclaimer, changes applied and stored, the sound check, Reset, closing).

#include "scenes/settings/settings_scene.h"
#include "scenes/settings/settings_script.h"
#include "scenes/settings/settings_text.h"

#include "engine/engine.h"
#include "engine/engine_registration.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumo {
namespace {

// The view carries the first three colours, and the tags spell the same values as the text must
// contain them. kP is not set in the view: it is the text code's own colour for the Reset row and
// the restart notes.
constexpr Color kValue = Color::Hex(0x00AA00);
constexpr Color kSelect = Color::Hex(0xCC3300);
constexpr Color kLocked = Color::Hex(0x808080);
const std::string kV = "<color=#00AA00>";
const std::string kS = "<color=#CC3300>";
const std::string kL = "<color=#808080>";
const std::string kP = "<color=#FF93AD>";

// A full-screen 1920x1080 view with fixed colours; the tests change only the fields they are
// about. Selection -1 is the tab row, where no option is marked.
SettingsView View(int32_t page, int32_t selection = -1) {
    SettingsView v;
    v.page = page;
    v.selection = selection;
    v.valueColor = kValue;
    v.selectColor = kSelect;
    v.lockedColor = kLocked;
    v.fullScreen = true;
    v.width = 1920;
    v.height = 1080;
    return v;
}

// The break before the tag sets Reset apart from the options. It sits inside the row, so a
// selected Reset has the outer select tag before the break and a second one after it.
std::string Reset(bool selected) {
    return "<br>" + (selected ? kS : kP) + "Reset all to default</color>";
}

// The fourth row of the page depends on the sync count: 0 shows the FPS cap, 1 and 2 show the
// queued frames. The VSync label follows another rule and reads On for 1 but Off for 2, so the two
// rows can seem to disagree.
TEST(SettingsText, GraphicsRows) {
    struct Row {
        const char* what;
        int vSync, queued, fps;
        bool fullScreen;
        std::string list;
    };
    const Row rows[] = {
        {"sync on", 1, 2, 120, true,
         "Full screen: " + kV + "On</color>\nResolution: " + kV + "1920x1080</color>\nVSync: " +
             kV + "On</color>\nQueued frames: " + kV + "2</color>\n" + Reset(false)},
        {"sync off, no cap", 0, 2, -1, false,
         "Full screen: " + kV + "Off</color>\nResolution: " + kV + "1920x1080</color>\nVSync: " +
             kV + "Off</color>\nFPS cap: " + kV + "Unlimited</color>\n" + Reset(false)},
        {"sync off, a cap", 0, 2, 144, true,
         "Full screen: " + kV + "On</color>\nResolution: " + kV + "1920x1080</color>\nVSync: " +
             kV + "Off</color>\nFPS cap: " + kV + "144</color>\n" + Reset(false)},
        {"a sync count of 2 reads Off but still queues", 2, 3, -1, true,
         "Full screen: " + kV + "On</color>\nResolution: " + kV + "1920x1080</color>\nVSync: " +
             kV + "Off</color>\nQueued frames: " + kV + "3</color>\n" + Reset(false)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SettingsView v = View(0);
        v.vSyncCount = r.vSync;
        v.maxQueuedFrames = r.queued;
        v.frameRate = r.fps;
        v.fullScreen = r.fullScreen;
        EXPECT_EQ(SettingsText::OptionList(v), r.list);
    }
}

TEST(SettingsText, TheSelectedRowIsWrappedAndItsValueTakesTheSelectColour) {
    // Two closing tags end this row: the first closes the value, the second the wrap around the
    // whole row.
    EXPECT_EQ(SettingsText::OptionList(View(2, 0)),
              kS + "Screen Flash: " + kS + "On</color></color>\n" + Reset(false));
    EXPECT_EQ(SettingsText::OptionList(View(2, 1)),
              "Screen Flash: " + kV + "On</color>\n" + kS + Reset(true) + "</color>");
}

TEST(SettingsText, AudioPageWithThePortableEngine) {
    // Row 2 is the buffer while the portable engine is in use and the device with the other one,
    // so the same number means another option there.
    SettingsView v = View(1, 2);
    v.volume = 0.7f;
    v.dspBufferSize = DSPBufferSize::GoodLatency;
    EXPECT_EQ(SettingsText::OptionList(v), "Volume: " + kV + "7</color>\nEngine: " + kV +
                                               "Fallback</color>\n" + kS + "Buffer: " + kS +
                                               "Good Latency</color></color>\n" + Reset(false));
    // OptionList leaves out rows 3 to 6, which are empty here, while Rows keeps them: Reset stays
    // number 7 with both engines.
    EXPECT_EQ(SettingsText::Rows(v).size(), 8u) << "row numbers count the empty rows";
    EXPECT_EQ(SettingsText::Description(v),
              "Size of the buffer to use when rendering audio.<br><br>Settings that prioritise "
              "latency will cause fuzzing or crackling if your computer can't keep up.");
}

// The five rows that belong to the engine in use are shown but locked while another engine is
// chosen. They carry the lock colour around the whole row and have no placeholder, since no value
// is highlighted on its own.
TEST(SettingsText, AudioRowsWaitingForARestartAreLocked) {
    SettingsView v = View(1, 1);
    v.inUse = LSImplementation::Windows;
    v.chosen = LSImplementation::Portable;
    v.sharedBufferMs = 10;
    const std::vector<std::string> rows = SettingsText::Rows(v);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[2], kL + "Device: System Default</color>");
    EXPECT_EQ(rows[3], kL + "Audio mode: Shared</color>");
    EXPECT_EQ(rows[4], kL + "Audio buffer: 10.0ms</color>");
    EXPECT_EQ(rows[5], kL + "Audio wait: Timer</color>");
    EXPECT_EQ(rows[6], kL + "Audio priority: Standard</color>");
    EXPECT_EQ(SettingsText::Description(v),
              "The engine the game uses to talk to your hardware.<br><br>" + kV +
                  "Fallback:</color> Only use this engine if the Custom engine does not work."
                  "<br><br>" +
                  kP + "A restart is required to apply this change.</color>");

    v.chosen = LSImplementation::Windows;  // in use and chosen: values, no lock
    v.exclusive = true;
    // sharedBufferMs is still 10, so 2.5ms below proves that exclusive mode reads its own field.
    v.exclusiveBufferMs = 2.5f;
    v.useSleep = true;
    v.useMmcss = true;
    // Cut to 17 characters and three dots, 20 in all, which ends the name within Definition.
    v.deviceName = "Speakers (High Definition Audio)";  // 32 characters
    const std::vector<std::string> open = SettingsText::Rows(v);
    // Rows leaves kPlaceholder where the value's colour tag goes; in the text of OptionList the
    // value or the select colour stands there, depending on the selection.
    EXPECT_EQ(open[1], "Engine: " + std::string(SettingsText::kPlaceholder) + "Custom</color>");
    EXPECT_EQ(open[2], "Device: " + std::string(SettingsText::kPlaceholder) +
                           "Speakers (High De...</color>");
    EXPECT_EQ(open[3],
              "Audio mode: " + std::string(SettingsText::kPlaceholder) + "Exclusive</color>");
    EXPECT_EQ(open[4],
              "Audio buffer: " + std::string(SettingsText::kPlaceholder) + "2.5ms</color>");
    EXPECT_EQ(open[5], "Audio wait: " + std::string(SettingsText::kPlaceholder) + "Sleep</color>");
    EXPECT_EQ(open[6],
              "Audio priority: " + std::string(SettingsText::kPlaceholder) + "MMCSS</color>");
}

TEST(SettingsText, NumbersAndNames) {
    struct Row {
        float volume;
        const char* shown;
    };
    // The volume is shown times ten. 0.7f and 0.3f are not exact in binary, yet must read 7 and 3
    // without stray digits, while 0.25 keeps its half as 2.5.
    for (Row r :
         {Row{0.7f, "7"}, Row{0.3f, "3"}, Row{1.0f, "10"}, Row{0.0f, "0"}, Row{0.25f, "2.5"}}) {
        SettingsView v = View(1);
        v.volume = r.volume;
        EXPECT_EQ(SettingsText::Rows(v)[0],
                  std::string("Volume: ") + SettingsText::kPlaceholder + r.shown + "</color>")
            << r.volume;
    }
    // Twenty characters still fit; from 21 on, 17 are kept and the dots bring the length back to
    // 20.
    EXPECT_EQ(SettingsText::Ellipsise(std::string(20, 'a')), std::string(20, 'a'));
    EXPECT_EQ(SettingsText::Ellipsise(std::string(21, 'a')), std::string(17, 'a') + "...");
    EXPECT_EQ(SettingsText::Ellipsise(std::string(25, 'b')), std::string(17, 'b') + "...");
    // Characters, not bytes: 21 two-byte letters.
    std::string cyrillic;
    // The 21 letters take 42 bytes in UTF-8. A cut after 17 bytes would split the ninth letter and
    // leave broken text.
    for (int i = 0; i < 21; ++i)
        cyrillic += "Ж";
    std::string kept;
    for (int i = 0; i < 17; ++i)
        kept += "Ж";
    EXPECT_EQ(SettingsText::Ellipsise(cyrillic), kept + "...");
    // Channels below 16 need their leading zero: 0A0B0C, not ABC.
    EXPECT_EQ(SettingsText::ColorTag(Color::Hex(0x0A0B0C)), "<color=#0A0B0C>");
    EXPECT_EQ(EngineLabel(LSImplementation::Default), "Default");
    EXPECT_EQ(BufferLabel(DSPBufferSize::BestPerformance), "Best Performance");
}

TEST(SettingsText, Descriptions) {
    struct Row {
        int page, selection;
        int vSync;
        LSImplementation inUse;
        std::string text;
    };
    // Selection -1 describes the page, the others a row. Row 3 of the graphics page is read with
    // the sync off, so it describes the frame cap. The last entry points past the two rows of page
    // 2 and must give an empty text rather than fail.
    const Row rows[] = {
        {0, -1, 1, LSImplementation::Portable, "Control how the game is rendered to the screen."},
        {0, 0, 1, LSImplementation::Portable,
         "Whether to run the game in full screen mode.<br><br>" + kV +
             "On:</color> The game uses the entire screen with no border."},
        {0, 1, 1, LSImplementation::Portable, "The resolution of the game window."},
        {0, 2, 1, LSImplementation::Portable,
         "Whether to enable vertical sync.<br><br>" + kV +
             "On:</color> The game renders and displays complete frames in sync with your "
             "display.<br><br>This may negatively impact input latency."},
        {0, 2, 0, LSImplementation::Windows,
         "Whether to enable vertical sync.<br><br>" + kV +
             "Off:</color> The game generates frames independently of your display, which may "
             "result in tearing.<br><br>This does <b>not</b> improve input latency."},
        {0, 3, 0, LSImplementation::Portable,
         "The maximum rate at which the game generates frames.<br><br>Higer values use more "
         "power and drain battery faster on portable devices."},
        {0, 4, 1, LSImplementation::Portable,
         "Reset <b>all options</b> on <b>all pages</b> to their default values.<br><br>Use this "
         "if you've got yourself into a mess!<br><br>" +
             kP + "A restart may be required to apply some changes.</color>"},
        {1, -1, 1, LSImplementation::Portable,
         "Control how audio is delivered to your sound card."},
        {1, 4, 1, LSImplementation::Windows,
         "Size of the buffer to use when rendering audio.<br><br>This value should not be "
         "changed in shared mode."},
        {2, -1, 1, LSImplementation::Portable,
         "Change various game behaviours to tailor the experience to your individual needs or "
         "taste."},
        {2, 0, 1, LSImplementation::Portable,
         "Whether to include whole-screen flashing or flickering effects.<br><br>" + kV +
             "On:</color> All screen effects are enabled."},
        {2, 5, 1, LSImplementation::Portable, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.page << "/" << r.selection);
        SettingsView v = View(r.page, r.selection);
        v.vSyncCount = r.vSync;
        v.inUse = v.chosen = r.inUse;
        EXPECT_EQ(SettingsText::Description(v), r.text);
    }
}

TEST(SettingsText, AnInvalidPageShowsOnlyTheResetRow) {
    // The errors below are expected, so they are kept off the terminal; the capture still gets
    // them. The switch is global and is turned back on at the end.
    log::SetTerminal(false);
    log::Capture capture;
    // A page that does not exist still offers Reset, although PageCount gives 0 rows for one.
    EXPECT_EQ(SettingsText::OptionList(View(5)), Reset(false));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Invalid page: 5"));
    EXPECT_EQ(SettingsText::PageCount(-1), 0);
    EXPECT_TRUE(capture.Contains("Invalid page: -1"));
    // Reset is included in each count: four graphics options, seven audio rows and one option on
    // page 2, plus one.
    EXPECT_EQ(SettingsText::PageCount(0), 5);
    EXPECT_EQ(SettingsText::PageCount(1), 8);
    EXPECT_EQ(SettingsText::PageCount(2), 2);
    log::SetTerminal(true);
}

TEST(SettingsBoard, VerticalMovesSkipLockedAndMissingRowsAndWrapThroughTheTabs) {
    using I = LSImplementation;
    struct Row {
        const char* what;
        int page, from, v;
        I chosen, inUse;
        int to;
    };
    // On page 1 with the portable engine, a move down from 2 passes the empty rows 3 to 6 and
    // stops at 7. When the chosen engine and the one in use differ, rows 2 to 6 are locked and
    // passed over as well. The tab row -1 lies between Reset and row 0, so going down wraps 7, -1,
    // 0.
    const Row rows[] = {
        {"portable: down from the buffer to Reset", 1, 2, 1, I::Portable, I::Portable, 7},
        {"portable: up from Reset to the buffer", 1, 7, -1, I::Portable, I::Portable, 2},
        {"another engine chosen: down from Engine to Reset", 1, 1, 1, I::Portable, I::Windows, 7},
        {"native chosen over portable: also Reset", 1, 1, 1, I::Windows, I::Portable, 7},
        {"another engine chosen: up from Reset to Engine", 1, 7, -1, I::Windows, I::Portable, 1},
        {"native: every row", 1, 2, 1, I::Windows, I::Windows, 3},
        {"native: down from Reset to the tabs", 1, 7, 1, I::Windows, I::Windows, -1},
        {"up from the tabs to Reset", 0, -1, -1, I::Portable, I::Portable, 4},
        {"down from Reset to the tabs", 0, 4, 1, I::Portable, I::Portable, -1},
        {"down from the tabs", 2, -1, 1, I::Portable, I::Portable, 0},
        {"graphics rows are never skipped", 0, 1, 1, I::Portable, I::Windows, 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SettingsScript::MoveSelection(r.from, r.v, r.page, r.chosen, r.inUse), r.to)
            << r.what;
    }
}

TEST(SettingsBoard, ResolutionIndex) {
    const std::vector<Resolution> list = {{1920, 1080, 60}, {1600, 900, 60}, {1280, 720, 60}};
    // The wanted mode has refresh rate 0 and still matches an entry with 60, so only width and
    // height count.
    EXPECT_EQ(SettingsScript::GetResolutionIndex({1600, 900, 0}, list), 1);
    // A size that is not in the list gives the length of the list, 3, one past the last valid
    // index.
    EXPECT_EQ(SettingsScript::GetResolutionIndex({800, 600, 0}, list), 3);
}

// --- The board in a running game

class Board : public ::testing::Test {
protected:
    void SetUp() override { log::SetTerminal(false); }
    // The app may be missing if a test stopped before Boot made it. Input state is static in
    // LumoStudio and outlives the app, so without the reset a key still held could reach the next
    // test.
    void TearDown() override {
        if (app) app->Shutdown();
        app.reset();
        LumoStudio::ResetInput();
        log::SetTerminal(true);
    }
    // Boots a headless game on the Settings scene alone (the board opens itself) or over an
    // empty scene (it waits to be opened).
    void Boot(bool overlay = false) {
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        // A temporary folder for each test keeps stored preferences from one test out of the next.
        o.dataDir = dir.Path().string();
        o.engine = "portable";
        app = std::make_unique<App>(o);
        // Registered before Boot, because the hook has to run ahead of the first scene.
        app->AddLaunchHook(LaunchPhase::BeforeFirstScene, &SettingsScript::RuntimeInitializeOnLoad);
        RegisterEngine(*app);
        RegisterSettingsScene(*app);
        app->Scenes().Register("Under", [](Scene&) {});
        app->SetFirstScene(overlay ? "Under" : "Settings");
        ASSERT_TRUE(app->Boot());
        app->RunFrame();
        if (overlay) {
            // Additive loading keeps Under in place, and a board that is not alone waits for Open.
            app->Scenes().LoadScene("Settings", LoadSceneMode::Additive);
            app->RunFrame();
        }
        board = app->Scenes().FindComponent<SettingsScript>();
        ASSERT_NE(board, nullptr);
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->RunFrame();
    }
    // Takes two frames, one with the key down and one with it up, so the next press of the same
    // key counts as a new one.
    void Press(uint32_t key) {
        LumoStudio::OnButtonDown(key);
        Frames(1);
        LumoStudio::OnButtonUp(key);
        Frames(1);
    }
    std::string Options() { return Label("Settings Board/Board/Options")->Text(); }
    std::string Description() { return Label("Settings Board/Board/Description")->Text(); }
    // Looks through all scenes and also finds objects that are switched off, which the tests need
    // to check hidden labels. Gives null if no scene has the path.
    TextLabel* Label(const std::string& path) {
        for (Scene* s : app->Scenes().AllScenes()) {
            if (SceneObject* o = s->Find(path, true)) return o->GetComponent<TextLabel>();
        }
        return nullptr;
    }
    // Past the disclaimer, on the tab row of `page`.
    void ToPage(int page) {
        Press(LumoStudio::VK_RETURN);
        for (int i = 0; i < page; ++i)
            Press(LumoStudio::VK_RIGHT);
    }
    Prefs& P() { return app->GetPrefs(); }

    test::TempDir dir;
    std::unique_ptr<App> app;
    SettingsScript* board = nullptr;
    log::Capture capture;
};

TEST_F(Board, TheDisclaimerComesFirstOncePerRun) {
    Boot();
    EXPECT_TRUE(board->IsOpen());
    EXPECT_TRUE(SettingsScript::showingDisclaimer);
    SceneObject* options = Label("Settings Board/Board/Options")->Object();
    EXPECT_FALSE(options->ActiveSelf());
    Press(LumoStudio::VK_RIGHT);  // nothing but Confirm gets past it
    EXPECT_EQ(board->CurrentPage(), 0);
    Press(LumoStudio::VK_SPACE);
    EXPECT_FALSE(SettingsScript::showingDisclaimer);
    EXPECT_TRUE(options->ActiveSelf());
    EXPECT_EQ(Description(), "Control how the game is rendered to the screen.");
    EXPECT_EQ(Label("Settings Board/Board/Sound Check")->Text(),
              "Tap <b>Space</b> for sound check");
}

TEST_F(Board, PagesWrapOnTheTabRow) {
    Boot();
    ToPage(0);
    Press(LumoStudio::VK_LEFT);
    EXPECT_EQ(board->CurrentPage(), 2);
    EXPECT_TRUE(Options().starts_with("Screen Flash: "));
    Press(LumoStudio::VK_RIGHT);
    EXPECT_EQ(board->CurrentPage(), 0);
    EXPECT_TRUE(Options().starts_with("Full screen: "));
}

TEST_F(Board, ChangesApplyAtOnceAndAreStored) {
    Boot();
    ToPage(0);
    Screen& screen = app->GetScreen();
    Press(LumoStudio::VK_DOWN);  // Full screen
    ASSERT_EQ(board->Selection(), 0);
    // The mode at the start is not assumed; the test compares with its opposite.
    const bool wasFull = screen.FullScreen();
    Press(LumoStudio::VK_RIGHT);
    EXPECT_EQ(screen.FullScreen(), !wasFull);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(P().GetInt("FullScreen", -1), wasFull ? 0 : 1);
    EXPECT_EQ(SettingsScript::currentFullScreen, !wasFull);

    Press(LumoStudio::VK_DOWN);  // Resolution: the next of the list, wrapping
    const std::vector<Resolution> list = board->GetResolutions();
    ASSERT_GE(list.size(), 2u);
    const int i = SettingsScript::GetResolutionIndex(
        {SettingsScript::currentWidth, SettingsScript::currentHeight, 0}, list);
    Press(LumoStudio::VK_LEFT);
    // Adding the size before the remainder makes index 0 step back to the last entry: with 3
    // entries, (0 - 1 + 3) % 3 = 2.
    const Resolution& expected = list[(i - 1 + list.size()) % list.size()];
    EXPECT_EQ(P().GetInt("ResolutionWidth"), expected.width);
    EXPECT_EQ(P().GetInt("ResolutionHeight"), expected.height);
    EXPECT_EQ(screen.CurrentMode().width, expected.width);
    EXPECT_NE(Options().find(std::to_string(expected.width) + "x"), std::string::npos);

    Press(LumoStudio::VK_DOWN);  // Queued frames, bounded to 1..3
    Press(LumoStudio::VK_DOWN);
    EXPECT_EQ(board->Selection(), 3);
    // Even from 1 the limit is two presses away, so at least one of the three runs into the upper
    // bound; of the four to the left, two run into the lower one.
    for (int k = 0; k < 3; ++k)
        Press(LumoStudio::VK_RIGHT);
    EXPECT_EQ(screen.MaxQueuedFrames(), 3);
    EXPECT_EQ(P().GetInt("QueuedFrames"), 3);
    for (int k = 0; k < 4; ++k)
        Press(LumoStudio::VK_LEFT);
    EXPECT_EQ(screen.MaxQueuedFrames(), 1);

    Press(LumoStudio::VK_UP);  // VSync off: the row becomes the frame cap
    Press(LumoStudio::VK_RIGHT);
    EXPECT_EQ(screen.VSyncCount(), 0);
    EXPECT_EQ(P().GetInt("VSync", -1), 0);
    Press(LumoStudio::VK_DOWN);
    const int r = screen.CurrentResolution().refreshRate;
    // Starts the cycle at a known point, uncapped. With a refresh rate of 60 the presses then give
    // 60, 120, no cap and 60 again.
    screen.SetTargetFrameRate(-1);
    for (int expect : {r, 2 * r, -1, r}) {
        Press(LumoStudio::VK_LEFT);  // either way cycles the same
        EXPECT_EQ(screen.TargetFrameRate(), expect);
        EXPECT_EQ(P().GetInt("FrameRate"), expect);
    }
}

TEST_F(Board, TheAudioPageShowsTheOutputLatency) {
    // Seconds become milliseconds with one decimal, and a negative latency is shown as 0.0. The
    // offset may be negative and keeps its sign, with a plus even for 0.
    EXPECT_EQ(SettingsScript::LatencyLine(0.0213), "Output latency: 21.3 ms");
    EXPECT_EQ(SettingsScript::LatencyLine(-1), "Output latency: 0.0 ms");
    EXPECT_EQ(SettingsScript::OffsetLine(-0.012), "Input offset: -12 ms (<b>C</b>: calibrate)");
    Boot();
    ToPage(0);
    TextLabel* latency = Label("Settings Board/Board/Description/Latency");
    ASSERT_NE(latency, nullptr);
    EXPECT_FALSE(latency->Object()->ActiveSelf());
    Press(LumoStudio::VK_RIGHT);
    EXPECT_TRUE(latency->Object()->ActiveSelf());
    // The headless capture output has no latency of its own.
    EXPECT_EQ(latency->Text(), "Output latency: 0.0 ms\nInput offset: +0 ms (<b>C</b>: calibrate)");
    Press(LumoStudio::VK_RIGHT);
    EXPECT_FALSE(latency->Object()->ActiveSelf());
}

TEST_F(Board, VolumeStepsByATenthWithinTheEnginesRange) {
    Boot();
    ToPage(1);
    Press(LumoStudio::VK_DOWN);
    // Set past the board, so the step must start from the engine's current volume and not from a
    // remembered one.
    LumoStudio::SetVolume(0.3f);
    Press(LumoStudio::VK_LEFT);
    EXPECT_FLOAT_EQ(LumoStudio::Volume(), 0.2f);
    EXPECT_FLOAT_EQ(P().GetFloat("Volume"), 0.2f);
    EXPECT_TRUE(Options().find("Volume: ") != std::string::npos);
    LumoStudio::SetVolume(1.0f);
    // Already at the top: the step is cut off, and the stored value is the bounded 1.0, not 1.1.
    Press(LumoStudio::VK_RIGHT);
    EXPECT_FLOAT_EQ(LumoStudio::Volume(), 1.0f) << "the portable engine stops at full volume";
    EXPECT_FLOAT_EQ(P().GetFloat("Volume"), 1.0f);
}

TEST_F(Board, TheEngineChoiceWaitsForARestart) {
    Boot();
    ToPage(1);
    Press(LumoStudio::VK_DOWN);
    Press(LumoStudio::VK_DOWN);
    ASSERT_EQ(board->Selection(), 1);
    Press(LumoStudio::VK_RIGHT);
    EXPECT_EQ(SettingsScript::implementation, LSImplementation::Windows);
    EXPECT_EQ(LumoStudio::implementation, LSImplementation::Portable) << "still in use";
    EXPECT_EQ(P().GetInt("Engine"), static_cast<int>(LSImplementation::Windows));
    EXPECT_NE(Description().find("A restart is required"), std::string::npos);
    // The chosen engine and the one in use now differ, so rows 2 to 6 are locked and down from
    // Engine lands on Reset.
    Press(LumoStudio::VK_DOWN);
    EXPECT_EQ(board->Selection(), 7) << "the locked rows are skipped";
}

TEST_F(Board, ScreenFlashAndReset) {
    Boot();
    ToPage(2);
    Press(LumoStudio::VK_DOWN);
    Press(LumoStudio::VK_RIGHT);
    EXPECT_FALSE(SettingsScript::ScreenFlash());
    EXPECT_EQ(P().GetInt("ScreenFlash", -1), 0);
    // Stands for a choice made on another page: Reset on page 2 must remove it too.
    P().SetInt("Engine", 2);
    Press(LumoStudio::VK_DOWN);
    ASSERT_TRUE(board->IsReset());
    EXPECT_FALSE(Label("Settings Board/Board/Sound Check")->Object()->ActiveSelf());
    Press(LumoStudio::VK_RETURN);
    EXPECT_TRUE(SettingsScript::ScreenFlash());
    // The keys are removed, not rewritten with their defaults.
    EXPECT_FALSE(P().HasKey("ScreenFlash"));
    EXPECT_FALSE(P().HasKey("Engine"));
    EXPECT_EQ(SettingsScript::implementation, LSImplementation::Default);
    Press(LumoStudio::VK_DOWN);  // the tabs, then the audio page's Engine row
    Press(LumoStudio::VK_LEFT);
    Press(LumoStudio::VK_DOWN);
    Press(LumoStudio::VK_DOWN);
    ASSERT_EQ(board->Selection(), 1);
    EXPECT_NE(Options().find("Engine: " + SettingsText::ColorTag(Color::Hex(0xD2562A)) + "Default"),
              std::string::npos);
}

TEST_F(Board, TheSoundCheckFlashesItsLabel) {
    Boot();
    ToPage(0);
    TextLabel* label = Label("Settings Board/Board/Sound Check");
    Frames(2);
    EXPECT_FLOAT_EQ(label->GetColor().a, 0.25f);
    // Press is not used, as it would run a second frame before the bright label can be checked.
    LumoStudio::OnButtonDown(LumoStudio::VK_SPACE);
    Frames(1);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.0f);
    LumoStudio::OnButtonUp(LumoStudio::VK_SPACE);
    // Four frames are about 0.067 s, enough for a flash of 1/24 s (0.042 s) to be over.
    Frames(4);  // 1/24 s later
    EXPECT_FLOAT_EQ(label->GetColor().a, 0.25f);
}

TEST_F(Board, AsAnOverlayItWaitsToBeOpenedAndCloseWritesThePreferences) {
    Boot(true);
    EXPECT_FALSE(board->IsOpen());
    Camera* own =
        app->Scenes().GetSceneByName("Settings")->Find("Main Camera", true)->GetComponent<Camera>();
    EXPECT_FALSE(own->Object()->ActiveSelf()) << "the scene under it draws the board";
    board->Open();
    EXPECT_FALSE(board->IsOpen()) << "not in the frame of the press that opened it";
    Frames(1);
    EXPECT_TRUE(board->IsOpen());
    // Return passes the disclaimer, left wraps from page 0 to page 2, and down reaches Screen
    // Flash.
    Press(LumoStudio::VK_RETURN);
    Press(LumoStudio::VK_LEFT);
    Press(LumoStudio::VK_DOWN);
    Press(LumoStudio::VK_RIGHT);  // screen flash off
    Press(LumoStudio::VK_ESCAPE);
    EXPECT_FALSE(board->IsOpen());
    // A second store reads the file itself; P() would also give a value that was only in memory.
    Prefs onDisk(P().File());
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.GetInt("ScreenFlash", -1), 0);
}

}  // namespace
}  // namespace lumo
