#pragma once
// The interpreter of a custom scene: the component on the loader's `game` object that plays the
// loaded remix. Each stage's custom script implements it with that stage's own Begin call.

namespace lumo {

class RemixInterpreter {
public:
    virtual ~RemixInterpreter() = default;
    // Called by the loader once the song is the scene's music.
    virtual void BeginRemix() = 0;
};

}  // namespace lumo
