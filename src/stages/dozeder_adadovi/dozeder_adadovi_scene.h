#pragma once
// The scene of the sea stage.

namespace lumo {
class Scene;
}

namespace lumo::dozeder_adadovi {

// Builds the stage proper: sky, sea, performers, the deck with its photographer, the photo
// frames, the sounds and the stage script that plays them.
void BuildDozederAdadovi(Scene& scene);

}  // namespace lumo::dozeder_adadovi
