#pragma once
// Building larger pictures out of motifs: a motif drawn on its own transparent canvas and scaled
// into a rectangle of another picture.

#include <string>

#include "content/art/canvas.h"
#include "content/art/pen.h"

namespace vaq::content {

struct Colors {
  Rgba ink, paper, accent, accent2, light;
};

// The motif on a transparent square canvas, centred.
Canvas motif_picture(const std::string& motif, const Colors& colors, std::uint64_t seed, float outline = 7);
// Draws `src` into the rectangle (x, y, w, h) of `dst`, aspect kept and centred, box-filtered.
void blit_fit(Canvas& dst, const Canvas& src, float x, float y, float w, float h);

}  // namespace vaq::content
