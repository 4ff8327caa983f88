#pragma once
// The catch-all scene for a scene key with no scene behind it: it reports the fault and goes
// straight back to the title.

#include "platform/scene/scene.h"

namespace lumo {

class App;

class InvalidScript : public Component {
public:
    static constexpr const char* kSceneName = "Invalid";

    // Registers the scene.
    static void Register(App& app);

    void Awake() override;
};

}  // namespace lumo
