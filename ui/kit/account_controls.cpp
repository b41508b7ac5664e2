/*
 * Gives check boxes and switches drawn icons in place of the engine's own parts. style() sets the
 * theme overrides and installs a draw hook, which reads the current state on each draw and paints
 * the matching picture from a shared cache. The text is still placed by the engine, so the left
 * margin is calculated from the icon's width less the room the engine already keeps. If that room
 * changes with the theme, the hook notices and schedules new margins.
 */
#include "ui/kit/account_controls.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/image/image_codec.h"

namespace vaq::ui::account_controls {

using namespace vaq::engine;

namespace {

constexpr const char* OUTLINE = "#87917d";

// Disabled is tested first, so a disabled control that is on has the same grey fill as an off
// switch. An off check box stays white.
std::string fill_colour(bool is_switch, bool on, bool disabled) {
  if (disabled || (is_switch && !on)) return "#c9cec3";
  return on ? "#899a77" : "#ffffff";
}

Vec2 icon_size(bool is_switch) { return is_switch ? Vec2(68, 38) : Vec2(36, 36); }

// The engine's check box and switch keep room before their text; the left margin makes up the
// difference so the text stands 16 after the icon.
float engine_reserved(const Button& control, bool is_switch) {
  const float gap = control.text().empty() ? 0.0f : 8.0f;
  return (is_switch ? 40.0f : std::round(control.theme_font_size() * 1.1f)) + gap;
}

StyleBox state_box(Color background, float left) {
  StyleBox box = StyleBox::flat(background, Color::from_hex("a3a899"), 2.0f, 14.0f);
  box.content_margin = {left, 10, SIDE_MARGIN, 10};
  return box;
}

// The states share one left margin, so the text does not shift on hover or press.
void set_boxes(Button& control, float left) {
  control.add_theme_stylebox_override("normal", state_box(Color::white(), left));
  for (const char* state : {"hover", "pressed", "hover_pressed", "disabled"})
    control.add_theme_stylebox_override(state, state_box(Color::from_hex("f2f4ec"), left));
}

// For a switch with text this is SIDE_MARGIN + ICON_GAP + 68 - 48, so the style adds just the 20
// that the engine does not reserve.
float left_margin(const Button& control, bool is_switch) {
  return SIDE_MARGIN + icon_size(is_switch).x + ICON_GAP - engine_reserved(control, is_switch);
}

}  // namespace

std::string icon_svg(bool is_switch, bool on, bool disabled) {
  const std::string fill = fill_colour(is_switch, on, disabled);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  if (is_switch) {
    svg += "width=\"68\" height=\"38\" viewBox=\"0 0 68 38\">";
    // The rectangle runs from 1 to 67 and half of its 2-wide stroke lies outside it, so the
    // outline reaches 0 and 68 exactly and is not cut off.
    svg += "<rect x=\"1\" y=\"1\" width=\"66\" height=\"36\" rx=\"18\" fill=\"" + fill + "\" stroke=\"" + OUTLINE +
           "\" stroke-width=\"2\"/>";
    // The knob's two positions lie 15 either side of the middle at 34.
    svg += std::string("<circle cx=\"") + (on ? "49" : "19") + "\" cy=\"19\" r=\"13\" fill=\"#ffffff\"/>";
  } else {
    svg += "width=\"36\" height=\"36\" viewBox=\"0 0 36 36\">";
    svg += "<rect x=\"2\" y=\"2\" width=\"32\" height=\"32\" rx=\"7\" fill=\"" + fill + "\" stroke=\"" + OUTLINE +
           "\" stroke-width=\"2\"/>";
    if (on)
      svg += "<path d=\"M9 18 L15 24 L27 11\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3\" "
             "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
  }
  return svg + "</svg>";
}

TextureRef icon(bool is_switch, bool on, bool disabled) {
  // Three flags give at most eight pictures, shared by the controls. There is no lock, so calls
  // have to stay on one thread.
  static std::map<std::tuple<bool, bool, bool>, TextureRef> cache;
  const auto key = std::make_tuple(is_switch, on, disabled);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const Vec2 size = icon_size(is_switch);
  TextureRef texture;
  // Rendered at twice the drawn size, 136 by 76 for a switch and 72 by 72 for a check box, to keep
  // edges sharp when the interface is scaled up.
  auto image = ImageCodec::render_svg(icon_svg(is_switch, on, disabled), static_cast<int>(size.x) * 2,
                                      static_cast<int>(size.y) * 2);
  if (image.ok())
    texture = Texture::from_pixels(RgbaPixels(image.value.width(), image.value.height(), image.value.data()));
  // A failed render is stored as a null texture too, so it is not tried again on later frames.
  cache.emplace(key, texture);
  return texture;
}

void style(Button& control, bool is_switch) {
  control.set_flat(false);
  set_boxes(control, left_margin(control, is_switch));
  StyleBox focus = StyleBox::flat(Color::transparent(), Color::from_hex("7f9071"), 2.0f, 14.0f);
  // Only the outline is drawn, so the focus box does not cover the background beneath it.
  focus.draw_center = false;
  control.add_theme_stylebox_override("focus", focus);
  for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                           "font_focus_color"})
    control.add_theme_color_override(name, Color::from_hex("30332f"));
  control.add_theme_color_override("font_disabled_color", Color::from_hex("92988a"));
  control.add_theme_constant_override("h_separation", ICON_GAP);
  // The engine's own box and track give way to the drawn icons.
  for (const char* part : {"box", "tick", "track_on", "track_off", "knob"})
    control.add_theme_stylebox_override(part, StyleBox::none());
  auto* target = &control;
  // Replaces any draw hook set on the control before. The captured pointer refers to the control
  // that holds the hook.
  control.on_draw = [target, is_switch](Control&, Painter& painter) {
    // A theme change can move the engine's reserved room; the margin follows on the next frame.
    const float left = left_margin(*target, is_switch);
    // The overrides are changed in a deferred call, not in the middle of drawing. set_boxes stores
    // the same value that is compared here, so the update stops once the margin matches.
    if (const StyleBoxRef box = target->theme_stylebox("normal"); box && box->content_margin.left != left)
      target->call_deferred([target, left] { set_boxes(*target, left); target->update_minimum_size(); });
    // The state is read at draw time, so no toggle signal has to be connected to change the
    // picture.
    const TextureRef picture = icon(is_switch, target->button_pressed(), target->disabled());
    if (!picture) return;
    const Vec2 size = icon_size(is_switch);
    // Rounded down to a whole unit to avoid blur: a 36-high icon in a control 57 high starts at
    // 10, not 10.5.
    const Rect2 dest(SIDE_MARGIN, std::floor((target->size().y - size.y) * 0.5f), size.x, size.y);
    painter.draw_texture(picture, dest, std::nullopt, target->draw_tint());
  };
}

}  // namespace vaq::ui::account_controls
