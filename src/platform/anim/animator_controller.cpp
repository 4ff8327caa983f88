#include "platform/anim/animator_controller.h"

#include <algorithm>

namespace lumo {

namespace {

// Sample times this close to a key give the key's value exactly (normalised times multiplied
// back into seconds land a rounding error away from the key).
constexpr float kKeyTimeTolerance = 1e-5f;

float EaseInOut(float u) {
    return u * u * (3.0f - 2.0f * u);
}

}  // namespace

bool IsSteppedProperty(AnimProperty property) {
    return property == AnimProperty::Sprite || property == AnimProperty::Active ||
           property == AnimProperty::Order;
}

AnimValue AnimationCurve::Sample(float time) const {
    if (keys.empty()) {
        return {};
    }
    // Last key at or before the sample time (tolerance included).
    auto after = std::upper_bound(keys.begin(), keys.end(), time + kKeyTimeTolerance,
                                  [](float t, const AnimationKey& k) { return t < k.time; });
    if (after == keys.begin()) {
        return keys.front().value;
    }
    const AnimationKey& k0 = *(after - 1);
    if (after == keys.end() || k0.time >= time - kKeyTimeTolerance) {
        return k0.value;
    }
    const AnimationKey& k1 = *after;
    if (IsSteppedProperty(property) || k0.interpolation == KeyInterpolation::Hold ||
        k1.interpolation == KeyInterpolation::Step) {
        return k0.value;
    }
    float u = (time - k0.time) / (k1.time - k0.time);
    if (k1.interpolation == KeyInterpolation::Ease) {
        u = EaseInOut(u);
    }
    AnimValue out;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = k0.value[i] + (k1.value[i] - k0.value[i]) * u;
    }
    return out;
}

int AnimationLayer::FindState(int32_t hash) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].hash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace lumo
