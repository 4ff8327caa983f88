#pragma once
// The scene of the birdhouse stage.

#include "stages/veze_vov_evode/veze_vov_evode_script.h"

namespace lumo {
class Scene;
class SceneObject;
}  // namespace lumo

namespace lumo::veze_vov_evode {

// Everything the room builds but its stage script, for scenes that play it their own way.
struct Room {
    VezeVovEvodeScript::Data data;  // every reference the stage script takes
    SceneObject* stage = nullptr;   // holds the music clock, scheduler, executor and judge
    SceneObject* song = nullptr;    // a remix's: where its song's sound goes, with the fader
};

// `custom`: no music of the stage's own; the transitions fade the fader on `song` instead.
Room BuildRoomParts(Scene& scene, bool tutorial, bool custom);
// One more bouncing ball like the room's own, drawn at `order`.
AnimatorComponent* BuildBall(Scene& scene, const char* name, int order);

// The room, the birds and their bubbles, the opening's blind and shade, the balls and lyrics,
// the sounds and the stage's timing objects. `tutorial` leaves the room lit from the start
// and the script waiting for its conductor's Begin.
VezeVovEvodeScript* BuildRoom(Scene& scene, bool tutorial);

// The stage proper.
void BuildVezeVovEvode(Scene& scene);

}  // namespace lumo::veze_vov_evode
