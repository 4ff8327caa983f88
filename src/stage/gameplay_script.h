#pragma once
// GameplayScript: the base of stage scripts. It only carries the three scene references every
// stage script needs; the stage adds its chart, judging and hand-over. It is a LumoBehaviour so
// a stage can run routines side by side.
//
// Threads: a stage's press callbacks may run on the engine's input thread and its miss
// callback on the miss timer's thread. There a stage only reads the music clock and the judge,
// takes targets from its BeatQueue, bumps atomic counts, sets atomic flags and hands routines
// to its executor; everything else waits for the main thread. A stage keeps the members the
// press threads touch apart from the rest, under a comment that says so (VezozeDeraScript
// shows how).

#include "timing/lumo_behaviour.h"

namespace lumo {

class Judge;
class Misser;
class TransitionManager;

class GameplayScript : public LumoBehaviour {
public:
    struct Data {
        TransitionManager* transitionManager = nullptr;
        Judge* judge = nullptr;
        Misser* misser = nullptr;
    };

    GameplayScript() = default;
    explicit GameplayScript(const Data& data)
        : transitionManager(data.transitionManager), judge(data.judge), misser(data.misser) {}

    // Set before the first attempt and never changed, so the press threads may read judge.
    TransitionManager* transitionManager = nullptr;  // scene transitions; main thread only
    Judge* judge = nullptr;                          // timing windows; any thread
    Misser* misser = nullptr;                        // miss timer; set up on the main thread
};

}  // namespace lumo
