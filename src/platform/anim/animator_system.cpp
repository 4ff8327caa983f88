/*
 * Keeps the list of live animator components and ticks them from a copy, so curves can add or
 * remove components while the pass runs. Remove also blanks the component's entry in that copy,
 * while one added during the pass waits for the next. Controllers loaded by name are cached under
 * the exact string asked for.
 */
#include "platform/anim/animator_system.h"

#include "platform/anim/animator_component.h"
#include "platform/app/app.h"
#include "platform/files/files.h"

#include <algorithm>

namespace lumo {

void AnimatorSystem::Add(AnimatorComponent* animator) {
    if (std::find(live_.begin(), live_.end(), animator) == live_.end()) live_.push_back(animator);
}

void AnimatorSystem::Remove(AnimatorComponent* animator) {
    auto it = std::find(live_.begin(), live_.end(), animator);
    if (it != live_.end()) live_.erase(it);
    // A component removed mid-pass is skipped for the rest of it.
    std::replace(running_.begin(), running_.end(), animator,
                 static_cast<AnimatorComponent*>(nullptr));
}

void AnimatorSystem::Run() {
    const auto dt = static_cast<float>(app_.Time().deltaTime);
    // Curves may activate or deactivate other animated objects: walk a copy.
    running_.assign(live_.begin(), live_.end());
    for (size_t i = 0; i < running_.size(); ++i) {
        if (AnimatorComponent* a = running_[i]) a->Tick(dt);
    }
    running_.clear();
}

std::shared_ptr<const AnimatorController> AnimatorSystem::LoadController(std::string_view name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    std::string file = name.ends_with(".json")
                           ? std::string(name)
                           : files::AssetPath("anim/" + std::string(name) + ".json").string();
    auto controller = LoadAnimatorController(file);
    // A failed load is cached too, as null, so a bad name is read and logged once.
    controllers_.emplace(std::string(name), controller);
    return controller;
}

}  // namespace lumo
