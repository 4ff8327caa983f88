#pragma once
// The scene of the workshop stage.

namespace lumo {
class Scene;
}

namespace lumo::vezoze_dera {

// Builds the stage proper: the workshop, its sounds and the stage script that plays it.
void BuildVezozeDera(Scene& scene);
// The tutorial: the same workshop with the dialogue box, the goal counter and the conductor.
void BuildVezozeDeraTutorial(Scene& scene);

}  // namespace lumo::vezoze_dera
