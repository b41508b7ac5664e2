/*
 * Fits text into a given rectangle by measuring it at one size after another, then gives the
 * control the chosen size and the rectangle. Single-line labels and buttons share one search by
 * width, while wrapping labels are judged by height. A label keeps its full text and is told to
 * draw an ellipsis, whereas a button's text is itself replaced by a shortened copy. A button's
 * margins count in its fit, so tighten has to run before fit to affect the size chosen.
 */
#include "ui/kit/text_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/text/text_shaper.h"

namespace vaq::ui::text_fit {

using namespace vaq::engine;

namespace {

Vec2 measured(const Control& control, const std::string& text, float size, float width, TextWrap wrap) {
  TextOptions o;
  o.size = size;
  o.wrap = wrap;
  o.width = wrap == TextWrap::None ? -1.0f : width;
  return TextShaper::shared().measure(text, control.theme_font(), o).size;
}

// The longest start of `text` that fits `width` with an ellipsis after it.
std::string cut(const Control& control, const std::string& text, float size, float width) {
  std::vector<std::size_t> ends;  // byte offsets after each character
  // In UTF-8 a byte of the form 10xxxxxx continues a character, so an end is recorded only where
  // the next byte starts a new one, or at the end of the text. "éa" is three bytes and gives the
  // ends 2 and 3.
  for (std::size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  // Binary search on the number of characters kept. Rounding mid up is what ends the loop: with lo
  // 2 and hi 3, rounding down would try 2 again for ever.
  std::size_t lo = 0, hi = ends.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (measured(control, text.substr(0, ends[mid - 1]) + "…", size, -1, TextWrap::None).x <= width) lo = mid;
    else hi = mid - 1;
  }
  // When not even one character fits, the ellipsis comes back alone, whatever its own width.
  return (lo ? text.substr(0, ends[lo - 1]) : std::string()) + "…";
}

}  // namespace

float single_line_size(const Control& control, const std::string& text, float width, float font, float floor,
                       float height) {
  // The floor itself is returned unmeasured, so callers measure once more to learn whether the
  // text fits. From 20 with a floor of 17.5 this tries 20, 19 and 18, then gives 17.5.
  for (float size = font; size > floor; size -= 1.0f) {
    const Vec2 at = measured(control, text, size, -1, TextWrap::None);
    if (at.x <= width && (height <= 0 || at.y <= height)) return size;
  }
  return floor;
}

Label& fit(Label& label, const Rect2& rect, float font, float floor) {
  const std::string& text = label.text();
  float size = floor;
  if (label.wrap() == TextWrap::None) {
    size = single_line_size(label, text, rect.size.x, font, floor, rect.size.y);
    if (measured(label, text, size, -1, TextWrap::None).x > rect.size.x) {
      label.set_overrun(TextOverrun::Ellipsis);
      label.set_clip_text(true);
      if (label.tooltip_text().empty()) label.set_tooltip_text(text);
    }
  } else {
    // Height alone decides here, because the rectangle's width is already the limit the lines wrap
    // at.
    for (size = font; size > floor; size -= 1.0f)
      if (measured(label, text, size, rect.size.x, label.wrap()).y <= rect.size.y) break;
    const float line = TextShaper::line_height(label.theme_font(), size);
    if (measured(label, text, size, rect.size.x, label.wrap()).y > rect.size.y && line > 0) {
      // A box 100 high with lines of 24 and a spacing of 1 holds 100 / 25 = 4 lines. One line is
      // kept even in a box lower than that.
      label.set_max_lines(std::max(1, static_cast<int>(rect.size.y / (line + label.theme_constant("line_spacing")))));
      label.set_overrun(TextOverrun::Ellipsis);
      if (label.tooltip_text().empty()) label.set_tooltip_text(text);
    }
  }
  label.set_font_size(size);
  label.set_position(rect.position);
  label.set_size(rect.size);
  return label;
}

void tighten(Button& button, float margin) {
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"})
    if (StyleBoxRef box = button.theme_stylebox(state)) {
      // The change goes into a copy set as this button's own override, so the box the theme handed
      // out keeps its margins.
      StyleBox tight = *box;
      tight.content_margin.left = tight.content_margin.right = margin;
      button.add_theme_stylebox_override(state, tight);
    }
}

void tighten(LineEdit& field, float margin) {
  for (const char* state : {"normal", "read_only", "focus"})
    if (StyleBoxRef box = field.theme_stylebox(state)) {
      StyleBox tight = *box;
      tight.content_margin.left = tight.content_margin.right = margin;
      field.add_theme_stylebox_override(state, tight);
    }
}

float line_width(const Control& control, const std::string& text, float size) {
  return measured(control, text, size, -1, TextWrap::None).x;
}

Button& fit(Button& button, const Rect2& rect, float font, float floor) {
  const StyleBoxRef box = button.flat() ? nullptr : button.theme_stylebox("normal");
  const float margins = box ? box->content_margin.size().x : 0.0f;
  const float room = std::max(1.0f, rect.size.x - margins);
  const std::string text = button.text();
  const float size = single_line_size(button, text, room, font, floor);
  button.set_font_size(size);
  if (measured(button, text, size, -1, TextWrap::None).x > room) {
    // The tooltip takes the full text before the button loses it. From here on text() gives the
    // short form, so fitting the whole text again needs it set first.
    if (button.tooltip_text().empty()) button.set_tooltip_text(text);
    button.set_text(cut(button, text, size, room));
  }
  button.set_position(rect.position);
  button.set_size(rect.size);
  return button;
}

}  // namespace vaq::ui::text_fit
