/*
 * Maps a physical screen rectangle into a control's own space by chaining its global transform
 * with the screen transform, and tells whether the display is to be consulted.
 */
#include "ui/kit/mobile_safe_area.h"

#include "engine/core/scene_tree.h"

namespace vaq::ui::mobile_safe_area {

vaq::engine::Rect2 from_screen(const vaq::engine::Control& control, const vaq::engine::Rect2& physical,
                               const vaq::engine::Transform2D& screen_transform) {
  return vaq::engine::SafeArea::from_screen(screen_transform * control.global_transform(), control.size(), physical);
}

bool reads_display(const vaq::engine::Control& control) {
  // A control outside the tree answers false.
  return control.tree() && control.tree()->platform_family() == vaq::engine::PlatformFamily::Android;
}

}  // namespace vaq::ui::mobile_safe_area
