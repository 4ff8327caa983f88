/*
 * Carries a sea run from the rising deck to the results scene, and deals out its targets and photo
 * frames. StartedTargets filters the chart, ArmTargets gives the outcome to the judge and the
 * autoplay, and TakeMissed then collects what went unshot. The judge and the photo index are
 * shared with presses, so these helpers touch them under the caller's press lock. The routines
 * hold references to the jukebox, app, owner and scene data, which must outlive them.
 */
#include "stages/dozeder_adadovi/sea_routines.h"

#include "engine/engine.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "progress/progress.h"
#include "scenes/flow/flow.h"
#include "stages/dozeder_adadovi/shot_judge.h"
#include "timing/lumo_behaviour.h"
#include "timing/timing.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lumo::dozeder_adadovi {

namespace {

void SetY(SceneObject* object, float y) {
    if (object == nullptr) return;
    const Vec2 p = object->LocalPosition();
    object->SetLocalPosition({p.x, y});
}

}  // namespace

// Works from the current beat, not from elapsed frames, so a skipped frame does no harm. Halfway,
// say beat 6 of a rise from 4 to 8, both objects sit at half their low offset; at the end they
// rest at y 0.
StepRoutine MoveDeck(const JukeboxScript& jukebox, SceneObject* water, SceneObject* deck,
                     float startBeat, float endBeat) {
    constexpr float kWaterLow = DozederAdadoviScript::kWaterLow;
    constexpr float kDeckLow = DozederAdadoviScript::kDeckLow;
    for (;;) {
        const float beat = jukebox.CurrentBeat();
        // A rise of no length avoids the division: -1 keeps everything low and waits, 2 places it
        // at the top and ends the loop in the same pass.
        const float p = endBeat > startBeat ? (beat - startBeat) / (endBeat - startBeat)
                        : beat >= startBeat ? 2.0f
                                            : -1.0f;
        const float rise = std::clamp(p, 0.0f, 1.0f);
        SetY(water, kWaterLow - kWaterLow * rise);
        SetY(deck, kDeckLow - kDeckLow * rise);
        if (p > 1) co_return;
        co_await NextFrame{};
    }
}

StepRoutine FadeOcean(const App& app, LumoSound* ocean, float duration, bool fadeOut) {
    if (ocean == nullptr) co_return;
    const double start = app.Time().time;
    // The volume at the first step is the loud end of the fade in both directions, so a fade-in
    // must start with the sound at its intended level. From 0.8, a quarter of the way gives 0.6
    // going out and 0.2 coming in.
    const float v = ocean->Volume();
    float t = 0;
    // The test comes after the write, so the exact end volume is set even when the duration is
    // zero.
    do {
        t = duration > 0 ? static_cast<float>((app.Time().time - start) / duration) : 1.0f;
        const float k = std::clamp(t, 0.0f, 1.0f);
        ocean->SetVolume(fadeOut ? v * (1 - k) : v * k);
        co_await NextFrame{};
    } while (t < 1);
}

StepRoutine FadeOut(LumoBehaviour& owner, const DozederAdadoviSceneData& scene, RunEnd end) {
    App& app = owner.GetApp();
    // The player left first: nothing is scored or handed over.
    if (LumoSceneManager::Loading(app)) {
        if (end.quitting != nullptr) *end.quitting = true;
        co_return;
    }
    // The counts are copied once here; the score and the results scene both use this copy,
    // whatever is judged during the fades.
    const std::map<Judgement, int32_t> counts = end.judgements();
    const ShotJudge::Score s = ShotJudge::ScoreRun(counts, end.total);
    log::Info("Hits: {0}/{1}, Misses: {2}, Penalties: {3} -> Score: {4}", s.hits, s.total, s.misses,
              s.penalties, s.score);
    JudgementScript::verdict = s.verdict;
    // Without targets every run would claim too many photos.
    if (s.filmRemark && end.total > 0) JudgementScript::snark = ShotJudge::kFilmRemark;
    if (end.quitting != nullptr) *end.quitting = true;

    const JukeboxScript& jukebox = *scene.jukebox;
    const double start = app.Time().time;
    const double beat = jukebox.BeatsToSeconds(1.0);
    while (app.Time().time - start < beat)
        co_await NextFrame{};

    CameraScript* camera = scene.cameraScript;
    const float d = static_cast<float>(jukebox.BeatsToSeconds(4.0));
    const float f = camera != nullptr ? std::clamp(camera->Fade(), 0.0f, 1.0f) : 0.0f;
    std::vector<StepRoutine> fades;
    fades.push_back(FadeOcean(app, scene.oceanSound, d, true));
    // The fade time shrinks with the picture's present level: from 0.5 it takes two beats, the
    // same speed as four beats from 1.
    if (camera != nullptr) fades.push_back(camera->FadeBetween(d * f, f, 0));
    co_await owner.StartRoutines(std::move(fades));

    // The run's totals go in before the load: the scene and this routine end with it.
    JudgementScript::SetResults(JudgementScript::verdict, counts, s.notHit);
    co_await LumoSceneManager::LoadSceneAsync(app, end.next, 0.5f);
}

std::vector<Target> StartedTargets(const Chart& chart, float startBeat,
                                   std::deque<float>& singleQueue,
                                   std::deque<float>& multipleQueue) {
    // The queues and the targets come from the same filtered lists, so they agree; assign also
    // throws out what an earlier run left.
    const std::vector<float> singles = DropStarted(chart.singles, startBeat);
    const std::vector<float> triples = DropStarted(chart.triples, startBeat);
    singleQueue.assign(singles.begin(), singles.end());
    multipleQueue.assign(triples.begin(), triples.end());
    return Targets(singles, triples);
}

float ArmTargets(const std::vector<Target>& targets, ShotJudge& judge, std::mutex& pressLock,
                 AutoplayScript* autoplay, const std::function<void(double)>& press) {
    {
        // The lock covers the reset alone and is free again before the autoplay gets `press`,
        // since a press needs this non-recursive mutex.
        std::lock_guard lock(pressLock);
        judge.Reset(targets);
    }
    if (autoplay != nullptr) {
        std::vector<float> beats;
        for (const Target& t : targets)
            beats.push_back(t.beat);
        autoplay->SetQueue(beats, press, nullptr);
    }
    return static_cast<float>(targets.size());
}

std::optional<Target> TakeMissed(ShotJudge& judge, std::mutex& pressLock,
                                 const JukeboxScript& jukebox) {
    const float window = judge.windows.almost;
    // Dropping and taking share one lock, so no press can claim a target between the two. One
    // target comes out per call, so the caller repeats until it gets none.
    std::lock_guard lock(pressLock);
    judge.DropTaken();
    return judge.TakeOverdue([&](float b) { return jukebox.IsBeyond(b, window); });
}

// With three photos the index runs 0, 1, 2, 0. It must start inside the list; an empty list leaves
// it unchanged.
PhotoScript* TakeNextPhoto(const std::vector<PhotoScript*>& photos, int32_t& index,
                           std::mutex& pressLock) {
    std::lock_guard lock(pressLock);
    if (photos.empty()) return nullptr;
    PhotoScript* photo = photos[static_cast<size_t>(index)];
    index = (index + 1) % static_cast<int32_t>(photos.size());
    return photo;
}

}  // namespace lumo::dozeder_adadovi
