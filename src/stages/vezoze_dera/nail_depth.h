#pragma once
// NailDepth: the depth (z) of a nail holder. The world is flat, so depth only decides which of
// two overlapping nails is drawn in front: the nearer one (lower z). Setting z gives every
// sprite under the holder the sorting order baseOrder - z x kOrdersPerUnit. The blocks' nail
// racks are sorting groups, so these orders only ever compete with other nails.

#include "platform/scene/scene.h"

#include <cstdint>

namespace lumo {

class NailDepth : public Component {
public:
    // One order per 0.000025 of z: nails whose targets are a quarter beat apart (z differs by
    // 0.25 / 10000) still sort apart.
    static constexpr float kOrdersPerUnit = 40000;
    static constexpr int32_t kNailOrder = 200;

    explicit NailDepth(int32_t baseOrder = kNailOrder) : baseOrder(baseOrder) {}

    float Z() const { return z_; }
    void SetZ(float z);

    // The sorting order a depth gives.
    static int32_t OrderFor(int32_t baseOrder, float z);

    int32_t baseOrder;

private:
    float z_ = 0;
};

}  // namespace lumo
