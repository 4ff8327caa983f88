/*
 * Converts a holder's depth into one sorting order and gives it to the sprites under that holder.
 */
#include "stages/vezoze_dera/nail_depth.h"

#include "platform/gfx/gfx.h"
#include "platform/scene/scene.h"

#include <cmath>

namespace lumo {

// With base 200, z = 0.0005 gives 200 - 20 = 180, behind z = 0.
int32_t NailDepth::OrderFor(int32_t baseOrder, float z) {
    return baseOrder + static_cast<int32_t>(std::lround(-z * kOrdersPerUnit));
}

void NailDepth::SetZ(float z) {
    z_ = z;
    const int32_t order = OrderFor(baseOrder, z);
    for (SpriteRenderer* r : Object()->GetComponentsInChildren<SpriteRenderer>(true))
        r->SetSortingOrder(order);
}

}  // namespace lumo
