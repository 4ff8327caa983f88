#pragma once
// What a FontFace is inside the text module (internal: includes SDL2_ttf).

#include <SDL_ttf.h>

namespace lumo {

struct FontFace {
    TTF_Font* font = nullptr;
};

}  // namespace lumo
