/*
 * Styles the footer label and, in wide windows, moves it into a strip at the bottom of the safe
 * rectangle. fit_footer() works out the font size, calls place_in_strip() unless the page places
 * the label itself, and ends in apply(), which writes typeface, size and colour.
 */
#include "ui/kit/status_style.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/label.h"
#include "model/resource_root.h"
#include "ui/kit/home_view.h"

namespace vaq::ui::status_style {

using vaq::engine::Color;
using vaq::engine::Label;
using vaq::engine::Rect2;
using vaq::engine::Vec2;

Color color() { return Color::from_hex("858b7b"); }

const vaq::engine::Font& font() {
  static const vaq::engine::Font face = vaq::engine::Font::from_file(
      vaq::model::resource_path(vaq::model::packaged_resource_root(), std::string(FONT)));
  return face;
}

void apply(Label& label, float font_size) {
  const vaq::engine::Font& face = font();
  // When the face could not be loaded, the label keeps the font it has.
  if (face.valid() && !(label.theme_font() == face)) label.set_font(face);
  if (label.theme_font_size() != font_size) label.set_font_size(font_size);
  if (label.theme_color("font_color") != color()) label.set_font_color(color());
}

namespace {

float vertical_scale(const vaq::engine::Control& control) {
  const vaq::engine::Transform2D t = control.global_transform();
  // This is the length of the transformed vertical axis, so a rotation does not change the result.
  return std::sqrt(t.c * t.c + t.d * t.d);
}

void place_in_strip(Label& label, vaq::engine::Control& view, const Rect2& safe) {
  const float factor = safe.size.y / 900.0f;
  // A safe rectangle of 1920 x 1080 at the origin has factor 1.2, so the strip starts at (28.8,
  // 1032) and measures 1862.4 x 43.2.
  const Rect2 strip(safe.position.x + FOOTER_SIDE * factor,
                    safe.position.y + safe.size.y - (FOOTER_BOTTOM + FOOTER_HEIGHT) * factor,
                    safe.size.x - 2.0f * FOOTER_SIDE * factor, FOOTER_HEIGHT * factor);
  // The strip is in the view's coordinates but the label's position is in its parent's, which may
  // be scaled or moved, so the rectangle goes through screen coordinates.
  const Rect2 on_screen = view.global_transform().apply(strip);
  const auto* parent = label.parent_control();
  const Rect2 local = parent ? parent->global_transform().inverse().apply(on_screen) : on_screen;
  if (label.position() != local.position) label.set_position(local.position);
  // A leftover minimum size could keep the label larger than the strip.
  if (label.custom_minimum_size() != Vec2()) label.set_custom_minimum_size({});
  if (label.wrap() != vaq::engine::TextWrap::None) label.set_wrap(vaq::engine::TextWrap::None);
  if (label.overrun() != vaq::engine::TextOverrun::Ellipsis) label.set_overrun(vaq::engine::TextOverrun::Ellipsis);
  if (!label.clip_text()) label.set_clip_text(true);
  const Vec2 own = label.scale();
  // The label's own scale is applied on top of its size, so it is divided out here.
  const Vec2 size(local.size.x / std::max(own.x, 0.001f), local.size.y / std::max(own.y, 0.001f));
  if (label.size() != size) label.set_size(size);
  if (label.horizontal_alignment() != vaq::engine::TextAlign::Left)
    label.set_horizontal_alignment(vaq::engine::TextAlign::Left);
  if (label.vertical_alignment() != vaq::engine::VAlign::Center)
    label.set_vertical_alignment(vaq::engine::VAlign::Center);
}

}  // namespace

void fit_footer(Label& label, vaq::engine::Control& view) {
  float size = label.theme_font_size();
  const Vec2 view_size = view.size();
  // Views below this ratio keep the label's current size and place; only the style is applied.
  if (view_size.x / std::max(view_size.y, 1.0f) >= 1.15f) {
    const auto* kit_view = dynamic_cast<const home_view*>(&view);
    const Rect2 safe = kit_view ? kit_view->_home_safe_rect() : Rect2({0, 0}, view_size);
    const float s = vertical_scale(label);
    // Dividing by the label's scale keeps the text equally large on screen: at a safe height of
    // 1080, a label at scale 1.2 gets 26, and an unscaled one gets 31.2, rounded to 31.
    const double n = std::round(26.0 * safe.size.y / 900.0 / std::max(static_cast<double>(s), 0.001));
    size = static_cast<float>(std::max(1.0, n));
    // A meta that is absent, false or not a bool leaves the placing to this rule.
    const bool own_place = label.has_meta(std::string(INLINE_STATUS)) &&
                           label.meta_as<bool>(std::string(INLINE_STATUS)) &&
                           *label.meta_as<bool>(std::string(INLINE_STATUS));
    if (!own_place && safe.has_area()) place_in_strip(label, view, safe);
  }
  apply(label, size);
}

}  // namespace vaq::ui::status_style
