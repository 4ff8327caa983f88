/*
 * Ties one scene object's sound to the audio library held in LumoStudio::tslib. Awake turns the
 * clip into a library id, pushes the settings that differ from a fresh sound's, then reads them
 * all back. From then on the id is the only link: getters go through Ask and setters and playback
 * through Tell, which do nothing useful without an id or a library and absorb LSLibraryError.
 * LumoStudio must therefore have made its library before a sound wakes, or the component disables
 * itself.
 */
#include "engine/lumo_sound.h"

#include "engine/lumo_studio.h"
#include "platform/log/log.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace lumo {

namespace {

// Runs a library call for a loaded sound; without a usable library it answers `fallback`.
template <class Fn, class T>
T Ask(uint32_t id, Fn&& fn, T fallback) {
    // The pointer is tested as well as the id because LumoStudio resets tslib when it is
    // destroyed, and a sound may outlive it.
    if (id == LumoSound::INVALID_ID || !LumoStudio::tslib) return fallback;
    try {
        return fn(*LumoStudio::tslib);
    } catch (const LSLibraryError&) {
        // Only library failures become the fallback; any other exception still reaches the caller.
        return fallback;
    }
}

// The counterpart of Ask for calls without an answer: a failed call is dropped, so the caller gets
// no sign that it did not take effect.
template <class Fn>
void Tell(uint32_t id, Fn&& fn) {
    if (id == LumoSound::INVALID_ID || !LumoStudio::tslib) return;
    try {
        fn(*LumoStudio::tslib);
    } catch (const LSLibraryError&) {
    }
}

}  // namespace

// Only the scene-data fields are filled here. The current... fields keep a fresh sound's values,
// and Awake finds what to push by comparing the two sets.
LumoSound::LumoSound(Data data)
    : audioClip(std::move(data.audioClip)),
      bus(data.bus),
      gain(data.gain),
      volume(data.volume),
      fade(data.fade),
      pan(data.pan),
      speed(data.speed),
      playing(data.playing),
      loop(data.loop),
      duckMusic(data.duckMusic) {}

std::vector<uint8_t> LumoSound::ToPcm16Stereo(const audio::AudioClip& clip) {
    const size_t count = clip.SampleCount();
    const bool mono = clip.Channels() == 1;
    // count covers the samples of both channels, so stereo needs 2 bytes for each and mono 4, as
    // each mono sample is written twice. Three mono samples and six stereo samples both give 12
    // bytes, or three frames.
    std::vector<uint8_t> bytes(count * (mono ? 4 : 2));
    size_t at = 0;
    auto put = [&](int16_t v) {
        // Going through the unsigned type keeps the bit pattern for the split: -2 becomes 0xFFFE
        // and is stored as FE, FF.
        const auto u = static_cast<uint16_t>(v);
        bytes[at++] = static_cast<uint8_t>(u & 0xFF);
        bytes[at++] = static_cast<uint8_t>(u >> 8);
    };
    // In slices: a clip kept in 16 bits is not given a float copy for this.
    std::vector<float> slice(std::min<size_t>(count, 1 << 16));
    // With 70000 samples the slices hold 65536 and then 4464. An empty clip makes an empty slice,
    // but the loop is then never entered, so a step of zero cannot spin.
    for (size_t first = 0; first < count; first += slice.size()) {
        const std::span<float> part(slice.data(), std::min(slice.size(), count - first));
        clip.ReadSamples(first, part);
        for (float s : part) {
            const int16_t v = audio::ToPcm16(s);
            put(v);
            if (mono) put(v);
        }
    }
    return bytes;
}

void LumoSound::Awake() {
    if (audioClip && LumoStudio::tslib) {
        try {
            // A back end that plays the clip in place spares the music a second copy.
            std::optional<uint32_t> shared =
                LumoStudio::tslib->loadclip(audioClip, static_cast<uint32_t>(bus));
            // An empty answer means the back end does not play clips in place, so the samples are
            // converted and handed over as bytes.
            if (shared) {
                id = *shared;
            } else {
                std::vector<uint8_t> bytes = ToPcm16Stereo(*audioClip);
                // The library takes a 32-bit size. A longer buffer would wrap in the cast,
                // 4294967296 bytes becoming 0, so it is not loaded and id stays invalid.
                if (bytes.size() <= std::numeric_limits<uint32_t>::max()) {
                    id = LumoStudio::tslib->loaddata(
                        bytes.data(), static_cast<uint32_t>(bytes.size()),
                        static_cast<uint32_t>(audioClip->SampleRate()), static_cast<uint32_t>(bus));
                }
            }
        } catch (const LSLibraryError&) {
            id = INVALID_ID;
        }
    }
    // Every way of not getting a sound ends here: no clip, no library, too much data, an
    // exception, or the library itself returning the invalid id.
    if (id == INVALID_ID) {
        log::Error("Failed to load sound; LumoSound component of {0} will be disabled", Name());
        SetEnabled(false);
        return;
    }
    if (gain != currentGain) SetGain(gain);
    if (volume != currentVolume) SetVolume(volume);
    if (fade != currentFade) SetFade(fade);
    if (pan != currentPan) SetPan(pan);
    if (speed != currentSpeed) SetSpeed(speed);
    // Playback starts after gain, volume, fade, pan and speed have been sent, so the sound does
    // not begin with the default values of those.
    if (playing != currentPlaying) {
        if (playing) {
            Play();
        } else {
            Stop();
        }
    }
    if (loop != currentLoop) SetLoop(loop);
    if (duckMusic != currentDuckMusic) SetDuckMusic(duckMusic);

    // The library has the last word: if it holds a different value from the one sent, both the
    // field and its current... twin take the library's.
    gain = currentGain = Gain();
    volume = currentVolume = Volume();
    fade = currentFade = Fade();
    pan = currentPan = Pan();
    speed = currentSpeed = Speed();
    playing = currentPlaying = IsPlaying();
    loop = currentLoop = Loop();
    duckMusic = currentDuckMusic = DuckMusic();
}

void LumoSound::OnDestroy() {
    Tell(id, [&](ILSLib& lib) { lib.unload(id); });
    // With the id gone, later calls on this component fall through Ask and Tell, and a sound is
    // not unloaded twice.
    id = INVALID_ID;
}

bool LumoSound::IsPlaying() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.isplaying(id); }, false);
}

// Zero is also the answer for a sound that is not loaded, so it does not prove that the sound
// stands at its start.
double LumoSound::Position() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getposition(id); }, 0.0);
}

void LumoSound::SetPosition(double seconds) {
    Tell(id, [&](ILSLib& lib) { lib.setposition(id, seconds); });
}

bool LumoSound::IsScheduled() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.isscheduled(id); }, false);
}

float LumoSound::Gain() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getgain(id); }, 0.0f);
}

void LumoSound::SetGain(float gainDb) {
    Tell(id, [&](ILSLib& lib) { lib.setgain(id, gainDb); });
}

float LumoSound::Volume() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getvolume(id); }, 1.0f);
}

void LumoSound::SetVolume(float v) {
    Tell(id, [&](ILSLib& lib) { lib.setvolume(id, v); });
}

float LumoSound::Fade() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getfade(id); }, 1.0f);
}

void LumoSound::SetFade(float v) {
    Tell(id, [&](ILSLib& lib) { lib.setfade(id, v); });
}

float LumoSound::Pan() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getpan(id); }, 0.0f);
}

void LumoSound::SetPan(float v) {
    Tell(id, [&](ILSLib& lib) { lib.setpan(id, v); });
}

float LumoSound::Speed() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getspeed(id); }, 1.0f);
}

void LumoSound::SetSpeed(float v) {
    Tell(id, [&](ILSLib& lib) { lib.setspeed(id, v); });
}

bool LumoSound::Loop() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getloop(id); }, false);
}

void LumoSound::SetLoop(bool v) {
    Tell(id, [&](ILSLib& lib) { lib.setloop(id, v); });
}

bool LumoSound::DuckMusic() const {
    return Ask(
        id, [&](ILSLib& lib) { return lib.getduckmusic(id); }, false);
}

void LumoSound::SetDuckMusic(bool v) {
    Tell(id, [&](ILSLib& lib) { lib.setduckmusic(id, v); });
}

void LumoSound::Play() {
    Tell(id, [&](ILSLib& lib) { lib.play(id); });
}

void LumoSound::PlayFrom(float seconds) {
    Tell(id, [&](ILSLib& lib) { lib.playfrom(id, seconds); });
}

void LumoSound::Stop() {
    Tell(id, [&](ILSLib& lib) { lib.stop(id); });
}

void LumoSound::Schedule(LumoSound& sound, double seconds) {
    if (!Loaded()) return;
    // The library would read the invalid id as the clock.
    if (!sound.Loaded()) {
        log::Warning("Cannot schedule the sound of {0}: the sound of {1} it follows is not loaded",
                     Name(), sound.Name());
        return;
    }
    // The order matters: this sound is the one that starts, and the other is the one it waits for.
    Tell(id, [&](ILSLib& lib) { lib.schedulesound(id, sound.id, seconds); });
}

void LumoSound::Schedule(double seconds) {
    Tell(id, [&](ILSLib& lib) { lib.scheduleclock(id, seconds); });
}

void LumoSound::Unschedule() {
    Tell(id, [&](ILSLib& lib) { lib.unschedule(id); });
}

}  // namespace lumo
