// The engine facade: creation, key and action sets, callbacks, device flags, late step, focus.

#include "engine/lumo_studio.h"
#include "engine/ls_dll.h"
#include "engine/ls_portable.h"
#include "engine_test_util.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace lumo {
namespace {

using enginetest::EngineApp;
using enginetest::FakeLib;

// Two keys lead to Primary, so an action may come from more than one key. Code 99 is left out on
// purpose of these entries and serves below as an unmapped key.
const ActionMapPtr kMap = std::make_shared<const ActionMap>(ActionMap{
    {32, Action::Primary}, {13, Action::Primary}, {27, Action::Quit}, {195, Action::Confirm}});

// Boots a headless app with the engine on the portable back end and input reset.
struct Facade : ::testing::Test {
    EngineApp env;
    void SetUp() override {
        ASSERT_TRUE(env.Boot());
        ASSERT_NE(LumoStudio::instance, nullptr);
    }
};

TEST_F(Facade, CreatedBeforeTheFirstSceneOnThePortableBackEnd) {
    EXPECT_EQ(LumoStudio::implementation, LSImplementation::Portable);
    EXPECT_TRUE(LumoStudio::audioOkay);
    SceneObject* object = env.app->Scenes().FindObject("LumoStudio");
    ASSERT_NE(object, nullptr);
    // The engine's object has to outlive scene loads, because the static facade goes on pointing
    // at its component.
    EXPECT_TRUE(object->GetScene()->IsPersistent());
    EXPECT_EQ(object->GetComponent<LumoStudio>(), LumoStudio::instance);
    EXPECT_NE(env.app->Scenes().FindObject("LSPortable"), nullptr);
    // The scene-data limiter values reached the library.
    EXPECT_EQ(LumoStudio::tslib->getlimiterthreshold(), LumoStudio::instance->limiterThreshold);
    EXPECT_EQ(LumoStudio::tslib->getlimiterrelease(), LumoStudio::instance->limiterRelease);
    // True is the answer of a working library; a failing one makes the facade return false.
    EXPECT_TRUE(LumoStudio::PauseAudio());
}

TEST_F(Facade, ASecondEngineObjectRemovesItself) {
    log::Capture capture;
    LumoStudio* first = LumoStudio::instance;
    SceneObject* second = LumoStudio::InstantiateTemplate(*env.app);
    EXPECT_TRUE(
        capture.Contains(log::Level::Error, "Only one instance of LumoStudio should be created"));
    // The error is logged at once, but the component is gone only after a frame has run.
    env.Frame();
    EXPECT_EQ(second->GetComponent<LumoStudio>(), nullptr);
    // The duplicate's removal must leave the shared statics alone, or the first engine would lose
    // its instance pointer and library.
    EXPECT_EQ(LumoStudio::instance, first);
    EXPECT_NE(LumoStudio::tslib, nullptr);
}

TEST_F(Facade, EmptyMapStillFillsKeySetsAndCallsKeyCallbacks) {
    int keyCalls = 0;
    int actionCalls = 0;
    LumoStudio::SetButtonDownCallback([&] { ++keyCalls; }, 32, nullptr);
    LumoStudio::SetActionDownCallback([&] { ++actionCalls; }, Action::Primary, nullptr);
    LumoStudio::OnButtonDown(32);
    LumoStudio::FrameStep();
    EXPECT_EQ(keyCalls, 1);
    EXPECT_EQ(actionCalls, 0);
    EXPECT_TRUE(LumoStudio::GetKeyDown(32));
    EXPECT_FALSE(LumoStudio::GetActionDown(Action::Primary));
    // The key is down, yet this is false: with no map the press leads to no action, and an
    // unmapped key does not count here.
    EXPECT_FALSE(LumoStudio::AnyKeyDown());
}

TEST_F(Facade, KeyCallbackRunsBeforeActionCallback) {
    std::vector<std::string> order;
    LumoStudio::SetActionMap(kMap);
    LumoStudio::SetButtonDownCallback([&] { order.push_back("key down"); }, 32, nullptr);
    LumoStudio::SetActionDownCallback([&] { order.push_back("action down"); }, Action::Primary,
                                      nullptr);
    LumoStudio::SetButtonUpCallback([&] { order.push_back("key up"); }, 32, nullptr);
    LumoStudio::SetActionUpCallback([&] { order.push_back("action up"); }, Action::Primary,
                                    nullptr);
    LumoStudio::OnButtonDown(32);
    LumoStudio::OnButtonUp(32);
    // No FrameStep is needed, since the callbacks run inside OnButtonDown and OnButtonUp. Only the
    // sets that the Get functions read wait for the frame step.
    EXPECT_EQ(order, (std::vector<std::string>{"key down", "action down", "key up", "action up"}));
}

TEST_F(Facade, DownAndUpBetweenFramesAreInBothSetsForOneFrame) {
    LumoStudio::SetActionMap(kMap);
    LumoStudio::OnButtonDown(13);
    // The release does not cancel the press. Both are kept until the next FrameStep, so a tap
    // shorter than a frame is still seen.
    LumoStudio::OnButtonUp(13);
    LumoStudio::OnButtonDown(99);  // unmapped
    LumoStudio::FrameStep();
    EXPECT_TRUE(LumoStudio::GetKeyDown(13));
    EXPECT_TRUE(LumoStudio::GetKeyUp(13));
    EXPECT_TRUE(LumoStudio::GetActionDown(Action::Primary));
    EXPECT_TRUE(LumoStudio::GetActionUp(Action::Primary));
    EXPECT_TRUE(LumoStudio::GetKeyDown(99));
    EXPECT_TRUE(LumoStudio::AnyKeyDown());
    // A step with no new events empties the sets, so a press is reported for exactly one step.
    LumoStudio::FrameStep();
    EXPECT_FALSE(LumoStudio::GetKeyDown(13));
    EXPECT_FALSE(LumoStudio::GetActionUp(Action::Primary));
    EXPECT_FALSE(LumoStudio::AnyKeyDown());
}

TEST_F(Facade, TheFrameStepReadsPlatformKeysThroughThePortableBackEnd) {
    LumoStudio::SetActionMap(kMap);
    int presses = 0;
    LumoStudio::SetActionDownCallback([&] { ++presses; }, Action::Primary, nullptr);
    env.app->Input().Press(KeyCode::Space);  // as a device would, before the frame's updates
    // The test never calls OnButtonDown itself: the step's library tick finds the pressed key and
    // reports it to the facade.
    LumoStudio::FrameStep();
    EXPECT_EQ(presses, 1);
    // Already true in the same step, so the tick must come before the sets are filled; the other
    // way round, the press would show up a step late.
    EXPECT_TRUE(LumoStudio::GetActionDown(Action::Primary));
}

TEST_F(Facade, DeviceFlagsFollowTheLastButtonDown) {
    struct Row {
        uint32_t code;
        bool controller;
        bool mouse;
    };
    // Codes 192 to 223 count as controller, tried at both ends and one step outside, and 1 and 2
    // count as mouse. The rows run in sequence without a reset, so going from 195 to 1 also shows
    // that a mouse press clears the controller flag, and 32 that a key clears both.
    for (Row row : {Row{195, true, false}, Row{1, false, true}, Row{32, false, false},
                    Row{2, false, true}, Row{192, true, false}, Row{223, true, false},
                    Row{224, false, false}, Row{191, false, false}}) {
        LumoStudio::OnButtonDown(row.code);
        EXPECT_EQ(LumoStudio::controller, row.controller) << row.code;
        EXPECT_EQ(LumoStudio::mouse, row.mouse) << row.code;
        // If releases counted, 195 would set the controller flag and 1 the mouse flag, so these
        // two would spoil the row for key 32.
        LumoStudio::OnButtonUp(195);  // ups change neither
        LumoStudio::OnButtonUp(1);
        EXPECT_EQ(LumoStudio::controller, row.controller) << row.code;
        EXPECT_EQ(LumoStudio::mouse, row.mouse) << row.code;
    }
}

TEST_F(Facade, RegisteringAgainReplacesTheCallback) {
    int first = 0;
    int second = 0;
    LumoStudio::SetButtonDownCallback([&] { ++first; }, 27, nullptr);
    // There is one slot for each key, so the second registration takes the place of the first
    // instead of adding to it.
    LumoStudio::SetButtonDownCallback([&] { ++second; }, 27, nullptr);
    LumoStudio::OnButtonDown(27);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Needs no behaviour: it only gives the callbacks a component whose lifetime they can be tied to.
class Owner : public Component {};

TEST_F(Facade, CallbacksOfADestroyedOwnerAreSkipped) {
    LumoStudio::SetActionMap(kMap);
    env.app->Scenes().Register("Owned",
                               [](Scene& s) { s.CreateObject("owner")->AddComponent<Owner>(); });
    env.app->Scenes().LoadScene("Owned");
    // The scene change takes effect during a frame, so the owner can be found only after this.
    env.Frame();
    Owner* owner = env.app->Scenes().FindComponent<Owner>();
    ASSERT_NE(owner, nullptr);
    int calls = 0;
    LumoStudio::SetActionDownCallback([&] { ++calls; }, Action::Primary, owner);
    LumoStudio::SetButtonDownCallback([&] { ++calls; }, 32, owner);
    LumoStudio::OnButtonDown(32);
    // One press of 32 reaches both registrations: the key's own callback and, through the map, the
    // one for Primary.
    EXPECT_EQ(calls, 2);
    env.app->Scenes().LoadScene("Empty");  // the owner's scene goes
    env.Frame();
    ASSERT_EQ(env.app->Scenes().FindComponent<Owner>(), nullptr);
    LumoStudio::OnButtonDown(32);
    // Both callbacks are still registered but their owner is gone, so the press must leave the
    // count at 2.
    EXPECT_EQ(calls, 2);
    // A new registration for the action works, and the dead one does not come back.
    int fresh = 0;
    // A null owner ties the callback to no component, so it is not dropped with a scene.
    LumoStudio::SetActionDownCallback([&] { ++fresh; }, Action::Primary, nullptr);
    LumoStudio::OnButtonDown(32);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(calls, 2);
}

TEST_F(Facade, VolumeWrittenBeforeTheEngineIsAppliedAtCreation) {
    // The engine's state is static, so the fixture's app has to give it up before a second app can
    // create its own.
    env.app->Shutdown();
    EXPECT_EQ(LumoStudio::instance, nullptr);
    EXPECT_EQ(LumoStudio::tslib, nullptr);
    LumoStudio::SetVolume(0.3f);  // no engine: only stored
    EXPECT_EQ(LumoStudio::settings.volume, 0.3f);
    EXPECT_EQ(LumoStudio::Volume(), 0.3f);

    // Declared before the app so that the directory outlives it.
    test::TempDir dir;
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = dir.Path().string();
    App app(o);
    app.Scenes().Register("Empty", [](Scene&) {});
    app.SetFirstScene("Empty");
    // Both hooks belong to the same phase, so their order of registration matters: the back end
    // has to be chosen before BeforeSceneLoad creates the engine with it.
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene,
                      [](App&) { LumoStudio::implementation = LSImplementation::Portable; });
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, &LumoStudio::BeforeSceneLoad);
    ASSERT_TRUE(app.Boot());
    // The stored 0.3 has reached the mixer without another SetVolume call, so creation applied it.
    // The 0.8 below goes straight through because the engine now exists.
    EXPECT_FLOAT_EQ(app.Audio().MasterVolume(), 0.3f);
    EXPECT_FLOAT_EQ(LumoStudio::Volume(), 0.3f);
    LumoStudio::SetVolume(0.8f);
    EXPECT_FLOAT_EQ(app.Audio().MasterVolume(), 0.8f);
    app.Shutdown();
}

TEST_F(Facade, FailedInitLogsTheSettingsAsIndentedJson) {
    log::Capture capture;
    // The quotes in the id check that the logged JSON escapes them.
    LumoStudio::settings.windowsSettings.deviceId = "dev \"1\"";
    LumoStudio::InitAudio();  // the portable back end is initialised already
    EXPECT_FALSE(LumoStudio::audioOkay);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Failed to init audio [engine=Portable]"));
    // Each level is indented by four spaces. The tripled backslashes in the last value are C++
    // escaping: the log holds one backslash before each quote.
    const std::string expected =
        "{\n"
        "    \"volume\": 1,\n"
        "    \"portableSettings\": {\n"
        "        \"dspBufferSize\": 0\n"
        "    },\n"
        "    \"windowsSettings\": {\n"
        "        \"frequency\": 0,\n"
        "        \"exclusive\": false,\n"
        "        \"exclusiveBufferMs\": 0,\n"
        "        \"sharedBufferMs\": 0,\n"
        "        \"extraMs\": 0,\n"
        "        \"useSleep\": false,\n"
        "        \"useMmcss\": false,\n"
        "        \"deviceId\": \"dev \\\"1\\\"\"\n"
        "    }\n"
        "}";
    EXPECT_TRUE(capture.Contains(log::Level::Info, expected));
    // Initialising a second time failed above, but reinitialising works on a running back end and
    // sets audioOkay again.
    LumoStudio::ReinitAudio();
    EXPECT_TRUE(LumoStudio::audioOkay);
    EXPECT_FALSE(capture.Contains("Failed to reinit audio"));
}

// Swaps in a recording library under the live engine object.
struct WithFake : Facade {
    // Points into LumoStudio::tslib without owning it, so it must not be used once that library is
    // replaced.
    FakeLib* fake = nullptr;
    std::unique_ptr<ILSLib> saved;
    void SetUp() override {
        // The engine has to be created first, on its real library; only then is there something to
        // save and swap.
        Facade::SetUp();
        auto lib = std::make_unique<FakeLib>();
        fake = lib.get();
        saved = std::move(LumoStudio::tslib);
        LumoStudio::tslib = std::move(lib);
    }
    void TearDown() override { LumoStudio::tslib = std::move(saved); }
};

TEST_F(WithFake, LateStepWritesOnlyValuesTheLibraryDoesNotHold) {
    LumoStudio& engine = *LumoStudio::instance;
    // The recording library starts with the engine's five values, so the first LateUpdate finds no
    // difference and makes no call.
    fake->limiterThreshold = engine.limiterThreshold;
    fake->limiterRelease = engine.limiterRelease;
    fake->duckVolume = engine.duckVolume;
    fake->duckHold = engine.duckHold;
    fake->duckRelease = engine.duckRelease;
    // Called directly and not through a frame, so no tick gets into the recorded calls.
    engine.LateUpdate();
    EXPECT_TRUE(fake->calls.empty());
    engine.duckHold = 75;  // scene data or animation changed it
    engine.limiterThreshold = -2;
    engine.LateUpdate();
    // The calls follow the order of the late step, limiter before duck, and not the order in which
    // the fields were changed.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"setlimiterthreshold", "setduckhold"}));
    EXPECT_EQ(fake->duckHold, 75.0f);
    fake->calls.clear();
    // The library now holds the new values, so a further step is silent. Without that comparison,
    // every frame would send every setting again.
    engine.LateUpdate();
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(WithFake, FocusAndOverlayBothDecideInputFocus) {
    LumoStudio& engine = *LumoStudio::instance;
    engine.OnApplicationFocus(true);
    EXPECT_TRUE(fake->focus);
    // The library has input focus only while the application has focus and no overlay is open, so
    // opening one takes it away.
    LumoStudio::OnOverlayChange(true);
    EXPECT_FALSE(fake->focus);
    engine.OnApplicationFocus(false);
    // Closing the overlay must not hand focus back, since the application lost its own in the
    // meantime. It returns only with the next call.
    LumoStudio::OnOverlayChange(false);
    EXPECT_FALSE(fake->focus);
    engine.OnApplicationFocus(true);
    EXPECT_TRUE(fake->focus);
}

// A library whose calls fail with errors, as one that cannot be used does.
class FailingLib : public FakeLib {
public:
    void tick() override { throw LSLibraryError("the library is gone"); }
    double getclock() override { throw LSLibraryError("the library is gone"); }
    // Throws a plain std::runtime_error where the others throw LSLibraryError, so the facade has
    // to catch more than its own error type.
    bool pauseaudio() override { throw std::runtime_error("device lost"); }
    bool InitAudio(LSSettings&) override { throw LSLibraryError("Invalid DLL version 0.5"); }
};

TEST_F(WithFake, AFailingLibraryCallAnswersItsFallbackAndIsReportedOnce) {
    // The assignment destroys the recording library, so the pointer to it is cleared next. The
    // real one stays in saved for TearDown.
    LumoStudio::tslib = std::make_unique<FailingLib>();
    fake = nullptr;
    log::Capture capture;
    for (int frame = 0; frame < 3; ++frame)
        LumoStudio::FrameStep();
    EXPECT_EQ(LumoStudio::Clock(), 0.0);
    EXPECT_FALSE(LumoStudio::PauseAudio());
    EXPECT_FALSE(LumoStudio::PauseAudio());
    LumoStudio::InitAudio();
    EXPECT_FALSE(LumoStudio::audioOkay);
    struct Case {
        const char* what;
        int times;
    };
    // The first text is thrown by three ticks and by getclock, four times in all, yet must be
    // logged once: a repeated message is dropped even when another call raises it. PauseAudio
    // likewise fails twice and is reported once.
    for (const Case& c : {Case{"the library is gone", 1}, Case{"device lost", 1},
                          Case{"Invalid DLL version 0.5", 1}, Case{"Failed to init audio", 1}}) {
        int seen = 0;
        for (const log::Record& r : capture.Records()) {
            if (r.level == log::Level::Error && r.message.find(c.what) != std::string::npos) ++seen;
        }
        EXPECT_EQ(seen, c.times) << c.what;
    }
}

TEST_F(WithFake, FrameStepTicksTheLibraryFirst) {
    LumoStudio::FrameStep();
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"tick"}));
}

// The native library does not exist on this machine: the Default engine resolves to Windows,
// the first library call fails, creation stops, and the next scene load finds audio broken.
TEST(LumoStudioNative, DefaultBecomesWindowsAndAMissingLibraryBreaksAudio) {
    // Looks beside the running test program, whose path Linux gives through /proc/self/exe. If the
    // library is there, loading could succeed and the checks below would not apply.
    if (std::filesystem::exists(std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                LSDLL::LibraryFileName())) {
        GTEST_SKIP() << "the native library is built here";
    }
    // Has to exist before the app boots, because the failure is logged during creation.
    log::Capture capture;
    EngineApp env("default");
    // The boot still succeeds: a missing audio library must not keep the app from starting.
    ASSERT_TRUE(env.Boot());
    EXPECT_EQ(LumoStudio::implementation, LSImplementation::Windows);
    EXPECT_FALSE(LumoStudio::audioOkay);
    // The library object exists although its calls fail, so code must ask audioOkay, not the
    // pointer, whether sound works.
    EXPECT_NE(LumoStudio::tslib, nullptr);
    EXPECT_FALSE(LumoStudio::PauseAudio());
    // Why, with the file that was looked for.
    EXPECT_TRUE(enginetest::Logged(capture, log::Level::Error,
                                   "The audio engine failed [engine=Windows]: Native "
                                   "audio library unavailable: looked for "));
    EXPECT_TRUE(enginetest::Logged(capture, log::Level::Error, "libLumoStudio.so"));
    // The facade answers defaults rather than failing across the frame loop.
    LumoStudio::StartClock();
    // StartClock had no effect, so the clock stays at its fallback of 0 and is not reported as
    // running.
    EXPECT_EQ(LumoStudio::Clock(), 0.0);
    EXPECT_FALSE(LumoStudio::ClockRunning());
    // Whole frames run on the broken library as well; an error that escaped the facade would end
    // the test here.
    env.Frame();
    env.Frame();
}

TEST(LumoStudioNative, InvalidImplementationFallsBackToPortable) {
    log::Capture capture;
    test::TempDir dir;
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = dir.Path().string();
    App app(o);
    app.Scenes().Register("Empty", [](Scene&) {});
    app.SetFirstScene("Empty");
    // Sets a value that names no back end, and does so before the next hook reads it to create the
    // library.
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene,
                      [](App&) { LumoStudio::implementation = static_cast<LSImplementation>(7); });
    app.AddLaunchHook(LaunchPhase::BeforeFirstScene, &LumoStudio::BeforeSceneLoad);
    ASSERT_TRUE(app.Boot());
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Invalid implementation: 7"));
    // The bad value is logged as an error, but the fallback is a full one: audio works afterwards.
    EXPECT_TRUE(LumoStudio::audioOkay);
    // The cast gives null for any other back end, so this proves which one was created and not
    // just that there is one.
    EXPECT_NE(dynamic_cast<LSPortable*>(LumoStudio::tslib.get()), nullptr);
    app.Shutdown();
}

}  // namespace
}  // namespace lumo
