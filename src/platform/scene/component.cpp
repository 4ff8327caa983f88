/*
 * Forwards a component's requests to its object's scene, whose manager does the work. Without an
 * object, GetScene gives null and Name an empty string, while GetApp and StartRoutine assert.
 */
#include "platform/scene/component.h"

#include "platform/routine/routine_runner.h"
#include "platform/scene/scene_graph.h"
#include "platform/scene/scene_manager.h"

#include <cassert>

namespace lumo {

Scene* Component::GetScene() const {
    return object_ ? object_->GetScene() : nullptr;
}

App& Component::GetApp() const {
    assert(object_ && "component is not attached");
    return object_->GetApp();
}

const std::string& Component::Name() const {
    static const std::string kNone;
    return object_ ? object_->Name() : kNone;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before Refresh, which reads it to choose between OnEnable and OnDisable; without an
    // object only the flag changes.
    enabled_ = enabled;
    if (object_ && !destroyed_) object_->GetScene()->Manager().Refresh(this);
}

RoutineHandle Component::StartRoutine(StepRoutine routine) {
    assert(object_ && "component is not attached");
    return object_->GetScene()->Manager().Routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (object_) object_->GetScene()->Manager().Routines().StopAll(this);
}

void Component::Destroy() {
    if (object_ && !destroyed_) object_->GetScene()->Manager().QueueDestroy(this);
}

void Component::AnswerMessage(std::string name, std::function<void(std::string_view)> handler) {
    // A second handler for the same name replaces the first.
    messages_[std::move(name)] = std::move(handler);
}

}  // namespace lumo
