#pragma once
// An animation controller asset: layers of named states, each playing a clip of keyed curves on
// the animated object and its descendants. Loaded from JSON (format in assets/README.md) and
// shared, read-only, by every animator that uses it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// What a curve animates. Sprite, Active and Order are stepped: they never blend between keys.
enum class AnimProperty : int32_t {
    Position = 0,
    PositionX = 1,
    PositionY = 2,
    Rotation = 3,  // degrees
    Scale = 4,
    ScaleX = 5,
    ScaleY = 6,
    Color = 7,
    Alpha = 8,
    Sprite = 9,
    Active = 10,
    Order = 11,  // sorting order
};

// How a key is reached from the key before it (Hold: how the key is left instead).
enum class KeyInterpolation : int32_t {
    Linear = 0,  // straight line from the previous key
    Step = 1,    // previous value until this key's time, then this value
    Ease = 2,    // smooth in-out from the previous key
    Hold = 3,    // this value until the next key, whatever that key says
};

bool IsSteppedProperty(AnimProperty property);

// Up to four components: x, y for vectors; r, g, b, a for colours; [0] for scalars, booleans
// (0 or 1), sorting orders and sprites (an index into AnimatorController::sprites).
using AnimValue = std::array<float, 4>;

struct AnimationKey {
    float time = 0;  // seconds from the clip's start
    AnimValue value{};
    KeyInterpolation interpolation = KeyInterpolation::Linear;
};

struct AnimationCurve {
    int pathIndex = 0;  // into AnimatorController::paths
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimationKey> keys;  // never empty, times non-decreasing

    // The value at clip time t (seconds). Exact at key times (within 10 microseconds); the first
    // and last keys hold before and after. Of two keys at one time (a jump), the later wins.
    AnimValue Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
};

struct AnimationTransition {
    int32_t trigger = 0;  // StateHash of the trigger's name
    int target = 0;       // state index in the same layer
};

struct AnimationState {
    std::string name;  // group + state, e.g. "HammerHit"
    int32_t hash = 0;  // StateHash(name)
    int clip = -1;     // index into AnimatorController::clips; -1 = nothing animated
    float speed = 1;
    std::vector<AnimationTransition> triggers;
    int next = -1;  // state entered when a non-looping clip ends; -1 = stay
};

struct AnimationLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimationState> states;

    // Index of the state with this hash, -1 if the layer has none.
    int FindState(int32_t hash) const;
};

// A sprite named by a curve, resolved per target once and cached by the animator.
struct AnimationSpriteRef {
    int pathIndex = 0;
    std::string sprite;
};

struct AnimatorController {
    std::string source;  // file name or label, used in messages
    std::vector<AnimationLayer> layers;
    std::vector<AnimationClip> clips;
    std::vector<std::string> paths;  // distinct target paths ("" = the animated object)
    std::vector<AnimationSpriteRef> sprites;
};

// Reads a controller from JSON text. On malformed input logs
// "Animation controller {0}: {1}" (source, what and where) and returns nullptr.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view json,
                                                                  std::string_view source);

// Reads a controller file; a missing or malformed file is logged and gives nullptr.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& file);

}  // namespace lumo
