#pragma once
// GameplayScript: the base of stage scripts. It only carries the three scene references every
// stage script needs; the stage adds its chart, judging and hand-over. It is a LumoBehaviour so
// a stage can run routines side by side.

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

    TransitionManager* transitionManager = nullptr;  // scene transitions with fades
    Judge* judge = nullptr;                          // timing windows
    Misser* misser = nullptr;                        // miss timer
};

}  // namespace lumo
