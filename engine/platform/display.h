#pragma once
// What the display reports: the safe area (the part free of cut-outs and system bars, in physical
// screen pixels; no area means "none reported") and the transform from the window's canvas to
// the screen. On the desktop the safe area is the whole window; tests set mobile values.
#include "engine/core/types.h"

namespace vaq::engine {

struct DisplayMetrics {
  Rect2 safe_area;                     // physical pixels; empty when the system reports none
  Transform2D screen_transform;        // window canvas → physical screen pixels
};

class SafeArea {
 public:
  // Maps a rectangle in physical screen pixels into a control's local coordinates, clipped to the
  // control's bounds; the whole control when the rectangle has no area, the transform is
  // singular, or the mapped rectangle does not overlap the control.
  static Rect2 from_screen(const Transform2D& control_to_screen, Vec2 control_size, const Rect2& physical);
};

}  // namespace vaq::engine
