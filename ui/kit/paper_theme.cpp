/*
 * Writes colours and style boxes into the theme it is given, working from the two lists of kinds.
 * Controls get text colours and, unless they are labels, a box per state; containers get a panel
 * and a title colour. Entries for single kinds, such as focus rings, window borders and tooltips,
 * follow after the lists. The close cross is separate from the theme and drawn on demand.
 */
#include "ui/kit/paper_theme.h"

#include <string_view>

#include "engine/image/image_codec.h"

namespace vaq::ui::paper_theme {

using namespace vaq::engine;

namespace {

const Color INK = Color::from_hex("30332f");
const Color MUTED = Color::from_hex("858b7b");
const Color HOVER = Color::from_hex("e2e7d7");
const Color BORDER = Color::from_hex("9ca58f");

// The stroke repeats the value of INK as text, so a change of ink has to be made in both places.
constexpr std::string_view CLOSE_CROSS =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<path d="M4 4 L12 12 M12 4 L4 12" stroke="#30332f" stroke-width="2" stroke-linecap="round" fill="none"/></svg>)";

// Labels take colours only; a state box would put a border round plain text.
bool is_label(std::string_view kind) { return kind == "Label" || kind == "RichTextLabel"; }

void text_colours(Theme& theme, std::string_view kind) {
  // The live states share one ink, so hovering or pressing shows in the box and not in the text.
  for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                           "font_focus_color", "font_selected_color", "default_color"})
    theme.set_color(kind, name, INK);
  theme.set_color(kind, "font_disabled_color", MUTED);
  theme.set_color(kind, "font_placeholder_color", MUTED);
}

void control_boxes(Theme& theme, std::string_view kind) {
  StyleBox box = StyleBox::flat(Color::white(), BORDER, 1.0f, 12.0f);
  box.content_margin = kind == "LineEdit" ? Margins::symmetric(16, 4) : Margins::all(16);
  // Copied after the margins are set, so the text does not shift when the state changes.
  StyleBox hover = box;
  hover.bg_color = HOVER;
  for (const char* state : {"normal", "disabled", "read_only", "panel"}) theme.set_stylebox(kind, state, box);
  for (const char* state : {"hover", "pressed", "hover_pressed"}) theme.set_stylebox(kind, state, hover);
}

}  // namespace

TextureRef close_icon() {
  // Rendered on the first call and kept. A failed render is kept too, and callers then get an
  // empty reference each time.
  static const TextureRef cross = [] {
    auto image = ImageCodec::render_svg(CLOSE_CROSS, 16, 16);
    if (!image.ok()) return TextureRef();
    return Texture::from_pixels(RgbaPixels(image.value.width(), image.value.height(), image.value.data()));
  }();
  return cross;
}

void apply(Theme& theme) {
  for (const char* kind : CONTROL_KINDS) {
    text_colours(theme, kind);
    if (!is_label(kind)) control_boxes(theme, kind);
  }
  StyleBox panel = StyleBox::flat(Color::white(), MUTED, 1.0f, 14.0f);
  panel.content_margin = Margins::all(24);
  for (const char* kind : CONTAINER_KINDS) {
    theme.set_stylebox(kind, "panel", panel);
    theme.set_color(kind, "title_color", INK);
  }
  StyleBox focus = StyleBox::flat(Color::transparent(), Color::from_hex("899a77"), 2.0f, 12.0f);
  // With no centre drawn the focus box is only a ring, and the button's own face stays visible.
  focus.draw_center = false;
  theme.set_stylebox("Button", "focus", focus);
  theme.set_stylebox("OptionButton", "focus", StyleBox::none());
  StyleBox window = StyleBox::flat(Color::white(), MUTED, 1.0f, 14.0f);
  theme.set_stylebox("Window", "embedded_border", window);
  // The same border with and without focus, so the frame does not change when focus moves.
  theme.set_stylebox("Window", "embedded_unfocused_border", window);
  StyleBox tip = StyleBox::flat(Color::white(), MUTED, 1.0f, 8.0f);
  tip.content_margin = Margins::all(12);
  theme.set_stylebox("Tooltip", "panel", tip);
  theme.set_color("Tooltip", "font_color", INK);
}

}  // namespace vaq::ui::paper_theme
