#pragma once
// LumoSound: the component through which a scene object owns one sound. When it wakes it loads
// its clip into the audio library as 16-bit stereo PCM (the portable back end plays the clip's
// own samples that way instead of taking a copy) and pushes its scene-data settings; from
// then on every property and playback call goes to the library under its sound id. Destroying
// the component unloads the sound.
//
// Threads: Play, Stop, IsPlaying and Position may be called from press handlers and timers on
// other threads; creation, destruction and the setters belong to the main thread.

#include "engine/bus.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo {

class LumoSound : public Component {
public:
    static constexpr uint32_t INVALID_ID = 4294967295u;

    // Scene data.
    struct Data {
        std::shared_ptr<const audio::AudioClip> audioClip;
        Bus bus = Bus::Main;
        float gain = 0;  // dB
        float volume = 1;
        float fade = 1;
        float pan = 0;
        float speed = 1;
        bool playing = false;  // start playing when created
        bool loop = false;
        bool duckMusic = false;
    };

    LumoSound() = default;
    explicit LumoSound(Data data);

    // --- Properties (reading asks the library; writing leaves the scene-data fields alone)
    bool IsPlaying() const;
    double Position() const;
    void SetPosition(double seconds);
    bool IsScheduled() const;
    float Gain() const;  // dB
    void SetGain(float gainDb);
    float Volume() const;
    void SetVolume(float volume);
    float Fade() const;
    void SetFade(float fade);
    float Pan() const;
    void SetPan(float pan);
    float Speed() const;
    void SetSpeed(float speed);
    bool Loop() const;
    void SetLoop(bool loop);
    bool DuckMusic() const;
    void SetDuckMusic(bool duckMusic);

    // --- Playback
    void Play();
    void PlayFrom(float seconds);
    void Stop();
    // Starts when `sound`'s playback position reaches `seconds`; refused with a warning when
    // `sound` did not load.
    void Schedule(LumoSound& sound, double seconds);
    // Starts when the audio clock reaches `seconds`.
    void Schedule(double seconds);
    void Unschedule();

    // The clip as the library takes it: samples x 32767 truncated toward zero, mono written
    // twice (left, right), little-endian 16-bit interleaved stereo.
    static std::vector<uint8_t> ToPcm16Stereo(const audio::AudioClip& clip);

    // --- Scene data (read back from the library after creation)
    std::shared_ptr<const audio::AudioClip> audioClip;
    Bus bus = Bus::Main;
    float gain = 0;
    float volume = 1;
    float fade = 1;
    float pan = 0;
    float speed = 1;
    bool playing = false;
    bool loop = false;
    bool duckMusic = false;

    uint32_t id = INVALID_ID;

    // What the library is known to hold (a fresh sound's values).
    float currentGain = 0;
    float currentVolume = 1;
    float currentFade = 1;
    float currentPan = 0;
    float currentSpeed = 1;
    bool currentPlaying = false;
    bool currentLoop = false;
    bool currentDuckMusic = false;

    void Awake() override;
    void OnDestroy() override;

private:
    bool Loaded() const { return id != INVALID_ID; }
};

}  // namespace lumo
