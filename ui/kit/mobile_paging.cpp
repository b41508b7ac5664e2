/*
 * Gives one control the compact paging look in one pass: font size, the margins of its existing
 * state boxes, the field-only settings, then a fixed size that containers centre instead of
 * stretching.
 */
#include "ui/kit/mobile_paging.h"

#include "engine/gui/line_edit.h"

namespace vaq::ui::mobile_paging {

using vaq::engine::Control;

void apply(Control& control, kind what) {
  control.add_theme_font_size_override("font_size", FONT);
  for (const char* state : {"normal", "hover", "pressed", "disabled", "focus", "read_only"}) {
    // Only states the control already draws with a box of its own or from the theme.
    vaq::engine::StyleBoxRef box = control.theme_stylebox(state);
    if (!box) continue;
    // Edits a copy, because the box may belong to the theme and the new margins are meant for this
    // control alone.
    vaq::engine::StyleBox copy = *box;
    copy.content_margin = vaq::engine::Margins{12.0f, 4.0f, 12.0f, 4.0f};
    control.add_theme_stylebox_override(state, copy);
  }
  if (what == kind::field) {
    if (auto* field = dynamic_cast<vaq::engine::LineEdit*>(&control)) {
      field->set_minimum_characters(1.0f);
      field->set_alignment(vaq::engine::TextAlign::Center);
    }
  }
  const vaq::engine::Vec2 size{what == kind::field ? FIELD_WIDTH : BUTTON_WIDTH, HEIGHT};
  control.set_custom_minimum_size(size);
  control.set_size(size);
  control.set_size_flags_horizontal(vaq::engine::size_flags::SHRINK_CENTER);
  control.set_size_flags_vertical(vaq::engine::size_flags::SHRINK_CENTER);
}

}  // namespace vaq::ui::mobile_paging
