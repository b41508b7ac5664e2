#pragma once
// One check box or toggle switch in the paper look, with drawn icons (a rounded box with a tick,
// or a track with a knob) in place of the engine's own. The control's text, state and events
// stay as they are.
#include <string>

#include "engine/gui/button.h"
#include "engine/render/texture.h"

namespace vaq::ui::account_controls {

inline constexpr float ICON_GAP = 16.0f;
inline constexpr float SIDE_MARGIN = 24.0f;

// `control` is a CheckBox (is_switch false) or a ToggleSwitch (true).
void style(vaq::engine::Button& control, bool is_switch = false);

// The SVG text of one icon and its picture (68 × 38 for a switch, 36 × 36 for a check box).
std::string icon_svg(bool is_switch, bool on, bool disabled);
vaq::engine::TextureRef icon(bool is_switch, bool on, bool disabled);

}  // namespace vaq::ui::account_controls
