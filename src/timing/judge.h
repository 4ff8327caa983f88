#pragma once
// Judge: judges a press against the head of a BeatQueue and takes out targets whose time has
// passed as misses. It reads only its windows and the music clock's timeless conversions, so
// every operation is safe on any thread.

#include "platform/scene/scene.h"
#include "timing/beat_queue.h"
#include "timing/judgement.h"

#include <cstdint>
#include <functional>
#include <map>

namespace lumo {

class IJukeboxTimeless;

class Judge : public Component {
public:
    using OnMiss = std::function<void(float targetBeat)>;

    struct Data {
        const IJukeboxTimeless* jukebox = nullptr;
        float perfectWindow = 0.035f;  // seconds
        float hitWindow = 0.075f;
        float almostWindow = 0.18f;
    };

    struct Result {
        float target = 0;  // beat; infinity when the queue was empty
        Judgement judgement = Judgement::Miss;
        float delta = 0;  // seconds; positive when the press was late
        bool dequeued = false;
    };

    struct Totals {
        int32_t hits = 0;    // Perfect + Hit
        int32_t misses = 0;  // Almost + Bad + Miss
        bool noPlainHits = false;
    };

    Judge() = default;
    explicit Judge(Data data);

    // `currentSecond` is the real-time second read when the press arrived. Takes the head when
    // it is at most almostWindow away (or always, when forced and the queue is not empty).
    Result JudgeInput(BeatQueue& queue, double currentSecond, bool forceDequeue = false) const;
    // Takes every target more than the judgement's window behind `currentSecond`, oldest
    // first, calling onMiss for each. The default window is Almost's.
    void HandleMisses(BeatQueue& queue, double currentSecond, const OnMiss& onMiss) const;
    void HandleMisses(BeatQueue& queue, double currentSecond, Judgement judgement,
                      const OnMiss& onMiss) const;
    float GetWindow(Judgement judgement) const;

    // Counts per judgement (all five keys) condensed for the verdict.
    static Totals ProcessJudgements(const std::map<Judgement, int32_t>& judgements);

    const IJukeboxTimeless* jukebox = nullptr;
    float perfectWindow = 0.035f;
    float hitWindow = 0.075f;
    float almostWindow = 0.18f;
};

}  // namespace lumo
