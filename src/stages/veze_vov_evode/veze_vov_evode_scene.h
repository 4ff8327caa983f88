#pragma once
// The scene of the birdhouse stage.

namespace lumo {
class Scene;
class VezeVovEvodeScript;
}  // namespace lumo

namespace lumo::veze_vov_evode {

// The room, the birds and their bubbles, the opening's blind and shade, the balls and lyrics,
// the sounds and the stage's timing objects. `tutorial` leaves the room lit from the start
// and the script waiting for its conductor's Begin.
VezeVovEvodeScript* BuildRoom(Scene& scene, bool tutorial);

// The stage proper.
void BuildVezeVovEvode(Scene& scene);

}  // namespace lumo::veze_vov_evode
