#pragma once
// The publisher's pause overlay: P shows it; its buttons close it, restart the scene or go to
// the stage select, loading directly (no audio pause, no save). `myShow` marks an overlay
// panel whose showing asks the host for its pause screen and hides the on-screen keys.

#include "platform/scene/component.h"

#include <string>

namespace lumo {

class Scene;
class SceneObject;

class myShow : public Component {
public:
    SceneObject* keyControl = nullptr;

    void OnEnable() override;
    void OnDisable() override;
};

class ShowPause : public Component {
public:
    SceneObject* pause = nullptr;

    void Update() override;
    void close();
    void restart();
    void select();
};

class StartGame : public Component {
public:
    void start();
};

// The overlay a scene shows on P: an inactive "Pause" object with its panel, drawn over
// everything, and a "PauseControl" object with the ShowPause that opens it.
ShowPause* AddPauseOverlay(Scene& scene);

}  // namespace lumo
