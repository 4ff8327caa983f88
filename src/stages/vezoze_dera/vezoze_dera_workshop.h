#pragma once
// The workshop's scene content for scenes that play it their own way (a remix): everything the
// stage proper builds but its stage script.

#include "stages/vezoze_dera/vezoze_dera_script.h"

namespace lumo {
class Scene;
class SceneObject;
class LumoSound;
class TransitionManager;
}  // namespace lumo

namespace lumo::vezoze_dera {

struct Workshop {
    VezozeDeraScript::Data data;   // every reference the stage script takes
    SceneObject* stage = nullptr;  // holds the music clock, scheduler, executor, judge, misser
    SceneObject* audio = nullptr;  // parent of the sounds
    LumoSound* music = nullptr;    // null for a remix (its song comes later)
    SceneObject* song = nullptr;   // a remix's: where its song's sound goes, with the fader
    TransitionManager* transition = nullptr;
};

// `custom`: no music of the stage's own; the transitions fade the fader on `song` instead.
Workshop BuildWorkshopParts(Scene& scene, bool tutorial, bool custom);
// A hand and a hammer as the stage's own, under another name.
AnimatorComponent* BuildHand(Scene& scene, const char* name);
AnimatorComponent* BuildHammer(Scene& scene, const char* name);

}  // namespace lumo::vezoze_dera
