/*
 * Judges presses against the head of a beat queue and sweeps out overdue beats. Both hand the
 * queue a condition that turns a beat into a signed delta in seconds through the clock's
 * conversion. The queue settles who takes each beat, so a press and a sweep on different threads
 * cannot both get the same target.
 */
#include "timing/judge.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "timing/jukebox_script.h"

#include <cmath>
#include <limits>

namespace lumo {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}

Judge::Judge(Data data)
    : jukebox(data.jukebox),
      perfectWindow(data.perfectWindow),
      hitWindow(data.hitWindow),
      almostWindow(data.almostWindow) {}

Judge::Result Judge::JudgeInput(BeatQueue& queue, double currentSecond, bool forceDequeue) const {
    Result result;
    result.target = -kInfinity;
    result.delta = -kInfinity;
    float absDelta = -kInfinity;
    // The condition runs again when another taker got the head first, so it overwrites target,
    // delta and absDelta each time; they describe the last head seen.
    result.dequeued = queue.DequeueIf([&](float b) {
        result.target = b;
        result.delta = jukebox->GetDelta(b, currentSecond);
        absDelta = std::fabs(result.delta);
        // An empty queue offers infinity, which fails the window test, and the explicit check
        // keeps a forced press from accepting it.
        return (forceDequeue && b != kInfinity) || absDelta <= almostWindow;
    });
    // Classified whether or not the target was taken.
    if (absDelta <= perfectWindow) {
        result.judgement = Judgement::Perfect;
    } else if (absDelta <= hitWindow) {
        // With the default windows a delta of -0.05 s is outside 0.035 but inside 0.075, so an
        // early press gets Hit.
        result.judgement = Judgement::Hit;
    } else if (absDelta < almostWindow) {
        result.judgement = Judgement::Almost;
    } else {
        result.judgement = Judgement::Miss;
    }
    if (result.dequeued && Object() != nullptr) {
        // Which thread judged is what tells a player's timing from a frame's.
        log::Debug("Press judged {0} against beat {1} ({2:+.1f} ms) on the {3} thread",
                   JudgementName(result.judgement), result.target, result.delta * 1000.0,
                   GetApp().IsMainThread() ? "main" : "input");
    }
    return result;
}

void Judge::HandleMisses(BeatQueue& queue, double currentSecond, const OnMiss& onMiss) const {
    HandleMisses(queue, currentSecond, Judgement::Almost, onMiss);
}

void Judge::HandleMisses(BeatQueue& queue, double currentSecond, Judgement judgement,
                         const OnMiss& onMiss) const {
    const float window = GetWindow(judgement);
    // At 120 bpm beat 4 lies at 2.0 s; at second 2.2 its delta of 0.2 exceeds the default 0.18 and
    // it is missed. The infinity at the queue's end gives minus infinity, which ends the loop.
    auto overdue = [&](float b) { return jukebox->GetDelta(b, currentSecond) > window; };
    float beat = 0;
    while (queue.DequeueIf(overdue, beat)) {
        if (onMiss) onMiss(beat);
    }
}

float Judge::GetWindow(Judgement judgement) const {
    switch (judgement) {
        case Judgement::Perfect:
            return perfectWindow;
        case Judgement::Hit:
            return hitWindow;
        case Judgement::Almost:
            return almostWindow;
        default:
            break;
    }
    log::Error("Invalid judgement passed to GetWindow: {0}", JudgementName(judgement));
    return almostWindow;
}

Judge::Totals Judge::ProcessJudgements(const std::map<Judgement, int32_t>& judgements) {
    // A judgement absent from the map counts as 0, so an empty map gives no hits, no misses and
    // noPlainHits true.
    auto count = [&](Judgement j) {
        auto it = judgements.find(j);
        return it == judgements.end() ? 0 : it->second;
    };
    Totals totals;
    totals.hits = count(Judgement::Perfect) + count(Judgement::Hit);
    totals.misses = count(Judgement::Almost) + count(Judgement::Bad) + count(Judgement::Miss);
    totals.noPlainHits = count(Judgement::Hit) == 0;
    return totals;
}

}  // namespace lumo
