/*
 * Runs a metronome at 120 bpm and judges Primary presses against eight target beats, as a check of
 * the timing classes working together. BuildTimingCheck() adds the jukebox, scheduler, executor,
 * judge and misser to one object and passes them to a script. A press is judged at once in
 * OnPrimary(), and React() moves its display part to the main thread; targets that go by without a
 * press reach OnMiss() through the misser's callback. Judgements go into atomic counters, which
 * OnGui() shows and Summary() logs.
 */
#include "scenes/dev/timing_check_scene.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "timing/timing.h"

#include <array>
#include <atomic>
#include <cmath>
#include <memory>

namespace lumo {

namespace {

constexpr float kBpm = 120;
// At 120 bpm a beat lasts 0.5 s, so beat b falls at 1 + b * 0.5 s on the clock: the first target
// at 3 s, the last at 6.5 s.
constexpr float kLeadSeconds = 1.0f;  // clock time before beat 0: a count-in without music
constexpr float kFirstTarget = 4;
constexpr float kLastTarget = 11;
// Two beats, or 1 s, after the last target, which leaves time for it to be judged or missed before
// the totals are logged.
constexpr double kSummaryBeat = 13;

// A sound object with its fader; null sound when the clip is missing.
LumoSound* AddSound(Scene& scene, const char* name, const char* clip, Bus bus,
                    SceneObject* parent = nullptr) {
    // The object and its fader exist even when the clip does not load; only the returned sound is
    // null, so code that uses the result has to check it.
    SceneObject* object = scene.CreateObject(name, parent);
    LumoSound* sound = nullptr;
    if (auto data = audio::LoadClipAsset(clip)) {
        LumoSound::Data d;
        d.audioClip = std::move(data);
        d.bus = bus;
        sound = object->AddComponent<LumoSound>(d);
    }
    object->AddComponent<VolumeFader>();
    return sound;
}

// Judges Primary presses against the targets, as a stage does, and shows how they went.
class TimingCheckScript : public LumoBehaviour {
public:
    // cameraScript and hitSound may be null; the script uses the others without a check.
    struct Data {
        JukeboxScript* jukebox = nullptr;
        Scheduler* scheduler = nullptr;
        ExecutorScript* executor = nullptr;
        Judge* judge = nullptr;
        Misser* misser = nullptr;
        CameraScript* cameraScript = nullptr;
        LumoSound* hitSound = nullptr;
    };

    explicit TimingCheckScript(Data d) : data(d), queue(Targets()) {}

    void Start() override {
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
        LumoStudio::SetActionDownCallback([this] { OnPrimary(); }, Action::Primary, this);
        data.misser->SetCallback([this](double second) {
            data.judge->HandleMisses(queue, second, [this](float beat) { OnMiss(beat); });
        });
        data.scheduler->Schedule(kSummaryBeat, this, &TimingCheckScript::Summary);
        // Comes after the callbacks and the summary are registered, so that they are in place
        // before the first beat.
        data.jukebox->Play();
        if (data.cameraScript != nullptr) StartRoutine(data.cameraScript->FadeIn());
    }

    void Update() override {
        flash = std::max(0.0f, flash - static_cast<float>(GetApp().Time().deltaTime) * 4);
    }

    // The misser's callback captures this, so it must not outlast the script.
    void OnDisable() override { data.misser->ClearCallback(); }

    void OnGui() override {
        Renderer* r = GetApp().GetRenderer();
        if (r == nullptr) return;
        const float w = static_cast<float>(r->Width());
        const float h = static_cast<float>(r->Height());
        r->FillRect({0, 0, w, h}, {0.08f, 0.09f, 0.14f, 1});
        // A lane of 16 beats; the playhead sweeps it.
        const float left = w * 0.08f;
        const float laneWidth = w * 0.84f;
        const float y = h * 0.55f;
        // Beat 0 maps to the left end and beat 16 to the right; at a width of 1000, beat 8 gives
        // 80 + 0.5 * 840 = 500.
        auto xOf = [&](float beat) { return left + beat / 16.0f * laneWidth; };
        r->FillRect({left, y - 2, laneWidth, 4}, {0.35f, 0.38f, 0.5f, 1});
        for (int b = 0; b <= 16; ++b) {
            const float tall = b % 4 == 0 ? 24.0f : 12.0f;
            r->FillRect({xOf(static_cast<float>(b)) - 1, y - tall / 2, 2, tall},
                        {0.45f, 0.48f, 0.6f, 1});
        }
        const float size = h * 0.035f;
        // Only targets still queued are drawn, so a square disappears once the judge takes its
        // beat off the queue.
        for (float target : queue) {
            r->FillRect({xOf(target) - size / 2, y - size / 2, size, size}, {1, 0.78f, 0.25f, 1});
        }
        const float beat = data.jukebox->CurrentBeat();
        if (beat >= 0 && beat <= 16) {
            r->FillRect({xOf(beat) - 2, y - h * 0.08f, 4, h * 0.16f}, {0.5f, 0.9f, 0.7f, 1});
        }
        if (flash > 0) r->FillRect({0, 0, w, h}, {1, 1, 1, flash * 0.25f});
        DebugText* text = GetApp().GetDebugText();
        if (text == nullptr) return;
        const int big = r->Height() / 16;
        text->Draw("<b>Timing check</b>", {0, h * 0.12f, w, 0}, big, Color::White(),
                   HorizontalAlign::Center);
        text->Draw(fmt::format("120 bpm · press Space on beats 4 to 11 · beat {0:.2f}", beat),
                   {0, h * 0.12f + big * 1.4f, w, 0}, big / 2, {0.7f, 0.75f, 0.9f, 1},
                   HorizontalAlign::Center);
        text->Draw(lastText, {0, h * 0.7f, w, 0}, big, {1, 0.9f, 0.7f, 1}, HorizontalAlign::Center);
        text->Draw(
            fmt::format("Perfect {0}   Hit {1}   Almost {2}   Miss {3}", Count(Judgement::Perfect),
                        Count(Judgement::Hit), Count(Judgement::Almost), Count(Judgement::Miss)),
            {0, h * 0.7f + big * 1.5f, w, 0}, big / 2, {0.7f, 0.75f, 0.9f, 1},
            HorizontalAlign::Center);
    }

private:
    static std::vector<float> Targets() {
        std::vector<float> beats;
        // Whole numbers this small are exact in a float, so the loop reaches kLastTarget itself:
        // 4, 5 and on to 11, eight beats.
        for (float b = kFirstTarget; b <= kLastTarget; ++b)
            beats.push_back(b);
        return beats;
    }

    // On the press thread: only the queue, the judge, the clock, sounds and the log.
    void OnPrimary() {
        const double second = data.jukebox->CurrentSecondRealtime();
        // Overdue targets are handled first, so that JudgeInput() matches the press with one that
        // is still open. Both calls get the same second, read once, so they agree on what is
        // overdue.
        data.judge->HandleMisses(queue, second, [this](float beat) { OnMiss(beat); });
        const Judge::Result result = data.judge->JudgeInput(queue, second);
        log::Info("press target={0} judgement={1} delta={2}", result.target,
                  JudgementName(result.judgement), result.delta);
        counts[static_cast<size_t>(result.judgement)].fetch_add(1);
        data.executor->Run(React(result));
    }

    // On the timer thread (or the press thread, for targets a press found overdue).
    void OnMiss(float beat) {
        log::Info("miss target={0}", beat);
        counts[static_cast<size_t>(Judgement::Miss)].fetch_add(1);
    }

    // First phase on the press thread (the sound follows the press at once), second on the
    // main thread.
    StepRoutine React(Judge::Result result) {
        // result is taken by value, so the copy lives in the routine and is still valid after
        // OnPrimary() has returned.
        if (result.dequeued && result.judgement != Judgement::Miss && data.hitSound != nullptr) {
            data.hitSound->Play();
        }
        // lastText and flash are plain members that OnGui() and Update() also use, so they are
        // written only after this wait, on the main thread.
        co_await NextFrame{};
        lastText = std::isfinite(result.target)
                       ? fmt::format("{0} on beat {1} ({2:+.3f} s)",
                                     JudgementName(result.judgement), result.target, result.delta)
                       : std::string("No target left");
        if (result.dequeued) flash = 1;
    }

    void Summary() {
        std::map<Judgement, int32_t> judgements;
        // Walks the enum by number up to Perfect, so Perfect has to stay the last value, and
        // counts needs a slot for each.
        for (int32_t j = 0; j <= static_cast<int32_t>(Judgement::Perfect); ++j) {
            judgements[static_cast<Judgement>(j)] = Count(static_cast<Judgement>(j));
        }
        const Judge::Totals totals = Judge::ProcessJudgements(judgements);
        log::Info("timing check: hits={0} misses={1}", totals.hits, totals.misses);
    }

    int32_t Count(Judgement j) const { return counts[static_cast<size_t>(j)].load(); }

    Data data;
    BeatQueue queue;
    // Atomic because presses, misses and the display reach them from different threads. The index
    // is the number of the Judgement, and the braces start the counters at zero.
    std::array<std::atomic<int32_t>, 5> counts{};
    std::string lastText = "Press Space on the beat";
    float flash = 0;
};

void BuildTimingCheck(Scene& scene) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    auto* cameraScript = camera->AddComponent<CameraScript>(Color::Black());

    LumoSound* music = AddSound(scene, "Music", "audio/dev/timing_music.wav", Bus::Music);
    LumoSound* hit = AddSound(scene, "Hit", "audio/dev/click.wav", Bus::Sfx);

    SceneObject* conductor = scene.CreateObject("Conductor");
    JukeboxScript::Data clock;
    clock.music = music;
    clock.bpm = kBpm;
    clock.beat0Offset = 0;
    clock.leadSeconds = kLeadSeconds;
    clock.useClock = true;
    // The jukebox comes first, since the scheduler, judge, misser and metronome are all given a
    // pointer to it.
    auto* jukebox = conductor->AddComponent<JukeboxScript>(clock);
    auto* scheduler = conductor->AddComponent<Scheduler>(jukebox);
    auto* executor = conductor->AddComponent<ExecutorScript>();
    auto* judge = conductor->AddComponent<Judge>(Judge::Data{jukebox});
    auto* misser = conductor->AddComponent<Misser>(Misser::Data{jukebox, true});

    SceneObject* metronome = scene.CreateObject("Metronome");
    LumoSound* high =
        AddSound(scene, "High", "audio/common/metronome_high.wav", Bus::Sfx, metronome);
    LumoSound* low = AddSound(scene, "Low", "audio/common/metronome_low.wav", Bus::Sfx, metronome);
    metronome->AddComponent<MetronomeScript>(MetronomeScript::Data{jukebox, high, low, true});

    // AddSound() puts the fader on the music object; when the clip did not load, music is null and
    // a null fader is passed on.
    auto* transition = camera->AddComponent<TransitionManager>(TransitionManager::Data{
        cameraScript, music != nullptr ? music->Object()->GetComponent<VolumeFader>() : nullptr,
        nullptr});
    camera->AddComponent<Quitter>(transition, SceneKey::TitleScreen);

    conductor->AddComponent<TimingCheckScript>(
        TimingCheckScript::Data{jukebox, scheduler, executor, judge, misser, cameraScript, hit});
}

}  // namespace

void RegisterTimingCheckScene(App& app) {
    app.Scenes().Register("TimingCheck", BuildTimingCheck);
}

}  // namespace lumo
