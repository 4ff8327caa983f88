#pragma once

namespace lumo {
class App;

// "Gallery": a developer scene showing what the graphics platform can draw.
void RegisterGalleryScene(App& app);
}  // namespace lumo
