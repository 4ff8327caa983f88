#include "engine/ls_portable.h"

#include "platform/app/app.h"
#include "platform/audio/audio_source_component.h"
#include "platform/input/device_events.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace lumo {

const std::vector<std::pair<uint32_t, KeyCode>> LSPortable::vkeyToKeyCode = {
    {13, KeyCode::Return},    {27, KeyCode::Escape},     {32, KeyCode::Space},
    {37, KeyCode::Left},      {38, KeyCode::Up},         {39, KeyCode::Right},
    {40, KeyCode::Down},      {160, KeyCode::LeftShift}, {161, KeyCode::RightShift},
    {190, KeyCode::Period},   {191, KeyCode::Slash},     {1, KeyCode::Mouse0},
    {2, KeyCode::Mouse1},     {195, JoystickButton(0)},  {196, JoystickButton(1)},
    {197, JoystickButton(2)}, {198, JoystickButton(3)},  {200, JoystickButton(4)},
    {199, JoystickButton(5)}, {208, JoystickButton(6)},  {207, JoystickButton(7)},
    {209, JoystickButton(8)}, {210, JoystickButton(9)},
};

const std::vector<LSPortable::AxisCodes> LSPortable::axisToVkey = {
    {"JoyAxis6", 206, 205}, {"JoyAxis7", 203, 204}, {"JoyAxis1", 213, 214},
    {"JoyAxis2", 212, 211}, {"JoyAxis4", 217, 218}, {"JoyAxis5", 216, 215},
};

namespace {

// Playback position in output seconds: the source's clip time at its pitch.
double Position(const audio::AudioSource& source) {
    const float pitch = source.Pitch();
    const double time = source.Time();
    return pitch > 0 ? time / pitch : time;
}

}  // namespace

LSPortable::LSPortable(App& app) : app(app) {}

LSPortable::~LSPortable() = default;

LSPortable::Sound* LSPortable::Find(uint32_t id) {
    auto it = sounds.find(id);
    return it == sounds.end() ? nullptr : it->second.get();
}

size_t LSPortable::SoundCount() const {
    std::lock_guard lock(soundsMutex);
    return sounds.size();
}

// --- Output

int LSPortable::BufferFrames(DSPBufferSize choice) {
    switch (choice) {
        case DSPBufferSize::SystemDefault:
            return defaultBufferSize;
        case DSPBufferSize::BestPerformance:
            return 1024;
        case DSPBufferSize::GoodLatency:
            return 512;
        case DSPBufferSize::BestLatency:
            return 256;
        default:
            log::Error("Invalid dspBufferSizeSetting: {0}", static_cast<int32_t>(choice));
            return defaultBufferSize;
    }
}

bool LSPortable::InitAudio(LSSettings& settings) {
    if (isInit) {
        log::Error("Audio is already initialised");
        return false;
    }
    if (!rootObject) rootObject = app.Scenes().Persistent().CreateObject("LSPortable");
    audio::AudioConfiguration config = app.Audio().GetConfiguration();
    if (defaultBufferSize == -1) defaultBufferSize = config.bufferFrames;
    config.bufferFrames = BufferFrames(settings.portableSettings.dspBufferSize);
    app.Audio().Reset(config);
    clockStart.store(0);
    clockStop.store(0);
    clockRunning.store(false);
    isInit = true;
    return true;
}

double LSPortable::OutputLatency() const {
    return app.Audio().OutputLatency();
}

bool LSPortable::ReinitAudio(LSSettings& settings) {
    // The platform output keeps every source, clip, position and scheduled start across a
    // reset, so the sounds need no saving and reloading here.
    isInit = false;
    return InitAudio(settings);
}

bool LSPortable::enumaudiodevices(const DeviceCallback&) {
    return false;
}

bool LSPortable::initaudio(uint32_t, bool, float, float, bool, bool, float&, float&,
                           const std::optional<std::string>&) {
    return false;
}

float LSPortable::getglobalvolume() {
    return app.Audio().MasterVolume();
}

void LSPortable::setglobalvolume(float volume) {
    if (!(volume >= 0)) volume = 0;  // NaN too
    app.Audio().SetMasterVolume(std::min(volume, 1.0f));
}

// --- Input

void LSPortable::initinput(bool, ButtonCallback down, ButtonCallback up) {
    vkeysDown.emplace();
    onButtonDown = std::move(down);
    onButtonUp = std::move(up);
}

void LSPortable::freeinput() {
    vkeysDown.reset();
}

void LSPortable::TickKeys() {
    InputState& input = app.Input();
    // One reading pair per frame maps device ticks onto the clock.
    const bool running = clockRunning.load();
    const uint32_t ticksNow = running ? DeviceEvents::Ticks() : 0;
    const double clockNow = running ? AudibleClock() : 0;
    for (const auto& [code, key] : vkeyToKeyCode) {
        if (input.GetKeyDown(key) && onButtonDown) {
            const std::optional<uint32_t> ticks = running ? input.PressTicks(key) : std::nullopt;
            if (ticks) {
                pressClock.store(ClockAtTicks(*ticks, ticksNow, clockNow));
                pressThread.store(std::this_thread::get_id());
            }
            {
                // Handlers judging the press can tell which one it is (recorded input).
                InputState::PressHandling handling(input, key);
                onButtonDown(code);
            }
            pressThread.store(std::thread::id{});
        }
        if (input.GetKeyUp(key) && onButtonUp) onButtonUp(code);
    }
}

double LSPortable::ClockAtTicks(uint32_t eventTicks, uint32_t ticksNow, double clockNow) {
    // Unsigned difference: correct across the 49-day wrap of the tick counter.
    const uint32_t ago = ticksNow - eventTicks;
    if (ago > 0x80000000u) return clockNow;  // stamped after the reading: it is now
    return std::clamp(clockNow - ago / 1000.0, 0.0, clockNow);
}

void LSPortable::TickAxes() {
    const InputState& input = app.Input();
    auto& held = *vkeysDown;
    for (const AxisCodes& axis : axisToVkey) {
        const float v = input.GetAxisRaw(axis.axis);
        if (v > activate && !held[axis.positive]) {
            if (onButtonDown) onButtonDown(axis.positive);
            held[axis.positive] = true;
        }
        if (v < deactivate) held[axis.positive] = false;
        if (v < -activate && !held[axis.negative]) {
            if (onButtonDown) onButtonDown(axis.negative);
            held[axis.negative] = true;
        }
        if (v > -deactivate) held[axis.negative] = false;
    }
}

void LSPortable::tick() {
    for (const Ref<SceneObject>& object : unloadedObjects) {
        if (SceneObject* o = object.Get()) o->Destroy();
    }
    unloadedObjects.clear();
    {
        std::lock_guard lock(soundsMutex);
        StepSchedules();
    }
    // Button callbacks run outside the sound lock: handlers play sounds.
    if (vkeysDown) {
        TickKeys();
        TickAxes();
    }
}

// --- Clock

void LSPortable::startclock() {
    clockStart.store(app.Audio().OutputTime());
    clockRunning.store(true);
    // Starts waiting on the clock, and those waiting on music that waits on it, are handed
    // over now: music scheduled at clock 0 must begin with the clock, not a frame behind it.
    std::lock_guard lock(soundsMutex);
    StepSchedules();
}

bool LSPortable::clockrunning() {
    return clockRunning.load();
}

double LSPortable::getclock() {
    if (std::this_thread::get_id() == pressThread.load()) return pressClock.load();
    if (clockRunning.load()) return AudibleClock();
    return clockStop.load();
}

// The clock is what the player hears: music started at clock t is rendered at clockStart + t
// and heard one output latency later, when this reads t.
double LSPortable::AudibleClock() const {
    return std::max(0.0, app.Audio().AudibleTime() - clockStart.load());
}

// Hand-overs to the mixer follow what has been rendered, which runs ahead of what is heard.
double LSPortable::RenderedClock() const {
    return app.Audio().OutputTime() - clockStart.load();
}

void LSPortable::stopclock() {
    if (clockRunning.load()) clockStop.store(AudibleClock());
    clockRunning.store(false);
}

// --- Scheduling
//
// Each sound has two sources: `audioSource`, the main one, which isplaying, getposition,
// setposition, playfrom and stop act on, and `scheduledAudioSource`, the spare, which takes
// scheduled starts. At most one start per sound is with the mixer at a time; `currentSchedule`
// holds its reference time while it is.
//
// A hand-over of start t swaps the roles, arms the new spare (the former main) at t's output
// time and gives the new main its end there, so on t's frame the mixer ends one instance and
// starts the next.
// - First start (nothing with the mixer): the former main carries the position setposition left
//   on it, so the start begins there; the new main is idle.
// - Later starts wait until the reference has passed the start before, t0. That instance plays
//   on the spare and the swap makes it main. The former main, whose instance ended at t0, is
//   stopped before it is armed: on a frame boundary the mixer may not have rendered that end
//   yet, and a new start would clear it.
// - Once the last start has passed, a step swaps with nothing to hand over: main plays the
//   latest instance and `currentSchedule` is empty.
// Between hand-over and start, main is the instance before (or idle), so readers still see it.
// Sounds scheduled against this one are timed from `handedOverZero` while main is idle, so they
// can be handed over before this one begins.
//
// Mixer rules this relies on: a scheduled start or end lands on frame round(time x rate), one
// already rendered at the next rendered frame; a start on a playing source restarts it; a start
// clears the source's scheduled end; Stop takes effect at the next rendered frame, before a start
// given after it.
//
// Steps run at every tick, when the clock starts, when a start is scheduled and when a sound
// others wait on is played, so a start due within the current frame reaches the mixer before
// that frame is rendered. A sound's reference is stepped before the sound itself.

void LSPortable::StepSchedules() {
    ++schedulingPass;
    for (auto& [id, owned] : sounds)
        StepSchedule(*owned);
}

bool LSPortable::ReferenceTime(const Sound& s, double& r, double& b) {
    if (s.referenceId == INVALID_ID) {
        if (!clockRunning.load()) return false;
        r = RenderedClock();
        b = clockStart.load();
        return true;
    }
    const Sound* reference = Find(s.referenceId);
    if (!reference) return false;
    if (reference->audioSource.IsPlaying()) {
        r = Position(reference->audioSource);
        b = app.Audio().OutputTime() - r;
        return true;
    }
    if (reference->currentSchedule && reference->handedOverZero) {
        b = *reference->handedOverZero;
        r = app.Audio().OutputTime() - b;
        return true;
    }
    return false;
}

void LSPortable::StepSchedule(Sound& s) {
    if (s.steppedIn == schedulingPass) return;
    s.steppedIn = schedulingPass;
    if (!s.currentSchedule && s.scheduled.empty()) return;
    if (s.referenceId != INVALID_ID) {
        if (Sound* reference = Find(s.referenceId)) StepSchedule(*reference);
    }
    double r = 0;
    double b = 0;
    if (!ReferenceTime(s, r, b)) return;
    if (s.currentSchedule && r < *s.currentSchedule) return;
    const bool started = s.currentSchedule.has_value();
    std::swap(s.audioSource, s.scheduledAudioSource);
    if (started) s.scheduledAudioSource.Stop();
    s.currentSchedule.reset();
    s.handedOverZero.reset();
    if (s.scheduled.empty()) return;
    const double t = *s.scheduled.begin();
    s.scheduled.erase(s.scheduled.begin());
    s.currentSchedule = t;
    s.scheduledAudioSource.PlayScheduled(b + t);
    s.handedOverZero = b + t - Position(s.scheduledAudioSource);
    s.audioSource.SetScheduledEndTime(b + t);
}

void LSPortable::CancelHandedOver(Sound& s) {
    if (!s.currentSchedule) return;
    double r = 0;
    double b = 0;
    if (ReferenceTime(s, r, b) && r >= *s.currentSchedule) {
        // It has begun: finish the hand-over so the started instance is the main one.
        ++schedulingPass;
        StepSchedule(s);
        return;
    }
    s.scheduledAudioSource.Stop();
    s.audioSource.CancelScheduledEnd();
    s.currentSchedule.reset();
    s.handedOverZero.reset();
}

void LSPortable::schedulesound(uint32_t soundId, uint32_t referenceId, double seconds) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(soundId);
    if (!s) return;
    if (referenceId != s->referenceId) {
        s->scheduled.clear();
        CancelHandedOver(*s);
        s->referenceId = referenceId;
    }
    if (!s->scheduled.insert(seconds).second) {
        log::Error("Start time {0} is already scheduled for sound {1}", seconds, soundId);
        return;
    }
    ++schedulingPass;
    StepSchedule(*s);
}

void LSPortable::scheduleclock(uint32_t soundId, double seconds) {
    schedulesound(soundId, INVALID_ID, seconds);
}

void LSPortable::unschedule(uint32_t soundId) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(soundId);
    if (!s) return;
    s->scheduled.clear();
    s->referenceId = INVALID_ID;
    s->currentSchedule.reset();
    s->handedOverZero.reset();
    s->scheduledAudioSource.Stop();
    s->audioSource.CancelScheduledEnd();
}

bool LSPortable::isscheduled(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s && s->currentSchedule.has_value();
}

// --- Sounds

uint32_t LSPortable::loaddata(const uint8_t* data, uint32_t size, uint32_t frequency,
                              uint32_t /*bus*/) {
    if (!data && size > 0) return INVALID_ID;
    const size_t frames = size / 4;
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto sample = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i]) |
                                                 static_cast<uint16_t>(data[2 * i + 1]) << 8);
        samples[i] = static_cast<float>(sample) / 32767.0f;
    }
    if (frequency > static_cast<uint32_t>(INT32_MAX)) return INVALID_ID;
    return AddSound(audio::AudioClip::Create(SoundName(nextId), 2, static_cast<int>(frequency),
                                             std::move(samples)));
}

std::optional<uint32_t> LSPortable::loadclip(const std::shared_ptr<const audio::AudioClip>& clip,
                                             uint32_t /*bus*/) {
    return AddSound(audio::AudioClip::Pcm16Of(SoundName(nextId), clip, true));
}

uint32_t LSPortable::AddSound(std::shared_ptr<const audio::AudioClip> clip) {
    if (!clip) return INVALID_ID;
    const uint32_t id = nextId;
    const std::string name = SoundName(id);
    // Resample now, while loading, rather than in the frame that first plays it.
    clip->Prepare(app.Audio().GetMixer().SampleRate());

    if (!rootObject) rootObject = app.Scenes().Persistent().CreateObject("LSPortable");
    SceneObject* object = app.Scenes().Persistent().CreateObject(name, rootObject);
    auto sound = std::make_unique<Sound>();
    sound->gameObject = object;
    sound->audioSource = object->AddComponent<AudioSourceComponent>(app.Audio())->Source();
    sound->scheduledAudioSource = object->AddComponent<AudioSourceComponent>(app.Audio())->Source();
    if (!sound->audioSource.IsValid() || !sound->scheduledAudioSource.IsValid()) {
        object->Destroy();
        return INVALID_ID;
    }
    sound->audioSource.SetClip(clip);
    sound->scheduledAudioSource.SetClip(clip);
    {
        std::lock_guard lock(soundsMutex);
        sounds.emplace(id, std::move(sound));
    }
    ++nextId;
    return id;
}

void LSPortable::unload(uint32_t id) {
    std::unique_ptr<Sound> sound;
    {
        std::lock_guard lock(soundsMutex);
        auto it = sounds.find(id);
        if (it == sounds.end()) return;
        sound = std::move(it->second);
        sounds.erase(it);
    }
    sound->audioSource.Stop();
    sound->scheduledAudioSource.Stop();
    if (sound->gameObject) unloadedObjects.emplace_back(sound->gameObject);
}

void LSPortable::play(uint32_t id) {
    playfrom(id, 0);
}

void LSPortable::playfrom(uint32_t id, double seconds) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) {
        s->audioSource.SetTime(seconds);
        s->audioSource.Play();
        // Starts waiting for this sound to play are handed over now, not a frame late.
        ++schedulingPass;
        for (auto& [other, owned] : sounds) {
            if (owned->referenceId == id) StepSchedule(*owned);
        }
    }
}

void LSPortable::stop(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) s->audioSource.Stop();
}

double LSPortable::getposition(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s ? Position(s->audioSource) : 0;
}

void LSPortable::setposition(uint32_t id, double seconds) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) s->audioSource.SetTime(s->audioSource.Pitch() * seconds);
}

bool LSPortable::isplaying(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s && s->audioSource.IsPlaying();
}

void LSPortable::UpdateVolume(Sound& s) {
    const float v = s.gain * s.volume * s.fade;
    s.audioSource.SetVolume(v);
    s.scheduledAudioSource.SetVolume(v);
}

float LSPortable::getgain(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s ? std::log(s->gain) * LOG_2_DB : 0.0f;
}

void LSPortable::setgain(uint32_t id, float gainDb) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) {
        s->gain = std::exp(gainDb * DB_2_LOG);
        UpdateVolume(*s);
    }
}

namespace {

float ClampUnit(float v) {
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;  // NaN becomes 0
}

}  // namespace

float LSPortable::getvolume(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s ? s->volume : 1.0f;
}

void LSPortable::setvolume(uint32_t id, float volume) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) {
        s->volume = ClampUnit(volume);
        UpdateVolume(*s);
    }
}

float LSPortable::getfade(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s ? s->fade : 1.0f;
}

void LSPortable::setfade(uint32_t id, float fade) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) {
        s->fade = ClampUnit(fade);
        UpdateVolume(*s);
    }
}

float LSPortable::getpan(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s ? s->audioSource.PanStereo() : 0.0f;
}

void LSPortable::setpan(uint32_t id, float pan) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) {
        s->audioSource.SetPanStereo(pan);
        s->scheduledAudioSource.SetPanStereo(pan);
    }
}

float LSPortable::getspeed(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s ? s->audioSource.Pitch() : 1.0f;
}

void LSPortable::setspeed(uint32_t id, float speed) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) {
        s->audioSource.SetPitch(speed);
        s->scheduledAudioSource.SetPitch(speed);
    }
}

bool LSPortable::getloop(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s && s->audioSource.Loop();
}

void LSPortable::setloop(uint32_t id, bool loop) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) {
        s->audioSource.SetLoop(loop);
        s->scheduledAudioSource.SetLoop(loop);
    }
}

bool LSPortable::getduckmusic(uint32_t id) {
    std::lock_guard lock(soundsMutex);
    Sound* s = Find(id);
    return s && s->duckMusic;
}

void LSPortable::setduckmusic(uint32_t id, bool duckMusic) {
    std::lock_guard lock(soundsMutex);
    if (Sound* s = Find(id)) s->duckMusic = duckMusic;
}

}  // namespace lumo
