#pragma once
// The stages' title card scenes: each plays its own short piece and shows the stage's name in
// the stage's look, then hands over to the tutorial or the stage.

namespace lumo {

class App;

void RegisterTitleCards(App& app);

}  // namespace lumo
