#pragma once
// The engine's demonstration page: a scrolling column of wrapped Chinese paragraphs, buttons
// with hover tint and press bounce, a drop-down, a text field and a grid of foil cards. The demo
// program shows it in a window; its test renders it off screen against a golden picture.

#include "engine/gui/control.h"

namespace vaq::engine::demo {

// Builds the page under parent (filling it) and returns it.
Control& build_demo_page(Node& parent);

// Gives a button the hover tint and the press bounce (tweens owned by the button).
void add_button_motion(Control& button);

}  // namespace vaq::engine::demo
