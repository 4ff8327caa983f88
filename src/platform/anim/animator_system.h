#pragma once
// The app's animation pass: every live animator component, in the order they became live,
// advances and writes its pose once per frame. Controllers loaded by name are shared.

#include "platform/anim/animator_controller.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class App;
class AnimatorComponent;

class AnimatorSystem {
public:
    explicit AnimatorSystem(App& app) : app_(app) {}

    // FramePass::Animation.
    void Run();

    // "group/name" is assets/anim/group/name.json; a name ending in ".json" is a file path.
    std::shared_ptr<const AnimatorController> LoadController(std::string_view name);

    void Add(AnimatorComponent* animator);
    void Remove(AnimatorComponent* animator);
    size_t LiveCount() const { return live_.size(); }

private:
    App& app_;
    std::vector<AnimatorComponent*> live_;
    std::vector<AnimatorComponent*> running_;  // this frame's copy, kept between frames
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

}  // namespace lumo
