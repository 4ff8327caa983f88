#pragma once
// Mixer internals shared by the control side (mixer.cpp) and the audio side (mixer_render.cpp).
//
// Each source lives in a fixed slot. The slot's mutex guards its Control block; the audio
// thread only tries it, twice per render and source, to copy the settings and pending
// commands in and to publish what it rendered out. When the control side holds it, the audio
// thread renders on with what it copied last and catches up at the next render. Everything in Voice
// belongs to the audio thread. Memory is freed only on the control side, outside the slot locks,
// and only once the audio thread has said (through Published) that it no longer reads it.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/clip_data.h"

namespace lumo::audio::detail {

enum class SlotState : int32_t { Free = 0, Live = 1, Dying = 2, Released = 3 };
enum class StartKind : int32_t { None = 0, Now = 1, At = 2 };
enum class EndKind : int32_t { Keep = 0, Clear = 1, Set = 2 };

// Written by the audio thread after each render; read by the control side.
struct Published {
    uint64_t appliedSeq = 0;
    int64_t frame = 0;  // end of the latest render
    bool playing = false;
    bool armed = false;   // a start is pending after `frame`
    double time = 0;      // at `frame`: playing position, armed start time, or cue
    bool cueSet = false;  // a time was set for the next start
    double cue = 0;
    double secondsPerFrame = 0;  // clip seconds per output frame
    double length = 0;           // clip seconds
    bool loop = false;
    int64_t startFrame = 0;  // where the playing (or latest) instance began
    double startTime = 0;
    int64_t stopFrame = 0;  // where the latest instance stopped
    double stopTime = 0;    // and its time just before
    double stopSecondsPerFrame = 0;
    const ClipData* inUse[3] = {nullptr, nullptr, nullptr};  // current, fading tails
};

// Commands given since the audio thread last looked, coalesced so that applying them in the
// order below gives the result of applying them one by one.
struct Pending {
    bool dataChanged = false;
    bool stop = false;
    bool seek = false;
    double seekTime = 0;
    StartKind start = StartKind::None;
    double startAt = 0;
    EndKind end = EndKind::Keep;
    double endAt = 0;
};

// Playback data a source stopped using; freed once the audio thread is done with it.
struct RetiredData {
    int slot = 0;
    uint32_t generation = 0;
    uint64_t seq = 0;  // the command that replaced it
    std::shared_ptr<const ClipData> data;
};

struct Control {
    SlotState state = SlotState::Free;
    uint32_t generation = 0;
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<const ClipData> data;
    float volume = 1;
    float pan = 0;
    float pitch = 1;
    bool loop = false;
    uint64_t seq = 0;  // transport commands given
    Pending pending;
    // What reads return while commands are pending.
    bool logicalPlaying = false;
    double logicalTime = 0;
    Published pub;
};

// One playing instance of a clip.
struct Playback {
    bool active = false;
    bool fresh = false;  // nothing rendered yet: stopping it needs no fade
    const ClipData* data = nullptr;
    double pos = 0;  // in frames of `data`
    float env = 1;
    float envStep = 0;  // per frame; negative: fading out, ends at 0
    float gain[2] = {0, 0};
    float gainTarget[2] = {0, 0};
    float gainStep[2] = {0, 0};
    int gainLeft = 0;
    float seam[2] = {0, 0};  // offset removing a loop seam step, decays over seamLeft frames
    int seamLeft = 0;
};

constexpr int kTails = 2;

struct Voice {
    uint32_t generation = 0;
    const ClipData* data = nullptr;
    float volume = 1;
    float pan = 0;
    float pitch = 1;
    bool loop = false;
    Playback main;
    Playback tails[kTails];
    bool armed = false;
    int64_t armedFrame = 0;
    double armedAt = 0;  // output seconds
    double armedTime = 0;
    bool hasEnd = false;
    int64_t endFrame = 0;
    double endAt = 0;
    bool cueSet = false;
    double cue = 0;
    int64_t startFrame = 0;
    double startTime = 0;
    int64_t stopFrame = 0;
    double stopTime = 0;
    double stopSecondsPerFrame = 0;
    // As of the last time the audio thread got the slot's lock.
    uint64_t appliedSeq = 0;
    bool dying = false;
};

struct Slot {
    std::mutex mutex;
    std::atomic<bool> active{false};  // the audio thread visits the slot
    Control control;
    Voice voice;
};

struct MixerCore {
    std::atomic<int> rate{48000};
    int maxSources = 0;
    std::unique_ptr<Slot[]> slots;
    std::atomic<int> highWater{0};
    std::atomic<float> master{1};
    std::atomic<int64_t> framesRendered{0};
    std::atomic<const OutputClock*> clock{nullptr};
    std::mutex createMutex;
    std::mutex retiredMutex;  // never taken by the audio thread
    std::vector<RetiredData> retired;
    int64_t renderFrame = 0;  // audio thread

    double NowFrames() const;
};

// The state a reader sees at output frame `frame`, from what the audio thread published.
struct SourceView {
    bool playing = false;
    double time = 0;
};
SourceView Evaluate(const Published& pub, double frame);

void RenderSlot(MixerCore& core, Slot& slot, float* out, int frames, int64_t firstFrame,
                float master);

}  // namespace lumo::audio::detail
