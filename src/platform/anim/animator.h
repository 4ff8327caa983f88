#pragma once
// Plays an animation controller: one current state per layer, advanced by frame time, sampled
// into AnimationBindings. A scene component owns one of these and feeds it its object's
// activation, frame time and bindings.

#include "platform/anim/animation_bindings.h"
#include "platform/anim/animator_controller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumo {

struct AnimatorStateInfo {
    int32_t fullPathHash = 0;   // the state's hash (states are named group + state)
    int32_t shortNameHash = 0;  // the same hash
    // Time / length: grows past 1 once a non-looping state has finished; counts the loops of a
    // looping one.
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 1;   // the state's own speed (the animator's Speed() multiplies it)
    bool loop = false;

    bool IsName(std::string_view name) const;
};

class Animator {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller, std::string name = {});

    // Every layer starts in its default state at normalised time 0; cached bindings are dropped.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }

    // The animated object's name, for messages.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Mirrors whether the animated object is active in the scene: while inactive, Play and
    // Update do nothing.
    bool Active() const { return activity_.query ? activity_.query(activity_.context) : active_; }
    void SetActive(bool active) { active_ = active; }
    // Asks the owner instead (the scene component asks its object at the moment of the call).
    // A copied animator does not keep the query: it belongs to another owner.
    using ActivityQuery = bool (*)(const void* context);
    void SetActivityQuery(ActivityQuery query, const void* context) {
        activity_.query = query;
        activity_.context = context;
    }

    // Enters a state from a normalised time. Layer -1 is the first layer that has the state
    // (layer 0 for every state it has). An unknown state is logged and changes nothing.
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = 0);

    // A set trigger waits until a state with a transition on it takes it up (in Update), or
    // until it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Playback speed of the whole controller; multiplies every state's own speed.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    // Empty info (hash 0) for a layer the controller does not have.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    std::string_view CurrentStateName(int layer) const;

    // Takes up set triggers, then advances every layer; a finished non-looping state with a
    // "next" state moves on, carrying the time left over.
    void Update(float deltaSeconds);

    // Writes the current pose of every layer in order, so higher layers win where two set the
    // same property. Targets are resolved on first use and cached until the bindings object
    // changes or InvalidateBindings is called (say, after the object's children changed).
    void Evaluate(AnimationBindings& bindings);
    void InvalidateBindings();

private:
    struct LayerState {
        int state = 0;
        double normalizedTime = 0;
    };

    const AnimationState& StateOf(int layer) const;
    const AnimationClip* ClipOf(const AnimationState& state) const;
    void Advance(int layer, double deltaSeconds);
    void* Target(int pathIndex, AnimationBindings& bindings);
    void* Sprite(int spriteIndex, void* target, AnimationBindings& bindings);

    std::shared_ptr<const AnimatorController> controller_;
    std::string name_;
    std::vector<LayerState> layers_;
    std::vector<int32_t> triggers_;
    std::vector<int32_t> consumed_;  // scratch for Update, kept to avoid allocating per frame
    float speed_ = 1;
    bool active_ = true;
    struct Activity {
        ActivityQuery query = nullptr;
        const void* context = nullptr;
        Activity() = default;
        Activity(const Activity&) {}
        Activity& operator=(const Activity&) { return *this; }
    };
    Activity activity_;

    // Handles belong to one bindings object; a copied animator (an object cloned from a
    // template) starts without them and resolves against its own.
    struct BindingCache {
        AnimationBindings* boundTo = nullptr;
        std::vector<void*> targets;
        std::vector<uint8_t> targetResolved;
        std::vector<void*> sprites;
        std::vector<uint8_t> spriteResolved;

        BindingCache() = default;
        BindingCache(const BindingCache&) {}
        BindingCache& operator=(const BindingCache&) {
            boundTo = nullptr;  // re-sized on the next Evaluate
            return *this;
        }
        BindingCache(BindingCache&&) = default;
        BindingCache& operator=(BindingCache&&) = default;
    };
    BindingCache cache_;
};

class AnimatorComponent;

// Putting objects into states, as every piece of game code does it.
struct AnimatorExtensions {
    // Plays the state on the layer (-1: the state's layer) from the normalised time; does
    // nothing while the animated object is inactive.
    static void SetState(Animator& animator, int32_t state, int layer = -1,
                         float normalizedTime = 0);
    // The same on the animator of a scene component.
    static void SetState(AnimatorComponent& animator, int32_t state, int layer = -1,
                         float normalizedTime = 0);

    // For state enumerations (enum class Hammer : int32_t { LUMO_STATE(Hammer, Hit) }).
    template <class Target, class State>
    requires std::is_enum_v<State> && std::is_same_v<std::underlying_type_t<State>, int32_t>
    static void SetState(Target& animator, State state, int layer = -1, float normalizedTime = 0) {
        SetState(animator, static_cast<int32_t>(state), layer, normalizedTime);
    }
};

}  // namespace lumo
