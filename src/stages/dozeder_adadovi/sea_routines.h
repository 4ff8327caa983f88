#pragma once
// Routines the sea stage and its remix play alike: the rise of the water and the deck, the fade
// of the looping sea and the end of a run. What differs between the two comes in as arguments.

#include "platform/routine/routine.h"
#include "stages/dozeder_adadovi/dozeder_adadovi_script.h"
#include "timing/judgement.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace lumo {
class App;
class AutoplayScript;
class JukeboxScript;
class LumoBehaviour;
class LumoSound;
class SceneObject;
enum class SceneKey : int32_t;
}  // namespace lumo

namespace lumo::dozeder_adadovi {

// Raises the water and the deck to their places between the two beats; a rise of no length
// happens at once when its beat comes. Main thread.
StepRoutine MoveDeck(const JukeboxScript& jukebox, SceneObject* water, SceneObject* deck,
                     float startBeat, float endBeat);

// Takes the sea from its volume down to silence (fadeOut) or from silence up to it, over
// `duration` seconds of the frame clock. Main thread.
StepRoutine FadeOcean(const App& app, LumoSound* ocean, float duration, bool fadeOut);

// What a run's end scores and where it goes next.
struct RunEnd {
    std::function<std::map<Judgement, int32_t>()> judgements;
    float total = 0;
    SceneKey next{};
    bool* quitting = nullptr;  // set once the run is over, scored or left
};

// Scores the run, fades the sea and the picture out over four beats and loads the results
// scene; nothing is scored when the player has already left. Runs on `owner`. Main thread.
StepRoutine FadeOut(LumoBehaviour& owner, const DozederAdadoviSceneData& scene, RunEnd end);

// The chart's singles and triples from `startBeat` on into their queues, and the targets they
// make in playing order.
std::vector<Target> StartedTargets(const Chart& chart, float startBeat,
                                   std::deque<float>& singleQueue,
                                   std::deque<float>& multipleQueue);

// Hands a run's targets to the judge under the owner's press lock and their beats to the
// autoplay, whose presses go to `press`. Returns how many targets there are. Main thread.
float ArmTargets(const std::vector<Target>& targets, ShotJudge& judge, std::mutex& pressLock,
                 AutoplayScript* autoplay, const std::function<void(double)>& press);

// The next target whose Almost window has passed without a shot, taken out of the judge under
// the press lock (with the targets already shot dropped); none once no target is overdue.
std::optional<Target> TakeMissed(ShotJudge& judge, std::mutex& pressLock,
                                 const JukeboxScript& jukebox);

// The photo at `index` in the ring, moving the index on, under the press lock (a press on the
// input thread takes photos too); null for no photos.
PhotoScript* TakeNextPhoto(const std::vector<PhotoScript*>& photos, int32_t& index,
                           std::mutex& pressLock);

}  // namespace lumo::dozeder_adadovi
