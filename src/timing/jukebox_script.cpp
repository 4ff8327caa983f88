/*
 * Keeps time for a scene from either the engine clock or the music's position, shifted so that
 * beat 0 is second 0. Play only raises a flag; the next Update starts music and clock, then caches
 * the second that CurrentSecond, CurrentBeat and the one-argument delta tests share for the frame.
 * Press judging reads the time afresh instead. Starting also registers this object as the beat
 * clock of scripted and recorded input, and stopping or destroying it withdraws that.
 */
#include "timing/jukebox_script.h"

#include "engine/lumo_studio.h"
#include "platform/app/app.h"
#include "platform/log/log.h"

#include <cmath>

namespace lumo {

JukeboxScript::JukeboxScript(Data data)
    : music(data.music),
      bpm(data.bpm),
      beat0Offset(data.beat0Offset),
      leadSeconds(data.leadSeconds),
      useClock(data.useClock) {}

// --- Properties

double JukeboxScript::CurrentSecond() const {
    if (CurrentThreadId() != mainThread) {
        log::Warning("Cached time value used in realtime context");
    }
    // Relaxed order is enough because the number stands alone and announces no other data.
    return currentSecond.load(std::memory_order_relaxed);
}

bool JukeboxScript::HasMusicClip() const {
    LumoSound* m = music.Get();
    return m != nullptr && m->audioClip != nullptr;
}

double JukeboxScript::CurrentSecondRealtime() const {
    if (!useClock) {
        // Without a clip the position counts as 0, so the reading stays at -beat0Offset.
        const double position = HasMusicClip() ? music.Get()->Position() : 0.0;
        return position - beat0Offset;
    }
    // Starting at beat 8 with 120 bpm, a clock at 0 already reads 4.0 s, matching the position
    // PlayMusic seeks to.
    if (startBeat != kNotSet) return Clock() + startBeat / static_cast<double>(bpm) * 60.0;
    const float lead = leadSeconds != kNotSet ? leadSeconds : beat0Offset;
    return Clock() - lead;
}

double JukeboxScript::PressSecond() const {
    const double now = CurrentSecondRealtime();
    const double second = now - LumoStudio::InputOffset();
    // Without a scene object there is no app to ask for recorders or replayed presses, so the
    // corrected second is the answer.
    if (Object() == nullptr) return second;
    if (CurrentThreadId() != mainThread) {
        // Judged on the engine's input thread: the recorder pairs it with the frame's press, and
        // may time it by this clock's reading.
        if (auto press = LumoStudio::TakeReportedPress(); press && press->key != KeyCode::None) {
            if (InputRecorder* recorder = GetApp().Recorder())
                recorder->NoteJudgedElsewhere(press->key, press->ticks, second, this, now);
        }
        return second;
    }
    // A press the engine hands over on the main thread is one the input recorder saw: a
    // replayed one keeps the second its run judged it at, and a recorded one notes its own.
    App& app = GetApp();
    const std::optional<KeyCode> key = app.Input().HandlingPress();
    // Outside the handling of a press there is nothing to replay or note.
    if (!key) return second;
    // A replayed press overrides the live reading, and the value noted below is the one returned,
    // so recorder and caller agree.
    const double judged = app.Input().JudgedSecond(*key).value_or(second);
    if (InputRecorder* recorder = app.Recorder()) recorder->NoteJudged(*key, judged);
    return judged;
}

double JukeboxScript::Clock() const {
    return LumoStudio::ClockRunning() ? LumoStudio::Clock() : 0.0;
}

float JukeboxScript::CurrentBeat() const {
    return static_cast<float>(CurrentSecond() / 60.0 * bpm);
}

bool JukeboxScript::IsPlaying() const {
    return LumoStudio::ClockRunning();
}

bool JukeboxScript::Done() const {
    LumoSound* m = music.Get();
    return started && !(m != nullptr && m->IsPlaying());
}

// --- Operations

void JukeboxScript::Play() {
    delayedStart = true;
    // Clearing this keeps Done from reporting the previous playback's end while the new start is
    // pending.
    started = false;
}

void JukeboxScript::PlayImmediate() {
    // The music is placed on the clock before the clock starts, so its scheduled second counts
    // from the clock's beginning.
    if (music.Get() != nullptr) PlayMusic();
    LumoStudio::StartClock();
    SetBeatClock(true);
}

void JukeboxScript::PlayMusic() {
    LumoSound* m = music.Get();
    if (m == nullptr) return;
    double seconds = 0;
    if (startBeat != kNotSet) {
        m->SetPosition(startBeat / static_cast<double>(bpm) * 60.0 + beat0Offset);
    } else if (leadSeconds != kNotSet) {
        // With leadSeconds 2 and beat0Offset 0.5 the music starts at clock second 1.5 and beat 0
        // sounds at 2.0, where the reading is 0. With leadSeconds 0.2 the difference is -0.3, so
        // the music skips its first 0.3 s instead.
        const float lead = leadSeconds - beat0Offset;
        if (lead < 0) {
            m->SetPosition(-lead);
        } else {
            seconds = lead;
        }
    }
    m->Schedule(seconds);
}

void JukeboxScript::Stop() {
    delayedStart = false;
    if (LumoSound* m = music.Get()) m->Stop();
    LumoStudio::StopClock();
    SetBeatClock(false);
}

void JukeboxScript::UpdateTime() {
    currentSecond.store(CurrentSecondRealtime(), std::memory_order_relaxed);
}

void JukeboxScript::Schedule(LumoSound& sound, double beat) {
    // With startBeat unset this compares against -1, so beats from -1 up still pass.
    if (beat < startBeat) return;
    LumoSound* m = music.Get();
    if (m == nullptr) return;
    sound.Schedule(*m, beat / static_cast<double>(bpm) * 60.0 + beat0Offset);
}

void JukeboxScript::ScheduleClock(LumoSound& sound, double beat) {
    if (beat < startBeat) return;
    sound.Schedule(beat / static_cast<double>(bpm) * 60.0 + beat0Offset);
}

// --- Conversions

float JukeboxScript::GetDelta(double targetBeats, double second) const {
    // At 120 bpm beat 4 lies at 2.0 s, so second 2.05 gives +0.05. The subtraction is done in
    // double and only the small result is narrowed.
    return static_cast<float>(second - targetBeats / static_cast<double>(bpm) * 60.0);
}

float JukeboxScript::GetDelta(double targetBeats) const {
    return GetDelta(targetBeats, CurrentSecond());
}

bool JukeboxScript::IsWithin(double targetBeats, double window) const {
    const float d = GetDelta(targetBeats);
    return window >= std::fabs(d);
}

bool JukeboxScript::IsBeyond(double targetBeats, double window) const {
    const float d = GetDelta(targetBeats);
    return d > window;
}

double JukeboxScript::BeatsToSeconds(double beats) const {
    return beats / static_cast<double>(bpm) * 60.0;
}

float JukeboxScript::BeatsToSeconds(float beats) const {
    return static_cast<float>(BeatsToSeconds(static_cast<double>(beats)));
}

double JukeboxScript::BeatsToSecondsDouble(double beats) const {
    return BeatsToSeconds(beats);
}

float JukeboxScript::SecondsToBeats(double seconds) const {
    return static_cast<float>(seconds / 60.0 * bpm);
}

std::optional<double> JukeboxScript::FrameTimeOfBeat(double beat, double offsetSeconds) const {
    if (!IsPlaying()) return std::nullopt;
    if (!useClock) {
        LumoSound* m = music.Get();
        // When time follows the music, a running engine clock is not enough: a silent music's
        // position does not advance.
        if (m == nullptr || !m->IsPlaying()) return std::nullopt;
    }
    // Both readings advance at one second per output second, and in virtual time the output
    // time is the frame time: the beat is as far ahead of this frame as its second is of now.
    const double target = BeatsToSeconds(beat) + offsetSeconds;
    // At frame time 10.0 with the reading at 1.9, beat 4 at 120 bpm (2.0 s) falls at frame time
    // 10.1. A beat already past gives an earlier time.
    return GetApp().Time().time + (target - CurrentSecondRealtime());
}

// --- Frame loop

void JukeboxScript::Awake() {
    LumoStudio::StopClock();
    // A startBeat assigned before Awake is lost here; set it afterwards and before the music
    // starts.
    startBeat = kNotSet;
    mainThread = CurrentThreadId();
}

void JukeboxScript::Update() {
    if (delayedStart) {
        PlayImmediate();
        delayedStart = false;
    }
    // Runs after a delayed start, so the frame that starts the music already caches the new
    // clock's second.
    UpdateTime();
    LumoSound* m = music.Get();
    if (HasMusicClip() && m->IsPlaying()) started = true;
}

void JukeboxScript::OnDisable() {
    Stop();
}

void JukeboxScript::OnDestroy() {
    SetBeatClock(false);
}

void JukeboxScript::SetBeatClock(bool on) {
    if (Object() == nullptr) return;
    // Scripted input waits on this clock's beats; recorded input is timed by them.
    if (InputScriptPlayer* script = GetApp().Script()) {
        if (on) {
            // A start replaces whichever clock was registered, while a stop withdraws only this
            // one, so a late stop cannot remove a successor.
            script->SetBeatClock(this);
        } else if (script->BeatClock() == this) {
            script->SetBeatClock(nullptr);
        }
    }
    if (InputRecorder* recorder = GetApp().Recorder()) {
        if (on) {
            recorder->SetBeatClock(this);
        } else if (recorder->BeatClock() == this) {
            recorder->SetBeatClock(nullptr);
        }
    }
}

}  // namespace lumo
