/*
 * Measures how early or late the player taps against a steady click and stores the median as the
 * input offset. BuildCalibration wires the click, its clock and the script together; the press
 * thread then feeds OnTap, which records into the calibration and the tick list under one mutex.
 * Update polls the result once a frame and finishes when enough taps count or the click ends, and
 * OnGui draws the same data. The two atomics carry the tap flash and the end of the measurement
 * between the threads without the lock.
 */
#include "scenes/calibration/calibration_scene.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/render/debug_text.h"
#include "platform/render/renderer.h"
#include "scenes/calibration/offset_calibration.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_script.h"
#include "stage/ui_palette.h"
#include "timing/timing.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

namespace {

constexpr float kBpm = 100;
// 0.6 s at 100 bpm; the click track has to keep this tempo, since taps are measured against
// multiples of it.
constexpr double kBeatSeconds = 60.0 / kBpm;
constexpr float kLeadSeconds = 1.0f;
constexpr int kTapsWanted = 24;          // counted taps; the click runs 40 beats
constexpr double kScaleSeconds = 0.150;  // the tap strip shows +-150 ms

constexpr Color kWood = Color::Hex(0x2A170D);
constexpr Color kPanel = Color::Hex(0x4A2C1A);
constexpr Color kMark = Color::Hex(0xF6C667);

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The sign is printed for late offsets too: 0.0234 s reads "+23 ms".
std::string Ms(double seconds) {
    return fmt::format("{0:+d} ms", static_cast<int>(std::lround(seconds * 1000)));
}

// Plays a steady click, takes Primary taps against it on the press thread, and stores the
// median offset as the player's input offset once enough taps are in.
class CalibrationScript : public LumoBehaviour {
public:
    struct Data {
        JukeboxScript* jukebox = nullptr;
        CameraScript* cameraScript = nullptr;
    };

    explicit CalibrationScript(Data d) : data_(d), calibration_(kBeatSeconds) {}

    void Start() override {
        LumoStudio::SetActionMap(SettingsScript::gameActionMap);
        LumoStudio::SetActionDownCallback([this] { OnTap(); }, Action::Primary, this);
        // Kept for the log lines, which name the value the new offset replaces or the one that
        // stays.
        before_ = LumoStudio::InputOffset();
        data_.jukebox->Play();
        if (data_.cameraScript != nullptr) StartRoutine(data_.cameraScript->FadeIn());
    }

    void Update() override {
        // A full flash fades out in 0.2 s.
        flash_ = std::max(0.0f, flash_ - static_cast<float>(GetApp().Time().deltaTime) * 5);
        // exchange clears the flag as it reads it, so a tap lights the lamp once; two taps between
        // frames show as one.
        if (tapped_.exchange(false)) flash_ = 1;
        if (finished_) return;
        std::optional<double> offset;
        int counted = 0;
        {
            std::lock_guard lock(mutex_);
            // Both values are read under one lock so that they describe the same set of taps.
            offset = calibration_.Offset();
            counted = calibration_.Counted();
        }
        // With the warm-up, 24 counted taps take 28 kept ones. If the click ends sooner, whatever
        // was counted is used, provided it is enough for an offset.
        if (counted < kTapsWanted && !data_.jukebox->Done()) return;
        // Set before the offset is stored; it turns later presses away in OnTap and keeps this
        // block from running again.
        finished_ = true;
        if (!offset) {
            log::Info("Input offset calibration: too few taps ({0}), the offset stays {1}", counted,
                      Ms(before_));
            return;
        }
        LumoStudio::SetInputOffset(GetApp(), *offset);
        GetApp().GetPrefs().Save();
        log::Info("Input offset calibrated: {0} from {1} taps (was {2})",
                  Ms(LumoStudio::InputOffset()), counted, Ms(before_));
    }

    void OnGui() override {
        Renderer* r = GetApp().GetRenderer();
        DebugText* text = GetApp().GetDebugText();
        if (r == nullptr || text == nullptr) return;
        const float w = static_cast<float>(r->Width());
        const float h = static_cast<float>(r->Height());
        const int big = r->Height() / 14;
        r->FillRect({0, 0, w, h}, kWood);
        r->FillRect({w * 0.1f, h * 0.08f, w * 0.8f, h * 0.84f}, kPanel);

        text->Draw("<b>Input offset</b>", {0, h * 0.13f, w, 0}, big, ui::kCream,
                   HorizontalAlign::Center);
        text->Draw(finished_ ? "Done. Press Cancel to go back."
                             : "Tap the Primary button along with the click.",
                   {0, h * 0.13f + big * 1.4f, w, 0}, big / 2, ui::kCream, HorizontalAlign::Center);

        // The beat lamp pulses on the click; the tap lamp lights on each tap.
        const float beat = data_.jukebox->CurrentBeat();
        // Full on the beat and dark from a quarter beat on: at beat 3.1 it is 0.6. Negative beats,
        // before the first click, leave the lamp dark.
        const float pulse = beat >= 0 ? std::max(0.0f, 1 - (beat - std::floor(beat)) * 4) : 0;
        const float lamp = h * 0.09f;
        r->FillRect({w * 0.5f - lamp * 1.6f, h * 0.36f, lamp, lamp},
                    Mix(kPanel, ui::kAccent, pulse));
        r->FillRect({w * 0.5f + lamp * 0.6f, h * 0.36f, lamp, lamp}, Mix(kPanel, kMark, flash_));

        text->Draw("click", {w * 0.5f - lamp * 2.1f, h * 0.36f + lamp * 1.15f, lamp * 2, 0},
                   big / 3, ui::kCream, HorizontalAlign::Center);
        text->Draw("you", {w * 0.5f + lamp * 0.1f, h * 0.36f + lamp * 1.15f, lamp * 2, 0}, big / 3,
                   ui::kCream, HorizontalAlign::Center);

        // Each counted tap as a tick on a strip from -150 to +150 ms; the median as a bar.
        const float left = w * 0.18f, width = w * 0.64f, y = h * 0.62f;
        auto xOf = [&](double s) {
            // Offsets beyond the strip are pinned to its ends; +75 ms gives t 0.5, three quarters
            // of the way across.
            const double t = std::clamp(s / kScaleSeconds, -1.0, 1.0);
            return left + width * static_cast<float>((t + 1) / 2);
        };
        r->FillRect({left, y - 2, width, 4}, Mix(kPanel, ui::kCream, 0.4f));
        r->FillRect({xOf(0) - 1, y - h * 0.04f, 2, h * 0.08f}, ui::kCream);
        std::optional<double> offset;
        int counted = 0;
        {
            // Held through the tick loop, because a press could grow taps_ and move its storage
            // while it is being read.
            std::lock_guard lock(mutex_);
            offset = calibration_.Offset();
            counted = calibration_.Counted();
            // Warm-up taps get no tick; the index works because taps_ has one entry for each tap
            // the calibration kept.
            for (int i = OffsetCalibration::kWarmUpTaps; i < static_cast<int>(taps_.size()); ++i)
                r->FillRect({xOf(taps_[i]) - 2, y - h * 0.025f, 4, h * 0.05f}, kMark);
        }
        if (offset) r->FillRect({xOf(*offset) - 3, y - h * 0.05f, 6, h * 0.1f}, ui::kAccent);
        text->Draw("early", {left - w * 0.08f, y - big * 0.3f, w * 0.07f, 0}, big / 3, ui::kCream,
                   HorizontalAlign::Right);
        text->Draw("late", {left + width + w * 0.01f, y - big * 0.3f, w * 0.07f, 0}, big / 3,
                   ui::kCream, HorizontalAlign::Left);

        // Taps that land before Update ends the measurement could push the count past 24, so the
        // number shown is capped.
        const std::string status =
            offset ? fmt::format("Taps: {0} of {1}   Offset: {2}", std::min(counted, kTapsWanted),
                                 kTapsWanted, Ms(*offset))
                   : fmt::format("Taps: {0} of {1}", std::min(counted, kTapsWanted), kTapsWanted);
        text->Draw(status, {0, h * 0.72f, w, 0}, big / 2, ui::kCream, HorizontalAlign::Center);
        text->Draw(fmt::format("Stored offset: {0}", Ms(LumoStudio::InputOffset())),
                   {0, h * 0.72f + big, w, 0}, big / 2, Mix(ui::kCream, kPanel, 0.3f),
                   HorizontalAlign::Center);
    }

private:
    // Press thread: the raw clock (the stored offset is what is being measured).
    void OnTap() {
        if (finished_.load()) return;
        // Read before taking the lock, so that waiting for OnGui does not count as lateness.
        const double second = data_.jukebox->CurrentSecondRealtime();
        {
            std::lock_guard lock(mutex_);
            const int before = calibration_.Taps();
            calibration_.Tap(second);
            // Tap drops what comes too early, so the count tells whether this one was kept; only
            // then may taps_ grow, or the two lists would fall out of step.
            if (calibration_.Taps() > before) {
                // At 0.6 s a beat, 1.23 s is nearest to click 2 at 1.2 s, which gives +0.03 s.
                taps_.push_back(second - std::round(second / kBeatSeconds) * kBeatSeconds);
            }
        }
        tapped_.store(true);
    }

    Data data_;
    mutable std::mutex mutex_;
    OffsetCalibration calibration_;  // under mutex_
    std::vector<double> taps_;       // under mutex_, for the strip
    std::atomic<bool> tapped_{false};
    std::atomic<bool> finished_{false};
    double before_ = 0;
    float flash_ = 0;
};

void BuildCalibration(Scene& scene) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    auto* cameraScript = camera->AddComponent<CameraScript>(Color::Black());

    SceneObject* musicObject = scene.CreateObject("Music");
    LumoSound* music = nullptr;
    // Without the clip, music stays null and the scene is still built, with the jukebox given no
    // sound.
    if (auto clip = audio::LoadClipAsset("audio/ui/calibration/click_track.wav")) {
        LumoSound::Data d;
        d.audioClip = std::move(clip);
        d.bus = Bus::Music;
        music = musicObject->AddComponent<LumoSound>(d);
    }
    auto* musicFader = musicObject->AddComponent<VolumeFader>();

    SceneObject* conductor = scene.CreateObject("Conductor");
    JukeboxScript::Data clock;
    clock.music = music;
    clock.bpm = kBpm;
    clock.beat0Offset = 0;
    clock.leadSeconds = kLeadSeconds;
    clock.useClock = true;
    auto* jukebox = conductor->AddComponent<JukeboxScript>(clock);
    conductor->AddComponent<CalibrationScript>(CalibrationScript::Data{jukebox, cameraScript});

    auto* transition = camera->AddComponent<TransitionManager>(
        TransitionManager::Data{cameraScript, musicFader, nullptr});
    // Back to the title, where the settings live; the stage select while there is none.
    const bool hasTitle =
        scene.GetApp().Scenes().Has(LumoSceneManager::GetSceneName(SceneKey::TitleScreen));
    camera->AddComponent<Quitter>(transition,
                                  hasTitle ? SceneKey::TitleScreen : SceneKey::StageSelect);
}

}  // namespace

void RegisterCalibrationScene(App& app) {
    app.Scenes().Register(kCalibrationScene, BuildCalibration);
}

}  // namespace lumo
