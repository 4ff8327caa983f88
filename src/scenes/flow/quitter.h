#pragma once
// Quitter: the Quit action leaves the scene through its transition (not in the scene's very
// first frame, so the press that loaded the scene does not leave it again).

#include "scenes/flow/scene_key.h"
#include "timing/lumo_behaviour.h"

namespace lumo {

class TransitionManager;

class Quitter : public LumoBehaviour {
public:
    static constexpr float kDuration = 0.1f;
    static constexpr float kMinDelay = 0.5f;

    Quitter() = default;
    Quitter(TransitionManager* transitionManager, SceneKey quitScene)
        : transitionManager(transitionManager), quitScene(quitScene) {}

    TransitionManager* transitionManager = nullptr;
    SceneKey quitScene = SceneKey::TitleScreen;

    void Update() override;
};

}  // namespace lumo
