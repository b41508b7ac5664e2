#pragma once
// Text that must keep to the box a layout gives it: the font shrinks until the text fits, down to
// a floor, and what still does not fit ends with an ellipsis (the whole text then becomes the
// tooltip). A wrapping label shrinks until its lines fit the box's height.
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"

namespace vaq::ui::text_fit {

// Places the label at `rect` with its font at `font` or smaller, never below `floor`.
vaq::engine::Label& fit(vaq::engine::Label& label, const vaq::engine::Rect2& rect, float font, float floor);
// Places the button at `rect` with its text at `font` or smaller, never below `floor`.
vaq::engine::Button& fit(vaq::engine::Button& button, const vaq::engine::Rect2& rect, float font, float floor);
// Narrows the button's inner margins left and right to `margin` in every state, for a button the
// layout gives less room than its box's usual margins leave to its text.
void tighten(vaq::engine::Button& button, float margin);
// The same for a field.
void tighten(vaq::engine::LineEdit& field, float margin);
// The width of `text` on one line at `size` in the control's font.
float line_width(const vaq::engine::Control& control, const std::string& text, float size);
// The largest size in [floor, font] at which a single line of `text` is at most `width` wide
// (and, given a height, at most that high).
float single_line_size(const vaq::engine::Control& control, const std::string& text, float width, float font, float floor,
                       float height = 0);

}  // namespace vaq::ui::text_fit
