#pragma once
// The look of the footer status line every page shows, and the rule that pins that footer to
// the bottom of the safe rectangle in wide windows. Both run every frame, so they only write
// values that differ.
#include <string_view>

#include "engine/core/types.h"
#include "engine/text/font.h"

namespace vaq::engine {
class Control;
class Label;
}

namespace vaq::ui {

class home_view;

namespace status_style {

inline constexpr std::string_view FONT = "assets/fonts/QianTuMaKeShouXieTi-2.ttf";
inline constexpr float SIZE = 26.0f;
inline constexpr float FOOTER_SIDE = 24.0f;
inline constexpr float FOOTER_BOTTOM = 4.0f;
inline constexpr float FOOTER_HEIGHT = 36.0f;
// A label with this meta (true) is placed by its page; the rule then only sets its size.
inline constexpr std::string_view INLINE_STATUS = "inline_status";

vaq::engine::Color color();
// The footer typeface, loaded once from the packaged fonts (invalid when the file is missing).
const vaq::engine::Font& font();
void apply(vaq::engine::Label& label, float font_size = SIZE);
// `view` is the page view owning the label; a kit view gives its safe rectangle, any other
// control its whole area.
void fit_footer(vaq::engine::Label& label, vaq::engine::Control& view);

}  // namespace status_style
}  // namespace vaq::ui
