#pragma once

namespace lumo {
class App;

// The birdhouse stage's scenes.
void RegisterVezeVovEvode(App& app);
}  // namespace lumo
