#pragma once
// The sea remix scene as the game builds it, in a headless virtual-time app whose audio clock
// the test sets, opened on a remix archive; and the entities of a remix document as JSON.

#include "remix/dozeder_adadovi_custom_script.h"
#include "remix/remix_fixtures.h"
#include "remix/remix_scenes.h"
#include "remix/riq_loader.h"
#include "stages/dozeder_adadovi/stage_test_util.h"
#include "support/test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumo::seatest {

struct SeaRemix {
    datest::StageApp t;
    RiqLoader* loader = nullptr;
    DozederAdadoviCustomScript* script = nullptr;

    // `before` sees the script after the scene is built and before the loader begins it.
    explicit SeaRemix(const std::string& path,
                      const std::function<void(DozederAdadoviCustomScript&)>& before = {}) {
        log::SetTerminal(false);
        JudgementScript::ResetRunState();
        RiqLoader::path = path;
        t.Boot();
        {
            auto batch = t.app->Scenes().BeginBatch();
            BuildDozederAdadoviCustom(t.Active());
        }
        loader = t.Active().FindComponent<RiqLoader>(true);
        script = t.Active().FindComponent<DozederAdadoviCustomScript>(true);
        if (before) before(*script);
        t.Frame();  // the loader decodes the song and begins the remix
        t.Frame();  // the music clock starts the audio clock
    }
    ~SeaRemix() {
        RiqLoader::path.clear();
        JudgementScript::ResetRunState();
        log::SetTerminal(true);
    }
    // Frames with the clock moving in small steps until the music reaches a beat.
    void RunTo(double beat) {
        for (int guard = 0; script->jukebox->CurrentBeat() < beat && guard < 100000; ++guard) {
            const double gap = (beat - script->jukebox->CurrentBeat()) * 60 / datest::kBpm;
            t.lib->clock = t.lib->clock.load() + std::min(0.05, std::max(gap, 1e-4));
            t.Frame();
        }
    }
    // Runs up to the beat and presses there; the reactions follow in the next frames.
    void Press(double beat) {
        RunTo(beat);
        script->OnButtonDown(beat * 60 / datest::kBpm);
        t.Frame();
        t.Frame();
    }
    int32_t Count(Judgement j) const { return script->Judgements().at(j); }
    std::set<double> BeatsOf(LumoSound* sound) const {
        std::set<double> beats;
        for (const auto& s : t.lib->SchedulesOf(sound->id))
            beats.insert(std::round(s.seconds * datest::kBpm / 60 * 1e4) / 1e4);
        return beats;
    }
    bool CameraOn() const {
        auto* camera = script->cameraScript->Object()->GetComponent<lumo::Camera>();
        return camera != nullptr && camera->Enabled();
    }
};

class DozederAdadoviCustomTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(test::ThemeSong()))
            GTEST_SKIP() << "the freedesktop sound theme is not installed (install-deps.sh)";
        song = test::ReadBytes(test::ThemeSong());
    }
    std::string Archive(const std::string& entities, bool withSong = true) {
        const auto path = dir / ("remix" + std::to_string(++count) + ".riq");
        const std::string document =
            R"({"bpm": 120, "musicVolume": 100, "entities": [)" + entities + "]}";
        std::vector<std::pair<std::string, std::string>> entries = {{"remix.json", document}};
        if (withSong) entries.emplace_back("song.ogg", song);
        EXPECT_TRUE(test::LibzipArchive(path, entries));
        return path.string();
    }
    test::TempDir dir;
    std::string song;
    int count = 0;
};

inline std::string Bop(float beat, bool kiss = false) {
    return fmt::format(
        R"({{"beat": {0}, "dataModel": "dozederAdadovi/bop", "dynamicData": {{"toggle": {1}}}}})",
        beat, kiss);
}
inline std::string Triple(float beat, bool pop = false) {
    return fmt::format(
        R"({{"beat": {0}, "dataModel": "dozederAdadovi/triple bop", "dynamicData": {{"toggle": {1}}}}})",
        beat, pop);
}
inline std::string Character(float beat, const char* who) {
    return fmt::format(
        R"({{"beat": {0}, "dataModel": "dozederAdadovi/set character", "dynamicData": {{"text1": "{1}"}}}})",
        beat, who);
}
inline std::string Inputs(float beat, bool open) {
    return fmt::format(
        R"({{"beat": {0}, "dataModel": "gameManager/toggle inputs", "dynamicData": {{"toggle": {1}}}}})",
        beat, open);
}

}  // namespace lumo::seatest
