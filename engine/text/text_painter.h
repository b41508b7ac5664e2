#pragma once
// Drawing typeset text with a painter: glyphs are rasterised for the painter's current scale.

#include "engine/core/types.h"
#include "engine/render/painter.h"
#include "engine/text/text_layout.h"

namespace vaq::engine {

// Draws layout with its top-left corner at origin (local coordinates of the painter).
void draw_text(Painter& painter, const TextLayout& layout, Vec2 origin, Color color);

}  // namespace vaq::engine
