#pragma once
// ShotJudge: the judging core of the sea stages. It keeps the two target queues (targets not
// yet taken by a press, and targets not yet shown as missed) and the press counts, judges one
// press against them, and says which gag and which boat picture a shot gets. The stage, its
// tutorial and its remix share it and differ only in their charts and in what they do with a
// judged press.
//
// Not locked: its owner holds one lock over a press and over the frame step's queue work.

#include "progress/verdict.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_chart.h"
#include "timing/judgement.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace lumo {
class IJukeboxTimeless;
}

namespace lumo::dozeder_adadovi {

// What a shot's picture carries beside its judgement (at most one).
enum class Gag : int32_t { Cat = 0, Sandwich = 1, Kiss = 2, Feet = 3, Popped = 4 };

// Who holds the camera. Seal is the sea lion that borrows it.
enum class Photographer : int32_t { Cat = 0, Seagull = 1, Seal = 2, Tripod = 3 };

class ShotJudge {
public:
    struct Windows {
        float perfect = 0.035f;  // seconds
        float hit = 0.075f;
        float almost = 0.18f;
    };

    // One judged press.
    struct Press {
        bool ignored = false;  // before the input start: nothing counted, nothing shown
        float target = 0;      // the head target after stale ones were dropped
        int32_t headIndex = 0;
        int32_t index = 0;  // the slot the shot's photo goes to
        Judgement judgement = Judgement::Miss;
        bool taken = false;
        float delta = 0;                // seconds from the head target; positive when late
        std::optional<float> previous;  // the last stale target dropped by this press
        float reference = 0;            // the beat the press is judged against
        bool earlyFor126 = false;       // previous is 126 and it lies within one beat
        bool Hit() const { return judgement == Judgement::Hit || judgement == Judgement::Perfect; }
    };

    // What a shot's gag and boat picture depend on besides the press.
    struct Scene {
        bool sealIsCat = false;
        bool catReady = false;
        bool catHidden = false;
        bool catUseAlternate = false;
        bool ballPopped = false;
        bool sandwichHit = false;
    };

    struct Score {
        float hits = 0;
        float total = 0;
        float misses = 0;
        float penalties = 0;
        float score = 0;
        Verdict verdict = Verdict::TryAgain;
        bool filmRemark = false;  // 1.5 judged presses per target or more
        int32_t notHit = 0;
    };

    static constexpr const char* kFilmRemark = "I hope you're going to pay for all that film.";
    static constexpr float kFilmShare = 1.5f;

    ShotJudge();

    // New queues (each ended by a sentinel) and counts at 0.
    void Reset(const std::vector<Target>& targets);

    // Judges a press at `currentSecond` (the real-time music second). `readyFor(beat)`: the
    // photographer is ready for that beat (a press at nothing in a triple keeps its slot).
    Press Judge(const IJukeboxTimeless& clock, double currentSecond,
                const std::function<bool(float)>& readyFor, float inputStartBeat = kInputStartBeat);

    // Drops from the missed-display queue what presses have taken or passed over.
    void DropTaken();
    // Takes the head of the missed-display queue when `overdue(beat)` says so.
    std::optional<Target> TakeOverdue(const std::function<bool(float)>& overdue);

    Target Head() const { return targetQueue.front(); }
    Target AlmostHead() const { return almostQueue.front(); }
    bool Empty() const;

    static std::optional<Gag> ChooseGag(const Press& press, const Scene& scene);
    // Feet or Popped in place of the gag first chosen, when they apply.
    static std::optional<Gag> OverruleGag(const Press& press, const Scene& scene,
                                          std::optional<Gag> gag);
    static int32_t ObscureMode(const Press& press, const Scene& scene);
    static Score ScoreRun(const std::map<Judgement, int32_t>& judgements, float total);

    Windows windows;
    std::deque<Target> targetQueue;
    std::deque<Target> almostQueue;
    std::map<Judgement, int32_t> judgements;
};

}  // namespace lumo::dozeder_adadovi
