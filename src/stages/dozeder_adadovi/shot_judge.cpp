/*
 * Judges camera presses against a chart held as two queues of target beats. Judge consumes one
 * queue press by press; the other keeps the same targets until DropTaken discards those the first
 * has moved past or TakeOverdue hands one out as missed. The resulting Press feeds ChooseGag and
 * ObscureMode, and the accumulated counts feed ScoreRun. Both queues end in a sentinel, so their
 * fronts can be read without an empty check.
 */
#include "stages/dozeder_adadovi/shot_judge.h"

#include "timing/judge.h"
#include "timing/jukebox_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo::dozeder_adadovi {

namespace {

// An infinite beat compares greater than any finite one, so it stays behind the real targets.
constexpr Target kSentinel{std::numeric_limits<float>::infinity(), 0};

}  // namespace

ShotJudge::ShotJudge() {
    // Puts the sentinel in both queues from the start, since Head, AlmostHead and Empty read
    // front() unchecked.
    Reset({});
}

void ShotJudge::Reset(const std::vector<Target>& targets) {
    targetQueue.assign(targets.begin(), targets.end());
    targetQueue.push_back(kSentinel);
    almostQueue = targetQueue;
    judgements.clear();
    for (Judgement j :
         {Judgement::Perfect, Judgement::Hit, Judgement::Almost, Judgement::Bad, Judgement::Miss})
        judgements[j] = 0;
}

bool ShotJudge::Empty() const {
    return std::isinf(targetQueue.front().beat);
}

ShotJudge::Press ShotJudge::Judge(const IJukeboxTimeless& clock, double currentSecond,
                                  const std::function<bool(float)>& readyFor,
                                  float inputStartBeat) {
    Press p;
    // A press exactly at the start beat has delta 0 and counts; an earlier one leaves queues and
    // counts untouched.
    if (clock.GetDelta(inputStartBeat, currentSecond) < 0) {
        p.ignored = true;
        return p;
    }
    // The sentinel's delta is minus infinity, so this stops there.
    while (clock.GetDelta(targetQueue.front().beat, currentSecond) > windows.almost) {
        p.previous = targetQueue.front().beat;
        targetQueue.pop_front();
    }
    // A copy, because the pop below would leave a reference dangling.
    const Target head = targetQueue.front();
    p.target = head.beat;
    p.headIndex = head.index;
    p.delta = clock.GetDelta(head.beat, currentSecond);
    p.reference = head.beat;
    const float absDelta = std::fabs(p.delta);
    const float nowBeat = clock.SecondsToBeats(currentSecond);
    if (absDelta <= windows.almost) {
        targetQueue.pop_front();
        p.taken = true;
        p.index = head.index;
        p.judgement = absDelta <= windows.perfect ? Judgement::Perfect
                      : absDelta <= windows.hit   ? Judgement::Hit
                                                  : Judgement::Almost;
    } else {
        p.index = readyFor && readyFor(head.beat) ? head.index : 0;
        // Outside the timing windows the test is in beats. With the head at 12, a press at 11.4 is
        // Bad, as 0.6 is under 1; at 11 it is not.
        if (p.delta < 0 && head.beat - nowBeat < 1) {
            p.judgement = Judgement::Bad;
        } else if (p.previous && nowBeat - *p.previous < 1) {
            // A target dropped by this very press lies less than a beat back, so the press counts
            // as a late try at it. A later press finds that target gone and gets no previous.
            p.judgement = Judgement::Bad;
            p.reference = *p.previous;
        }
    }
    if (p.previous && *p.previous == kSandwichBeat) {
        p.earlyFor126 = std::fabs(clock.GetDelta(kSandwichBeat, currentSecond)) <
                        static_cast<float>(clock.BeatsToSeconds(1));
    }
    ++judgements[p.judgement];
    return p;
}

void ShotJudge::DropTaken() {
    // With fronts at 16 and 12 the 12 goes. Two sentinels compare equal, which ends the loop.
    while (targetQueue.front().beat > almostQueue.front().beat)
        almostQueue.pop_front();
}

std::optional<Target> ShotJudge::TakeOverdue(const std::function<bool(float)>& overdue) {
    const Target head = almostQueue.front();
    // Infinity is tested first, so overdue never sees the sentinel and it stays queued.
    if (std::isinf(head.beat) || !overdue(head.beat)) return std::nullopt;
    almostQueue.pop_front();
    return head;
}

std::optional<Gag> ShotJudge::ChooseGag(const Press& p, const Scene& s) {
    std::optional<Gag> gag;
    if (s.sealIsCat) {
        gag = Gag::Cat;
    } else if (p.taken && p.target == kSandwichBeat) {
        gag = Gag::Sandwich;
    } else if (p.target == kKissBeat && (s.catHidden || s.catUseAlternate)) {
        // Unlike Sandwich, this needs the target at the head but not taken, so a missed press can
        // still get it.
        gag = Gag::Kiss;
    }
    return OverruleGag(p, s, gag);
}

std::optional<Gag> ShotJudge::OverruleGag(const Press& p, const Scene& s, std::optional<Gag> gag) {
    // Feet is tested before Popped, and either replaces whatever gag was chosen.
    if (p.judgement == Judgement::Miss && !s.catReady && !s.catHidden && !s.catUseAlternate)
        return Gag::Feet;
    if (s.ballPopped) return Gag::Popped;
    return gag;
}

int32_t ShotJudge::ObscureMode(const Press& p, const Scene& s) {
    int32_t mode = 0;
    if (p.target == kSandwichBeat || p.earlyFor126) {
        mode = 2;
    } else if (p.target == kBoatShotBeat) {
        mode = p.judgement != Judgement::Miss || p.delta > 0 ? 1 : 0;
    }
    // Comes last so that it can replace a 2 set through earlyFor126.
    if (p.target == kCatBackBeat && p.judgement == Judgement::Miss &&
        (s.catHidden || s.catUseAlternate)) {
        mode = s.sandwichHit ? 3 : 4;
    }
    return mode;
}

ShotJudge::Score ShotJudge::ScoreRun(const std::map<Judgement, int32_t>& judgements, float total) {
    const Judge::Totals totals = Judge::ProcessJudgements(judgements);
    Score s;
    s.hits = static_cast<float>(totals.hits);
    s.misses = static_cast<float>(totals.misses);
    s.total = total;
    // With 10 targets, 8 hits and 5 misses, notHit is 2 and penalties are max(2, 5) - 2 = 3; with
    // 1 miss they are 0.
    const float notHit = total - s.hits;
    // Presses beyond the targets not hit cost a target each.
    s.penalties = std::max(notHit, s.misses) - notHit;
    const StageResult result = ScoreStage(s.hits, s.penalties, total, totals.noPlainHits);
    s.score = result.score;
    s.verdict = result.verdict;
    s.filmRemark = s.hits + s.misses >= kFilmShare * total;
    s.notHit = static_cast<int32_t>(notHit);
    return s;
}

}  // namespace lumo::dozeder_adadovi
