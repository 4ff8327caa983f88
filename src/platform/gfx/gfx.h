#pragma once
// Graphics: sprites from SVG, sprite renderers, masks, sorting groups, cameras, canvases, text
// components and the draw pass that puts them on the screen.

#include "platform/gfx/camera.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/sorting_group.h"
#include "platform/gfx/sorting_layers.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/sprite_mask.h"
#include "platform/gfx/sprite_renderer.h"
#include "platform/gfx/text_graphic.h"
