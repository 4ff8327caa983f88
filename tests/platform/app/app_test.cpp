/*
 * Runs a whole headless App on virtual time and checks when input events, frames and the quit
 * fall, then checks how boot and the command line report bad input. Harness writes an input script
 * into a temporary folder, registers a scene holding one PressProbe and hands back an App that has
 * not booted. The probe writes through pointers into the harness, so a test can read what each
 * frame saw after the run is over. Run() takes the app through its whole life, while Boot,
 * RunFrame and Shutdown do it by hand where frames must be counted.
 */
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumo {
namespace {

// Notes the frame time of every Space press and of every Quit hook.
class PressProbe : public Component {
public:
    // These point into the Harness and must be set before the first Update, which dereferences
    // them unchecked.
    std::vector<double>* presses = nullptr;
    std::vector<double>* levelTimes = nullptr;
    bool* quit = nullptr;
    void Update() override {
        if (GetApp().Input().GetKeyDown(KeyCode::Space)) presses->push_back(GetApp().Time().time);
        levelTimes->push_back(GetApp().TimeSinceLevelLoad());
    }
    void OnApplicationQuit() override { *quit = true; }
};

struct Harness {
    test::TempDir dir;
    std::vector<double> presses;
    std::vector<double> levelTimes;
    bool quit = false;

    // The scene callback captures this harness and runs after Make has returned, so the harness
    // must outlive the app. Tests declare it first for that reason. An empty script leaves
    // inputScript unset.
    std::unique_ptr<App> Make(const std::string& script, double seconds) {
        AppOptions o;
        o.headless = true;
        o.virtualTime = true;
        o.seconds = seconds;
        o.dataDir = dir.Path().string();
        if (!script.empty()) o.inputScript = dir.Write("s.txt", script).string();
        auto app = std::make_unique<App>(o);
        app->Scenes().Register("Probe", [this](Scene& s) {
            auto* p = s.CreateObject("probe")->AddComponent<PressProbe>();
            p->presses = &presses;
            p->levelTimes = &levelTimes;
            p->quit = &quit;
        });
        app->SetFirstScene("Probe");
        return app;
    }
};

TEST(VirtualTime, ScriptedEventsLandExactlyOnTheirTimes) {
    Harness h;
    auto app = h.Make(
        "scene Probe\nat 0.123456 tap Space\nat 1.5 tap Space\nat 1.51 tap Space\nat 1.6 tap "
        "Space\n",
        2.0);
    EXPECT_EQ(app->Run(), 0);
    // The down at 1.51 comes while the 1.5 tap still holds Space: not a new press.
    ASSERT_EQ(h.presses.size(), 3u);
    // 0.123456 s lies between the 1/60 s steps at 0.1167 and 0.1333, so the exact match shows that
    // the event gets a frame at its own time.
    EXPECT_DOUBLE_EQ(h.presses[0], 0.123456);
    EXPECT_DOUBLE_EQ(h.presses[1], 1.5);
    EXPECT_DOUBLE_EQ(h.presses[2], 1.6);
    EXPECT_TRUE(h.quit) << "--seconds ends the run as a normal quit";
    EXPECT_DOUBLE_EQ(app->Time().time, 2.0);
    EXPECT_DOUBLE_EQ(h.levelTimes.front(), 0.0) << "0 in the scene's first frame";
}

TEST(VirtualTime, FixedStepsDoNotDriftAndRunFast) {
    Harness h;
    auto app = h.Make("", 60.0);
    ASSERT_TRUE(app->Boot());
    int frames = 0;
    while (!app->QuitRequested()) {
        app->RunFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 3601);  // frame 1 at 0, then 60 s of 1/60 s steps
    // Adding 1/60 up 3600 times gathers rounding error, which could end the run off 60 or cost
    // another frame.
    EXPECT_DOUBLE_EQ(app->Time().time, 60.0);
    app->Shutdown();
}

TEST(AppBoot, MissingStartSceneAndBadScriptFailClearly) {
    log::Capture capture;
    Harness h;
    auto app = h.Make("at soon tap Space\n", 1);
    EXPECT_EQ(app->Run(), 1);
    EXPECT_NE(capture.Messages().back().find("line 1: expected at <seconds>"), std::string::npos);

    // This app has no scenes registered by the harness, so the name cannot be found.
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = h.dir.Path().string();
    o.scene = "Nowhere";
    App other(o);
    EXPECT_EQ(other.Run(), 1);
    EXPECT_TRUE(
        capture.Contains(log::Level::Error, "No scene named 'Nowhere' (see --list-scenes)"));
}

TEST(CommandLine, OptionsAndErrors) {
    int code = -1;
    // A remix argument must name an archive that is there.
    test::TempDir dir;
    // The end record of a zip with no entries: a 4-byte signature and 18 zero bytes.
    const std::string song =
        dir.Write("song.riq", std::string("PK\x05\x06", 4) + std::string(18, '\0')).string();
    const char* ok[] = {"lumo",    "--headless",      "--virtual-time", "--seconds",
                        "3",       "--screenshot-at", "1.5:a.png",      "--screenshot-at",
                        "2:b.png", song.c_str()};
    auto o = ParseCommandLine(10, ok, &code);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless && o->virtualTime);
    EXPECT_DOUBLE_EQ(o->seconds, 3);
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(o->screenshots[0].at, 1.5);
    EXPECT_EQ(o->screenshots[1].path, "b.png");
    EXPECT_EQ(o->arguments.back(), song);

    const char* badShot[] = {"lumo", "--screenshot-at", "a.png"};
    EXPECT_FALSE(ParseCommandLine(3, badShot, &code));
    EXPECT_EQ(code, 2);
    const char* badEngine[] = {"lumo", "--engine", "fast"};
    EXPECT_FALSE(ParseCommandLine(3, badEngine, &code));
    EXPECT_NE(code, 0);
}

}  // namespace
}  // namespace lumo
