/*
 * Runs each layer of a controller as a state index plus a normalised time, and turns those into
 * property writes on an animated object. Play and trigger transitions choose the state, Update
 * moves its time on, and Evaluate samples the state's clip at that time and writes the values
 * through the bindings. Update writes nothing to the object and Evaluate moves no time, so a frame
 * needs Update first and then Evaluate to show the new pose. The controller is shared and
 * read-only; the layer times, the pending triggers and the cached handles belong to each animator.
 */
#include "platform/anim/animator.h"

#include "platform/anim/state_hash.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// A chain of zero-length states with "next" could otherwise spin for ever in one update.
constexpr int kMaxTransitionsPerUpdate = 16;

// StateOf returns a reference, so the answer for a layer that does not exist has to outlive the
// call.
const AnimationState kNoState{};

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int32_t hash = StateHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller, std::string name)
    : name_(std::move(name)) {
    SetController(std::move(controller));
}

// Pending triggers and the playback speed carry over to the new controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    if (controller_) {
        for (const auto& layer : controller_->layers) {
            layers_.push_back({layer.defaultState, 0.0});
        }
    }
    // Cached handles are stored by the old controller's path and sprite indices, which mean
    // nothing in the new one.
    InvalidateBindings();
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    if (!Active()) {
        return;
    }
    int found = -1;
    int layerIndex = layer;
    if (controller_) {
        const auto& layers = controller_->layers;
        // The search stops at the first layer that has the state, and layerIndex then holds that
        // layer.
        if (layer == -1) {
            for (size_t i = 0; i < layers.size() && found < 0; ++i) {
                found = layers[i].FindState(stateHash);
                layerIndex = static_cast<int>(i);
            }
        } else if (layer >= 0 && layer < static_cast<int>(layers.size())) {
            found = layers[static_cast<size_t>(layer)].FindState(stateHash);
        }
    }
    if (found < 0) {
        log::Warning("Animator {0}: no state {1} on layer {2}", name_, stateHash, layer);
        return;
    }
    LayerState& state = layers_[static_cast<size_t>(layerIndex)];
    state.state = found;
    // Playing the current state again restarts it from the given time. A NaN or infinite time
    // becomes 0, because later additions in Advance could never bring it back to a finite value.
    state.normalizedTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
}

void Animator::SetTrigger(std::string_view name) {
    int32_t hash = StateHash(name);
    // A trigger is held once however often it is set, so setting it twice before an Update still
    // causes one transition per layer.
    if (std::find(triggers_.begin(), triggers_.end(), hash) == triggers_.end()) {
        triggers_.push_back(hash);
    }
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase(triggers_, StateHash(name));
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), StateHash(name)) != triggers_.end();
}

// The state index is used unchecked: a layer's defaultState, the transition targets and next must
// all be valid indices into that layer's states.
const AnimationState& Animator::StateOf(int layer) const {
    if (!controller_ || layer < 0 || layer >= LayerCount()) {
        return kNoState;
    }
    const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
    return states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)];
}

// A negative clip index marks a state without a clip, which callers treat as length 0 and not
// looping.
const AnimationClip* Animator::ClipOf(const AnimationState& state) const {
    if (!controller_ || state.clip < 0) {
        return nullptr;
    }
    return &controller_->clips[static_cast<size_t>(state.clip)];
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= LayerCount()) {
        return info;
    }
    const AnimationState& state = StateOf(layer);
    const AnimationClip* clip = ClipOf(state);
    info.fullPathHash = state.hash;
    info.shortNameHash = state.hash;
    info.normalizedTime = static_cast<float>(layers_[static_cast<size_t>(layer)].normalizedTime);
    info.length = clip ? clip->length : 0.0f;
    info.speed = state.speed;
    info.loop = clip && clip->loop;
    return info;
}

std::string_view Animator::CurrentStateName(int layer) const {
    return StateOf(layer).name;
}

void Animator::Update(float deltaSeconds) {
    if (!controller_ || !Active()) {
        return;
    }
    if (!triggers_.empty()) {
        // Every layer sees the triggers set so far; those taken up are consumed afterwards, so
        // one trigger can move several layers in the same frame.
        consumed_.clear();
        for (int layer = 0; layer < LayerCount(); ++layer) {
            for (const auto& transition : StateOf(layer).triggers) {
                if (std::find(triggers_.begin(), triggers_.end(), transition.trigger) ==
                    triggers_.end()) {
                    continue;
                }
                // The first transition in list order whose trigger is set wins, and the break
                // limits a layer to one triggered change per update.
                layers_[static_cast<size_t>(layer)] = {transition.target, 0.0};
                consumed_.push_back(transition.trigger);
                break;
            }
        }
        // Two layers may have recorded the same trigger; erasing it a second time does nothing.
        // Triggers that no layer took up stay set for later updates.
        for (int32_t trigger : consumed_) {
            std::erase(triggers_, trigger);
        }
    }
    // This runs after the triggers, so a state just entered already plays this frame's time.
    for (int layer = 0; layer < LayerCount(); ++layer) {
        Advance(layer, deltaSeconds);
    }
}

// Time left over is converted back to seconds before the next state uses it. With a 0.5 s clip at
// rate 1, time 0.9 and a 0.1 s frame, the time becomes 1.1; the extra 0.1 is 0.05 s, which puts a
// following 1 s clip at 0.05.
void Animator::Advance(int layer, double deltaSeconds) {
    LayerState& current = layers_[static_cast<size_t>(layer)];
    for (int hop = 0; hop <= kMaxTransitionsPerUpdate; ++hop) {
        const AnimationState& state = StateOf(layer);
        const AnimationClip* clip = ClipOf(state);
        double length = clip ? clip->length : 0.0;
        bool loop = clip && clip->loop;
        double rate = static_cast<double>(state.speed) * speed_;
        if (length > 0) {
            current.normalizedTime += deltaSeconds * rate / length;
        } else if (deltaSeconds * rate > 0 && !loop) {
            // A non-looping state without length finishes as soon as time moves forward, and
            // passes the whole frame time on.
            current.normalizedTime = std::max(current.normalizedTime, 1.0);
        }
        // A state played from 1 or later moves on even at rate 0 or below; the test on rate below
        // then avoids the division and hands on the full time. The last pass still advances its
        // state but does not leave it.
        if (loop || state.next < 0 || current.normalizedTime < 1.0 ||
            hop == kMaxTransitionsPerUpdate) {
            return;
        }
        // The part of this frame spent past the end plays in the next state.
        deltaSeconds =
            length > 0 && rate > 0 ? (current.normalizedTime - 1.0) * length / rate : deltaSeconds;
        current = {state.next, 0.0};
    }
}

// Clearing the pointer is enough, since Evaluate resets all the cached entries when it differs
// from the bindings it is given.
void Animator::InvalidateBindings() {
    cache_.boundTo = nullptr;
}

void* Animator::Target(int pathIndex, AnimationBindings& bindings) {
    auto i = static_cast<size_t>(pathIndex);
    // The separate flag remembers failed lookups too, so a missing object is looked up and logged
    // once per binding, not every frame.
    if (!cache_.targetResolved[i]) {
        cache_.targetResolved[i] = 1;
        cache_.targets[i] = bindings.Resolve(controller_->paths[i]);
        if (!cache_.targets[i]) {
            log::Warning("Animator {0}: no object at path \"{1}\"", name_, controller_->paths[i]);
        }
    }
    return cache_.targets[i];
}

void* Animator::Sprite(int spriteIndex, void* target, AnimationBindings& bindings) {
    if (spriteIndex < 0 || static_cast<size_t>(spriteIndex) >= cache_.sprites.size()) {
        return nullptr;
    }
    auto i = static_cast<size_t>(spriteIndex);
    if (!cache_.spriteResolved[i]) {
        cache_.spriteResolved[i] = 1;
        cache_.sprites[i] = bindings.ResolveSprite(target, controller_->sprites[i].sprite);
    }
    return cache_.sprites[i];
}

// Activity is not checked here, so an inactive animator still writes its current pose.
void Animator::Evaluate(AnimationBindings& bindings) {
    if (!controller_) {
        return;
    }
    if (cache_.boundTo != &bindings) {
        size_t paths = controller_->paths.size();
        size_t sprites = controller_->sprites.size();
        cache_.targets.assign(paths, nullptr);
        cache_.targetResolved.assign(paths, 0);
        cache_.sprites.assign(sprites, nullptr);
        cache_.spriteResolved.assign(sprites, 0);
        cache_.boundTo = &bindings;
    }
    for (int layer = 0; layer < LayerCount(); ++layer) {
        const AnimationClip* clip = ClipOf(StateOf(layer));
        if (!clip) {
            continue;
        }
        double nt = layers_[static_cast<size_t>(layer)].normalizedTime;
        // A looping clip at 2.25 samples at 0.25, and at -0.25 it samples at 0.75; a finished
        // non-looping clip at 1.1 holds its end.
        double phase = clip->loop ? nt - std::floor(nt) : std::clamp(nt, 0.0, 1.0);
        auto time = static_cast<float>(phase * clip->length);
        for (const auto& curve : clip->curves) {
            void* target = Target(curve.pathIndex, bindings);
            if (!target) {
                continue;
            }
            AnimValue v = curve.Sample(time);
            switch (curve.property) {
                case AnimProperty::Position:
                    bindings.SetPosition(target, {v[0], v[1]}, AxisMask::XY);
                    break;
                case AnimProperty::PositionX:
                    // Single-axis curves keep their value in v[0]; the 0 is only filler, and the
                    // mask tells the bindings to leave that axis alone.
                    bindings.SetPosition(target, {v[0], 0}, AxisMask::X);
                    break;
                case AnimProperty::PositionY:
                    bindings.SetPosition(target, {0, v[0]}, AxisMask::Y);
                    break;
                case AnimProperty::Rotation:
                    bindings.SetRotation(target, v[0]);
                    break;
                case AnimProperty::Scale:
                    bindings.SetScale(target, {v[0], v[1]}, AxisMask::XY);
                    break;
                case AnimProperty::ScaleX:
                    bindings.SetScale(target, {v[0], 0}, AxisMask::X);
                    break;
                case AnimProperty::ScaleY:
                    bindings.SetScale(target, {0, v[0]}, AxisMask::Y);
                    break;
                case AnimProperty::Color:
                    bindings.SetColor(target, {v[0], v[1], v[2], v[3]});
                    break;
                case AnimProperty::Alpha:
                    bindings.SetAlpha(target, v[0]);
                    break;
                case AnimProperty::Sprite:
                    // The sampled value is an index into the controller's sprites; an index out of
                    // range reaches SetSprite as nullptr.
                    bindings.SetSprite(target, Sprite(static_cast<int>(v[0]), target, bindings));
                    break;
                case AnimProperty::Active:
                    bindings.SetActive(target, v[0] >= 0.5f);
                    break;
                case AnimProperty::Order:
                    // Rounds to the nearest whole order, so a sampled 2.6 gives 3.
                    bindings.SetOrder(target, static_cast<int>(std::lround(v[0])));
                    break;
            }
        }
    }
}

// Does not report failure: Play ignores the call while the object is inactive and only logs an
// unknown state.
void AnimatorExtensions::SetState(Animator& animator, int32_t state, int layer,
                                  float normalizedTime) {
    animator.Play(state, layer, normalizedTime);
}

}  // namespace lumo
