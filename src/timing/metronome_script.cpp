/*
 * Lays out a run of high and low clicks in advance by scheduling them against the music's
 * position, and fades both sounds side by side. The Schedule overloads differ only in the rule
 * that picks the high click.
 */
#include "timing/metronome_script.h"

#include "engine/lumo_sound.h"
#include "scenes/flow/volume_fader.h"
#include "timing/jukebox_script.h"

namespace lumo {

MetronomeScript::MetronomeScript(Data data)
    : jukebox(data.jukebox),
      highSound(data.highSound),
      lowSound(data.lowSound),
      scheduleOnStart(data.scheduleOnStart) {}

void MetronomeScript::Start() {
    // High on beats 0, 4, 8 and so on, low on the beats between.
    if (scheduleOnStart) Schedule(4, 1);
}

template <class IsHigh>
void MetronomeScript::ScheduleClicks(float frequency, IsHigh&& isHigh) {
    // Written as a negation so that NaN is refused along with zero and negative spacings.
    if (jukebox == nullptr || !(frequency > 0)) return;
    // The frequency is the spacing in beats: at 0.5, click 3 falls on beat 1.5, and twice as many
    // clicks fill kBeats.
    for (int32_t i = 0; static_cast<float>(i) < kBeats / frequency; ++i) {
        const float beat = static_cast<float>(i) * frequency;
        LumoSound* sound = isHigh(i, beat) ? highSound : lowSound;
        if (sound != nullptr) jukebox->Schedule(*sound, beat);
    }
}

void MetronomeScript::Schedule(int32_t period, float frequency) {
    ScheduleClicks(frequency, [period](int32_t i, float) {
        // Avoids a remainder by zero; only the first click is then high.
        if (period == 0) return i == 0;
        return i % period == 0;
    });
}

void MetronomeScript::Schedule(const std::map<float, int32_t>& beatToBar, float frequency) {
    // Only the keys matter, and a beat must equal one exactly as a float.
    ScheduleClicks(frequency, [&](int32_t, float beat) { return beatToBar.count(beat) > 0; });
}

std::vector<StepRoutine> MetronomeScript::Fades(bool in, float duration) {
    std::vector<StepRoutine> fades;
    for (LumoSound* sound : {highSound, lowSound}) {
        VolumeFader* fader =
            sound != nullptr ? sound->Object()->GetComponent<VolumeFader>() : nullptr;
        // A missing sound or one without a fader is left out; with none left, the fade ends at
        // once.
        if (fader == nullptr) continue;
        fades.push_back(in ? fader->FadeIn(duration) : fader->FadeOut(duration));
    }
    return fades;
}

StepRoutine MetronomeScript::FadeIn(float duration) {
    co_await StartRoutines(Fades(true, duration));
}

StepRoutine MetronomeScript::FadeOut(float duration) {
    co_await StartRoutines(Fades(false, duration));
}

}  // namespace lumo
