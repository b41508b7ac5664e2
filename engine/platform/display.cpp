/*
 * Turns a screen rectangle into control coordinates, falling back to the whole control when no
 * usable area results.
 */
#include "engine/platform/display.h"

#include <cmath>

namespace vaq::engine {

Rect2 SafeArea::from_screen(const Transform2D& control_to_screen, Vec2 control_size, const Rect2& physical) {
  const Rect2 bounds{{0.0f, 0.0f}, control_size};
  if (!physical.has_area()) return bounds;
  // Must come before inverse(): a transform flattened to almost no area cannot be undone.
  if (std::fabs(control_to_screen.determinant()) < 1e-6f) return bounds;
  Rect2 local = control_to_screen.inverse().apply(physical);
  Rect2 clipped = local.intersection(bounds);
  return clipped.has_area() ? clipped : bounds;
}

}  // namespace vaq::engine
