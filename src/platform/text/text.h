#pragma once
// Text: rich-text markup, fonts, layout with wrapping and pages, rendering to pixels; UTF-16.

#include "platform/text/font.h"
#include "platform/text/rich_text.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_render.h"
#include "platform/text/utf16.h"
