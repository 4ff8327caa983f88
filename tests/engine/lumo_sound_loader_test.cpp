// The custom sound loader: a path from outside is used only when it names a readable regular
// file; decoding happens off the frame; a broken file is refused with a message.

#include "engine/lumo_sound_loader.h"
#include "engine/lumo_sound.h"
#include "engine_test_util.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace lumo {
namespace {

using enginetest::EngineApp;

// Each test gets its own booted app. The fatal assertion in SetUp keeps the test body from running
// when the boot fails.
struct LumoSoundLoaderThreaded : ::testing::Test {
    EngineApp env;
    void SetUp() override { ASSERT_TRUE(env.Boot()); }

    // By the time this returns, the path checks have run and logged any refusal, while a decode
    // may still be going on.
    SceneObject* Start(const std::string& path) {
        SceneObject* o = env.app->Scenes().ActiveScene()->CreateObject("Custom");
        o->AddComponent<LumoSoundLoader>(path);
        env.Frame();  // Start runs before the first update
        return o;
    }
    // Frames until the object has a sound or `frames` frames have passed.
    LumoSound* WaitForSound(SceneObject* o, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (LumoSound* s = o->GetComponent<LumoSound>()) return s;
            env.Frame();
            // The decode runs beside the frames and needs real time, which quick frames alone may
            // not give it. At 1 ms or more a turn, 600 frames allow at least 0.6 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The last env.Frame() may have attached the sound after the loop's final check, so look
        // once more.
        return o->GetComponent<LumoSound>();
    }
};

TEST_F(LumoSoundLoaderThreaded, RefusesPathsThatAreNotReadableFiles) {
    struct Row {
        std::string path;
        std::string message;
    };
    const std::string missing = (env.dir / "missing.wav").string();
    const std::string folder = env.dir.Path().string();
    for (const Row& row : {Row{missing, "Custom audio file does not exist: " + missing},
                           Row{"", "Custom audio file does not exist: "},
                           Row{folder, "Custom audio file is not a regular file: " + folder}}) {
        // Made afresh for each row and before Start, because the refusal is logged during Start's
        // frame and an earlier row's message must not count.
        log::Capture capture;
        SceneObject* o = Start(row.path);
        EXPECT_TRUE(capture.Contains(log::Level::Error, row.message)) << row.path;
        EXPECT_EQ(WaitForSound(o, 5), nullptr);
    }
}

TEST_F(LumoSoundLoaderThreaded, ABrokenFileIsReportedAndNothingIsAttached) {
    log::Capture capture;
    // The path names a regular file, so the refusal has to come from the decoder and not from the
    // path checks.
    const auto path = env.dir.Write("broken.wav", "RIFF....WAVEnot really").string();
    SceneObject* o = Start(path);
    // A null result means all 200 frames went by, which also gives the decoder time to fail before
    // the log is read.
    EXPECT_EQ(WaitForSound(o, 200), nullptr);
    EXPECT_TRUE(enginetest::Logged(capture, log::Level::Error,
                                   "Custom audio file could not be loaded: " + path));
}

TEST_F(LumoSoundLoaderThreaded, AttachesASoundNamedByItsUrl) {
    const auto click = files::AssetPath("audio/dev/click.wav");
    ASSERT_TRUE(std::filesystem::exists(click)) << click;
    SceneObject* o = Start(click.string());
    LumoSound* sound = WaitForSound(o);
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->id, LumoSound::INVALID_ID);
    ASSERT_NE(sound->audioClip, nullptr);
    EXPECT_EQ(sound->audioClip->Name(), "file:///" + click.string());
    sound->Play();
    env.Frame();
    env.Frame();
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(LumoSoundLoaderThreaded, DestroyedWhileLoadingLeavesNothingBehind) {
    const auto click = files::AssetPath("audio/dev/click.wav");
    SceneObject* o = Start(click.string());
    // Only one frame has passed, so the decode may still be running; the frames below let a late
    // result arrive with its object gone.
    o->Destroy();
    for (int i = 0; i < 20; ++i)
        env.Frame();
    EXPECT_EQ(env.app->Scenes().FindObject("Custom"), nullptr);
}

}  // namespace
}  // namespace lumo
