#pragma once
// The only way the kit reads the display's safe area: a rectangle in physical screen pixels
// mapped into a control's local coordinates, clipped to its bounds.
#include "engine/core/types.h"
#include "engine/gui/control.h"
#include "engine/platform/display.h"

namespace vaq::ui::mobile_safe_area {

// The whole control when the rectangle has no area, the control-to-screen transform is
// singular, or the mapped rectangle does not overlap the control.
vaq::engine::Rect2 from_screen(const vaq::engine::Control& control, const vaq::engine::Rect2& physical,
                               const vaq::engine::Transform2D& screen_transform);

// Android (and iOS) consult the display; every other platform uses the whole control.
bool reads_display(const vaq::engine::Control& control);

}  // namespace vaq::ui::mobile_safe_area
