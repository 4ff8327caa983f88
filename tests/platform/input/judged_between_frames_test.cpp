// A press the native engine judged on its input thread, between frames, replays headless to the
// judgement it got: the recording times it just before its judged second, so the replay's miss
// timer has not yet passed that second when the press arrives, even where the frame that read
// the press came after a target's miss.
#include "engine/engine.h"
#include "engine/engine_test_util.h"
#include "platform/app/app.h"
#include "platform/files/files.h"
#include "platform/input/input_recorder.h"
#include "platform/input/recorder_test_util.h"
#include "scenes/register_game.h"
#include "scenes/settings/settings_script.h"
#include "support/test_support.h"
#include "timing/beat_queue.h"
#include "timing/judge.h"
#include "timing/jukebox_script.h"
#include "timing/misser.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lumo {
namespace {

// 120 bpm, beat 8 at 4 s; the Almost window (0.18 s) lets beat 8 go at 4.18 s.
const std::vector<float> kTargets = {8, 8.5, 9};
constexpr double kMiss = 4.0 + static_cast<double>(0.18f);

struct Outcome {
    std::vector<std::pair<float, Judgement>> presses;  // target, judgement
    std::vector<float> missed;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    for (const auto& [target, judgement] : o.presses)
        out << "press " << target << " " << static_cast<int>(judgement) << "; ";
    for (float m : o.missed)
        out << "miss " << m << "; ";
    return out;
}

// What the stages do: overdue targets go on the miss timer and before each press is judged.
class Stage : public Component {
public:
    Stage(JukeboxScript* jukebox, Judge* judge, Misser* misser)
        : jukebox(jukebox), judge(judge), misser(misser) {}
    void Start() override {
        misser->SetCallback([this](double second) { Misses(second); });
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
        LumoStudio::SetActionDownCallback([this] { Press(); }, Action::Primary, this);
        jukebox->Play();
    }
    void OnDisable() override { misser->ClearCallback(); }
    void Misses(double second) {
        judge->HandleMisses(queue, second, [this](float target) {
            std::lock_guard lock(mutex);
            outcome.missed.push_back(target);
        });
    }
    void Press() {
        const double second = jukebox->PressSecond();
        Misses(second);
        const Judge::Result r = judge->JudgeInput(queue, second);
        std::lock_guard lock(mutex);
        outcome.presses.emplace_back(r.target, r.judgement);
    }
    JukeboxScript* jukebox;
    Judge* judge;
    Misser* misser;
    BeatQueue queue{kTargets};
    std::mutex mutex;
    Outcome outcome;
};

// What the native engine judged: each press at its second, after the misses up to it only.
Outcome Native(const std::vector<double>& judged, double end) {
    JukeboxScript clock(JukeboxScript::Data{nullptr, 120, 0, JukeboxScript::kNotSet, true});
    Judge judge(Judge::Data{&clock});
    BeatQueue queue(kTargets);
    Outcome o;
    auto misses = [&](double s) {
        judge.HandleMisses(queue, s, [&](float t) { o.missed.push_back(t); });
    };
    for (double s : judged) {
        misses(s);
        const Judge::Result r = judge.JudgeInput(queue, s);
        o.presses.emplace_back(r.target, r.judgement);
    }
    misses(end);
    return o;
}

// Beat b is music second b / 2, and frame time is music second: the lines read as the music.
class MusicFrames : public BeatClockSource {
public:
    std::optional<double> FrameTimeOfBeat(double beat, double offset) const override {
        return beat * 0.5 + offset;
    }
    double SecondsPerBeat() const override { return 0.5; }
};

struct NativePress {
    KeyCode key;
    double judged;  // the music second the input thread judged it at
};

// Records one frame at `frameSecond` reading every press, each judged on another thread
// before the frame; `withClock` false hands the judgements over without the clock's reading.
std::string Recording(const std::vector<NativePress>& presses, double frameSecond, bool withClock) {
    test::TempDir dir;
    const auto file = dir / "rec.txt";
    InputRecorder recorder;
    std::string error;
    EXPECT_TRUE(recorder.Open(file, &error)) << error;
    recorder.SetJudgedElsewhere(true);
    MusicFrames music;
    recorder.SetBeatClock(&music);
    InputState input;
    auto frame = [&](double now) { test::RecordWholeFrame(recorder, input, 0, now); };
    frame(1.0);
    for (const NativePress& p : presses) {
        recorder.NoteJudgedElsewhere(p.key, 1000u, p.judged, withClock ? &music : nullptr,
                                     p.judged);
        input.Press(p.key, 1000u);
    }
    frame(frameSecond);
    for (const NativePress& p : presses)
        input.Release(p.key);
    frame(frameSecond + 0.05);
    EXPECT_TRUE(recorder.Close());
    return files::ReadFile(file).value_or("");
}

Outcome Replay(const std::string& script, double end) {
    test::TempDir dir;
    AppOptions o = enginetest::ScriptedRunOptions(dir, script);
    App app(o);
    RegisterEngineStartup(app);
    Stage* stage = nullptr;
    app.Scenes().Register("Stage", [&](Scene& s) {
        SceneObject* obj = s.CreateObject("Conductor");
        auto* jukebox = obj->AddComponent<JukeboxScript>(
            JukeboxScript::Data{nullptr, 120, 0, JukeboxScript::kNotSet, true});
        auto* judge = obj->AddComponent<Judge>(Judge::Data{jukebox});
        auto* misser = obj->AddComponent<Misser>(Misser::Data{jukebox});
        stage = obj->AddComponent<Stage>(jukebox, judge, misser);
    });
    app.SetFirstScene("Stage");
    EXPECT_TRUE(app.Boot());
    while (app.Time().time < end)
        app.RunFrame();
    Outcome outcome;
    {
        std::lock_guard lock(stage->mutex);
        outcome = stage->outcome;
    }
    app.Shutdown();
    LumoStudio::ResetInput();
    return outcome;
}

struct Case {
    const char* name;
    std::vector<NativePress> presses;
    double frame;  // the music second of the frame that read them
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class JudgedBetweenFrames : public ::testing::TestWithParam<Case> {};

TEST_P(JudgedBetweenFrames, ThreadedMissTimerMeetsThePressAsOnTheNativeEngine) {
    const Case& c = GetParam();
    constexpr double kEnd = 6;
    std::vector<double> seconds;
    for (const NativePress& p : c.presses)
        seconds.push_back(p.judged);
    const std::string script = Recording(c.presses, c.frame, true);
    EXPECT_EQ(Replay(script, kEnd), Native(seconds, kEnd)) << script;
}

INSTANTIATE_TEST_SUITE_P(
    AroundAMiss, JudgedBetweenFrames,
    ::testing::Values(Case{"JustBeforeTheMiss", {{KeyCode::Space, kMiss - 0.001}}, kMiss + 0.01},
                      Case{"ExactlyAtTheMiss", {{KeyCode::Space, kMiss}}, kMiss + 0.01},
                      Case{"JustAfterTheMiss", {{KeyCode::Space, kMiss + 0.001}}, kMiss + 0.01},
                      // Judged after its frame had read it: the frame's time stands.
                      Case{"AfterItsFrame", {{KeyCode::Space, kMiss - 0.001}}, kMiss - 0.004},
                      Case{"TwoInOneFrame",
                           {{KeyCode::Space, kMiss - 0.002}, {KeyCode::Return, kMiss + 0.004}},
                           kMiss + 0.012}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Delivered at its frame instead, the press finds its target already missed.
TEST(JudgedAtTheFrame, ThePressLosesATargetMissedBeforeTheFrame) {
    const std::vector<NativePress> presses = {{KeyCode::Space, kMiss - 0.001}};
    const Outcome replayed = Replay(Recording(presses, kMiss + 0.01, false), 6);
    ASSERT_FALSE(replayed.missed.empty());
    EXPECT_EQ(replayed.missed.front(), 8.0f);
    EXPECT_NE(replayed, Native({kMiss - 0.001}, 6));
}

}  // namespace
}  // namespace lumo
