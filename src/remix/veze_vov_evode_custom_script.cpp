/*
 * Plays a remix on the bird stage by putting it on the scheduler and the music clock ahead of
 * time. Begin plans the loader's entities, resets the run, queues lyrics, staging, bubbles, cues,
 * bops and the end pose, and only then starts the music. While it plays, Update watches for missed
 * answers and the song's end, and the reaction methods choose the wren's pose and the canary's
 * picture from the beat sets Begin filled. The balls are a ring shared by the cues, which launch
 * them, and LateUpdate, which orders their drawing.
 */
#include "remix/veze_vov_evode_custom_script.h"

#include "engine/engine.h"
#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/gfx/gfx.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "remix/riq_loader.h"
#include "scenes/settings/settings_script.h"
#include "stage/scene_calls.h"
#include "stages/veze_vov_evode/speech_bubble_script.h"
#include "stages/veze_vov_evode/veze_vov_evode_states.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumo {

namespace vve = veze_vov_evode;

namespace {

using scene_calls::Put;
using scene_calls::SetActive;
using scene_calls::SetShown;
using scene_calls::SetSpeed;

// The ball, blind and camera clips are drawn for the stage's own tempo.
constexpr float kClipBpm = 110;
// The balls' pictures are drawn from this order up, one order per ball.
constexpr int32_t kBallOrder = 410;
// A missed answer this close to a prompt is the wren still talking, not a silence.
constexpr float kTalkingOver = 0.5f;

// Compares exactly, so a beat matches only when both floats are equal; 8 and 8.5 are different
// beats.
bool Contains(const std::vector<float>& beats, float beat) {
    return std::find(beats.begin(), beats.end(), beat) != beats.end();
}

}  // namespace

// The base is built from its part of `d` before `balls` is moved out, and the move touches no base
// field.
VezeVovEvodeCustomScript::VezeVovEvodeCustomScript(Data d)
    : VezeVovEvodeScript(static_cast<const VezeVovEvodeScript::Data&>(d)),
      balls(std::move(d.balls)),
      isCustom(d.isCustom) {}

VezeVovEvodeCustomScript::~VezeVovEvodeCustomScript() = default;

// --- Lifecycle

void VezeVovEvodeCustomScript::Start() {
    if (!isCustom) {
        VezeVovEvodeScript::Start();
        return;
    }
    // Nothing shows until the remix begins.
    SetCameraOn(false);
}

void VezeVovEvodeCustomScript::Update() {
    // Read before the early returns, so quitting still works without a music clock and after the
    // run is done.
    if (LumoStudio::GetActionDown(Action::Quit)) SettingsScript::Quit(GetApp());
    if (jukebox == nullptr) return;
    // A tutorial run ends at `endBeat`; from then on neither missed answers nor the fade at the
    // song's end are handled.
    if (isTutorial && jukebox->CurrentBeat() >= endBeat) done_ = true;
    if (done_) return;
    HandleMissedResponses(jukebox->CurrentSecond());
    if (jukebox->Done() && !quitting) {
        // The clock may report Done on many frames; the flag lets the fade start once.
        quitting = true;
        StartRoutine(FadeOut());
    }
}

void VezeVovEvodeCustomScript::LateUpdate() {
    VezeVovEvodeScript::LateUpdate();
    // The world is flat: depth is the drawing order. The ball launched last lies deepest.
    const auto n = static_cast<int32_t>(balls.size());
    for (int32_t i = 0; i < n; ++i) {
        if (balls[static_cast<size_t>(i)] == nullptr) continue;
        // With 4 balls and ballIndex 1, ball 2 gets depth 0 and order 413, ball 3 order 412, ball
        // 0 order 411, and ball 1, launched last, depth 3 and order 410. The second "+ n) % n" is
        // needed because % keeps the sign: for ball 1 the difference is -1, which must become 3.
        const int32_t depth = ((i - ballIndex - 1) % n + n) % n;
        for (SpriteRenderer* r :
             balls[static_cast<size_t>(i)]->Object()->GetComponentsInChildren<SpriteRenderer>(true))
            r->SetSortingOrder(kBallOrder + (n - 1 - depth));
    }
}

void VezeVovEvodeCustomScript::SetCameraOn(bool on) {
    if (cameraScript == nullptr) return;
    if (auto* camera = cameraScript->Object()->GetComponent<lumo::Camera>()) camera->SetEnabled(on);
}

// Returns normally after asking to quit, so the caller has to leave its own method.
void VezeVovEvodeCustomScript::Fatal(const std::string& message) {
    log::Error("{0}", message);
    failed_ = true;
    SettingsScript::Quit(GetApp());
}

AnimatorComponent* VezeVovEvodeCustomScript::GetBall() {
    if (balls.empty()) return nullptr;
    // Steps before returning, so `ballIndex` names the ball launched last, as LateUpdate expects.
    // With 4 balls, 3 is followed by 0.
    ballIndex = (ballIndex + 1) % static_cast<int32_t>(balls.size());
    return balls[static_cast<size_t>(ballIndex)];
}

// --- Begin

void VezeVovEvodeCustomScript::Begin(int32_t) {
    // Checked before anything is changed, because the scheduling below uses the clock and the
    // scheduler without testing them again.
    if (jukebox == nullptr || scheduler == nullptr || executor == nullptr) {
        log::Error(
            "VezeVovEvodeCustomScript on {0} is missing its music clock, scheduler or executor; "
            "the remix does not start",
            Name());
        return;
    }
    remix::VezeVovEvodeRemixPlan plan;
    if (isCustom) {
        RiqLoader* loader =
            GetScene() != nullptr ? GetScene()->FindComponent<RiqLoader>(true) : nullptr;
        if (loader == nullptr) {
            log::Error("VezeVovEvodeCustomScript on {0} finds no RiqLoader in its scene", Name());
            return;
        }
        std::string error;
        std::optional<remix::VezeVovEvodeRemixPlan> planned = remix::PlanVezeVovEvodeRemix(
            remix::SortedVezeVovEvodeEntities(loader->remix.entities), &error);
        if (!planned) {
            Fatal(error);
            return;
        }
        // Outside a custom scene no document is read and `plan` stays as it was
        // default-constructed.
        plan = std::move(*planned);
    }
    done_ = false;
    complete_ = false;
    mistakes = 0;
    SetShown(lyrics, false);
    SetShown(lyrics2, false);
    if (isCustom) SetCameraOn(true);
    // The bubble and giggle tables are copied to members because the reactions look them up during
    // play, long after the local plan is gone.
    plan_ = plan;
    beatToWrenBubbleKey = plan.beatToWrenBubbleKey;
    beatToCanaryBubbleKey = plan.beatToCanaryBubbleKey;
    giggleBeats = plan.giggleBeats;
    JudgementScript::snark.clear();

    ScheduleLyrics(plan);
    ScheduleStaging(plan);
    // Before the cues: a picture shown on a pop's beat opens a fresh bubble.
    for (float p : plan.pops) {
        if (bubbleDisappearSound != nullptr) jukebox->Schedule(*bubbleDisappearSound, p);
        scheduler->Schedule(p, this, [this] {
            if (wrenBubble != nullptr) wrenBubble->Hide();
            if (canaryBubble != nullptr) canaryBubble->Hide();
        });
    }
    // The cues that open a page; ScheduleWrenBubble uses them to choose between the appear and the
    // change sound.
    const std::vector<float> openers = vve::PageOpeners(plan.chart);
    for (float b : plan.chart.tweets)
        ScheduleTweet(b, openers);
    for (float b : plan.chart.longTweets)
        ScheduleLongTweet(b, openers);

    prompts_ = vve::PromptBeats(plan.chart);
    const std::vector<float> responses = vve::ResponseBeats(plan.chart);
    // The same beats as `prompts_`, kept as a set for the exact lookup in ReactToCleanAnswer; the
    // list serves the nearness test for missed answers.
    tweetBeats = std::set<float>(prompts_.begin(), prompts_.end());
    StartResponses(responses);
    ScheduleBops(plan.end, prompts_, responses);
    // Without an end pose this comes on the scheduler's first step.
    scheduler->Schedule(plan.end, this, [this] {
        // Decided when the beat comes, not when it is queued: `hitLast` then tells how the latest
        // answer went.
        if (hitLast) {
            Put(wren, vve::Wren::Happy);
            Put(canary, vve::Canary::Happy);
        } else {
            Put(wren, vve::Wren::Bop);
            Put(canary, vve::Canary::Bop);
        }
    });

    // Comes after the scheduling and before Play, so the opening poses and clip speeds are in
    // place when the music starts.
    if (isCustom) SetUpCustom();
    jukebox->Play();
    if (cameraScript != nullptr) cameraScript->StartRoutine(cameraScript->FadeIn());
}

void VezeVovEvodeCustomScript::ShowLyrics(bool longTweet) {
    // Chooses which of the two lyrics is shown. It is separate from SetLyricsActive, which turns
    // both objects on or off together and leaves this choice alone.
    SetShown(lyrics, !longTweet);
    SetShown(lyrics2, longTweet);
}

void VezeVovEvodeCustomScript::SetLyricsActive(bool active) {
    SetActive(lyrics, active);
    SetActive(lyrics2, active);
}

void VezeVovEvodeCustomScript::ScheduleLyrics(const remix::VezeVovEvodeRemixPlan& plan) {
    // Empty when the plan names no first cue; both lyrics then stay hidden as Begin left them.
    if (plan.firstCueLong) ShowLyrics(*plan.firstCueLong);
    for (const remix::LyricsSwitch& s : plan.lyricsSwitches) {
        // Copied out because the callback runs after the plan it came from has been destroyed.
        const bool longTweet = s.longTweet;
        scheduler->Schedule(s.beat, this, [this, longTweet] { ShowLyrics(longTweet); });
    }
}

void VezeVovEvodeCustomScript::ScheduleStaging(const remix::VezeVovEvodeRemixPlan& plan) {
    // Scales the clips to the remix's tempo: 165 bpm gives 1.5 and 55 bpm gives 0.5.
    const float clipSpeed = jukebox->bpm / kClipBpm;
    for (float b : plan.blinds) {
        if (blindSound != nullptr) jukebox->Schedule(*blindSound, b);
        scheduler->Schedule(
            b, this,
            [this, clipSpeed] {
                Put(blind, vve::Blind::Lift);
                Put(dim, vve::Dim::Remove);
                // SetUpCustom stopped the perch with a speed of 0; giving it a speed here is what
                // lets its dimming lift.
                SetSpeed(perch, clipSpeed);
                Put(canary, vve::Canary::DimLift);
            },
            true);
    }
    for (float b : plan.lyricsOn)
        scheduler->Schedule(
            b, this, [this] { SetLyricsActive(true); }, true);
    // A move takes three steps a beat apart. For one at beat 16 the camera pans at 16, the balls
    // are switched off at 17 and the lyrics at 18.
    for (float b : plan.cameraMoves) {
        scheduler->Schedule(b, this, [this] { Put(camera, vve::Camera::Pan); });
        scheduler->Schedule(
            b + 1, this,
            [this] {
                for (AnimatorComponent* ball : balls)
                    SetActive(ball, false);
            },
            true);
        scheduler->Schedule(
            b + 2, this, [this] { SetLyricsActive(false); }, true);
    }
}

// `cue` is the beat the tweet starts on and the key for its picture; `at` is when the bubble
// changes. They differ for long tweets: a cue at 8 shows its picture at 9. A cue without a picture
// gets neither sound nor bubble.
void VezeVovEvodeCustomScript::ScheduleWrenBubble(float at, float cue,
                                                  const std::vector<float>& openers) {
    const auto key = beatToWrenBubbleKey.find(cue);
    if (key == beatToWrenBubbleKey.end()) return;
    if (LumoSound* sound = Contains(openers, cue) ? bubbleAppearWrenSound : bubbleChangeWrenSound)
        jukebox->Schedule(*sound, at);
    scheduler->Schedule(at, this, [this, picture = key->second] {
        if (wrenBubble != nullptr) wrenBubble->Show(picture);
    });
}

void VezeVovEvodeCustomScript::ScheduleTweet(float b, const std::vector<float>& openers) {
    // For a tweet at 8 the ball starts and `badTweet` is cleared at 7.5, the notes fall on 8 and
    // 9, and the bubble changes at 8.
    scheduler->Schedule(b - 0.5f, this, [this] {
        // Asked when the callback runs, since the remix switches the lyrics during play. While
        // they are off, no ball is taken and the ring does not advance.
        if (lyrics != nullptr && lyrics->Object()->ActiveInHierarchy())
            Put(GetBall(), vve::Ball::Bounce);
    });
    scheduler->Schedule(b - 0.5f, this, [this] { badTweet = false; });
    for (float note : {b, b + 1}) {
        scheduler->Schedule(note, this, [this] { NotePrompt(false); });
        if (promptSound != nullptr) jukebox->Schedule(*promptSound, note);
    }
    ScheduleWrenBubble(b, b, openers);
}

void VezeVovEvodeCustomScript::ScheduleLongTweet(float b, const std::vector<float>& openers) {
    // For a long tweet at 8 the ball starts at 7.5, the notes fall on 8, 8.5 and 9 with the
    // alternate sound on the middle one, and the bubble changes at 9, with the last note.
    scheduler->Schedule(b - 0.5f, this, [this] {
        if (lyrics2 != nullptr && lyrics2->Object()->ActiveInHierarchy())
            Put(GetBall(), vve::Ball::BounceLong);
    });
    scheduler->Schedule(b - 0.5f, this, [this] { badTweet = false; });
    scheduler->Schedule(b, this, [this] { NotePrompt(true); });
    scheduler->Schedule(b + 0.5f, this, [this] { NotePrompt(true); });
    scheduler->Schedule(b + 1, this, [this] { NotePrompt(false); });
    if (promptSound != nullptr) jukebox->Schedule(*promptSound, b);
    if (promptAltSound != nullptr) jukebox->Schedule(*promptAltSound, b + 0.5f);
    if (promptSound != nullptr) jukebox->Schedule(*promptSound, b + 1);
    ScheduleWrenBubble(b + 1, b, openers);
}

void VezeVovEvodeCustomScript::ScheduleBops(float end, const std::vector<float>& prompts,
                                            const std::vector<float>& responses) {
    // Bops past the song's end would never be seen; a far-off end pose must not schedule
    // millions of them.
    double last = end;
    if (const LumoSound* song = jukebox->music.Get(); song != nullptr && song->audioClip)
        last = std::min(last, double{jukebox->SecondsToBeats(song->audioClip->Length())} + 1);
    // Exact comparison: half-beat notes do not silence the whole beats around them.
    for (int32_t n = 0; n < last; ++n) {
        const auto beat = static_cast<float>(n);
        const bool answer = Contains(responses, beat);
        // The wren rests on prompts and answers, the canary on answers alone. With prompts at 8
        // and 9 and an answer at 12, beat 8 moves just the canary, beat 10 both birds and beat 12
        // neither.
        const bool wrenBop = !Contains(prompts, beat) && !answer;
        const bool canaryBop = !answer;
        if (!wrenBop && !canaryBop) continue;
        scheduler->Schedule(beat, this, [this, wrenBop, canaryBop] {
            if (wrenBop && wren != nullptr) wren->GetAnimator().SetTrigger(vve::kBopTrigger);
            if (canaryBop && canary != nullptr) canary->GetAnimator().SetTrigger(vve::kBopTrigger);
        });
    }
}

void VezeVovEvodeCustomScript::SetUpCustom() {
    const float clipSpeed = jukebox->bpm / kClipBpm;
    for (AnimatorComponent* ball : balls)
        SetSpeed(ball, clipSpeed);
    SetSpeed(blind, clipSpeed);
    SetSpeed(camera, clipSpeed);
    // The perch is put into its lifting clip and then stopped, which holds it there until a blind
    // event in ScheduleStaging restores its speed.
    Put(perch, vve::Perch::DimLift);
    SetSpeed(perch, 0);
    Put(canary, vve::Canary::Dim);
    // They wait for the remix's "set lyrics".
    SetLyricsActive(false);
}

// --- Reactions

bool VezeVovEvodeCustomScript::CanaryBubbleFor(float target) const {
    return beatToCanaryBubbleKey.contains(target);
}

void VezeVovEvodeCustomScript::ShowCanaryPicture(float target, int32_t) {
    // Uses find so that a target without a picture leaves both the map and the bubble as they are.
    if (auto key = beatToCanaryBubbleKey.find(target); key != beatToCanaryBubbleKey.end())
        canaryBubble->Show(key->second);
}

void VezeVovEvodeCustomScript::ReactToCleanAnswer(float target, int32_t) {
    // Set before the early return, so an answer that falls on a prompt still counts towards the
    // end pose.
    hitLast = true;
    // On a prompt's own beat the wren is tweeting, and its pose is left alone.
    if (tweetBeats.contains(target)) return;
    if (giggleBeats.contains(target)) {
        Put(wren, vve::Wren::Giggle);
    } else {
        Put(wren, vve::Wren::Happy);
    }
}

void VezeVovEvodeCustomScript::ReactToMissedAnswer(float response) {
    hitLast = false;
    // The distance is in beats and the limit is included: for an answer missed at 12, a prompt at
    // 12.5 spares the wren its angry pose, while one at 13 does not.
    const bool talking = std::any_of(prompts_.begin(), prompts_.end(), [response](float p) {
        return std::fabs(p - response) <= kTalkingOver;
    });
    if (!talking) Put(wren, vve::Wren::Angry);
}

}  // namespace lumo
