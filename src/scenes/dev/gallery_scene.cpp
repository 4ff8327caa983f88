#include "scenes/dev/gallery_scene.h"

#include "platform/app/app.h"

namespace lumo {

void RegisterGalleryScene(App& app) {
    (void)app;
}

}  // namespace lumo
