#pragma once
// BlockScript: one wooden block of the workshop. A group's block is stretched to the group's
// length and slid along the bench by its animation; nail holders ride on it under `nails`.

#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"

#include <string_view>
#include <vector>

namespace lumo {

class AnimatorComponent;
class SceneObject;

class BlockScript : public Component {
public:
    // The length of the Move2 state in beats (custom groups start it part-way).
    static constexpr float blockMove2LengthBeats = 64;
    // Body length at scale 1, and where the tail end sits then.
    static constexpr float kBodyLength = 6.16f;
    static constexpr float kLeftAtScaleZero = 2.17f;

    struct Data {
        AnimatorComponent* animator = nullptr;
        SceneObject* pivot = nullptr;  // stretched to the block's length
        SceneObject* nails = nullptr;  // parent of the nail holders riding on the block
        SceneObject* left = nullptr;   // the block's left end
        std::vector<SpriteRenderer*> spriteRenderers;
    };

    BlockScript() = default;
    explicit BlockScript(Data data)
        : animator(data.animator),
          pivot(data.pivot),
          nails(data.nails),
          left(data.left),
          spriteRenderers(std::move(data.spriteRenderers)) {}

    // (Re)starts the block for a group lasting `beats` beats: stretched, set moving (Move2 from
    // `beatOffset` when `custom`), and cleared of the nails it carried, which go Idle.
    void Spawn(float beats, bool custom, float beatOffset);
    // Puts a nail holder on the block, two units left per beat of offset.
    void AddNail(SceneObject* nail, float beatOffset);
    void SetMaskInteraction(SpriteMaskInteraction mode);
    // "Default" unmasks the sprites; any other layer shows them only inside the mask.
    void SetLayer(std::string_view layer);

    // The stretch Spawn gives a group of `beats` beats (1 for two beats).
    static float ScaleFor(float beats);

    AnimatorComponent* animator = nullptr;
    SceneObject* pivot = nullptr;
    SceneObject* nails = nullptr;
    SceneObject* left = nullptr;
    std::vector<SpriteRenderer*> spriteRenderers;
};

}  // namespace lumo
