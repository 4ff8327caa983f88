#pragma once
// The scenes of the sea stage: the stage proper and its tutorial.

#include "stages/dozeder_adadovi/dozeder_adadovi_script.h"

namespace lumo {
class LumoSound;
class Scene;
class SceneObject;
}  // namespace lumo

namespace lumo::dozeder_adadovi {

// The bay without a script on it: what the stage and the tutorial share.
struct Bay {
    DozederAdadoviSceneData data;
    SceneObject* stage = nullptr;  // carries the music clock, scheduler and autoplay
    LumoSound* music = nullptr;    // none for a remix
};

// Sky, sea, performers, the deck with its photographer, the photo frames and the sounds. With
// `tutorial`: the practice bay, without the canoe's crossing, the ring, the ball cat, the
// ending seal, the seagull and the tripod, with the water and deck already up and the
// tutorial's music. With `custom`: no music of the stage's own, for a remix that brings its song.
Bay BuildBay(Scene& scene, bool tutorial, bool custom = false);

// Builds the stage proper: the bay and the stage script that plays it.
void BuildDozederAdadovi(Scene& scene);

// Builds the tutorial: the practice bay, its ambience, the overlay, the dialogue box, the
// tutorial script and its conductor.
void BuildDozederAdadoviTutorial(Scene& scene);

}  // namespace lumo::dozeder_adadovi
