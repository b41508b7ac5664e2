/*
 * Turns a plain label into a count pill that is sized to its number and anchored at its right
 * edge. The last inputs are kept in the label's metadata, and a call with the same ones returns
 * before touching anything. Fixed styling is applied once per label, while text, font size, box
 * and geometry follow each change of input. Drawing goes through a callback that reads the box and
 * colour back from the label's theme.
 */
#include "ui/kit/unread_badge.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/text/text_painter.h"
#include "ui/kit/chat_fonts.h"

namespace vaq::ui::unread_badge {

using vaq::engine::Label;

namespace {

constexpr const char* INPUTS_META = "unread_badge_inputs";
constexpr const char* STYLED_META = "unread_badge_styled";
using Inputs = std::tuple<std::int64_t, float, float, float, float>;

// A font set on the label itself, rather than one it inherits.
bool has_own_font(const Label& label) {
  // A font set on the label but equal to the parent's counts as inherited.
  const vaq::engine::Control* parent = label.parent_control();
  const vaq::engine::Font inherited = parent ? parent->theme_font() : vaq::engine::Font::default_font();
  return label.theme_font().valid() && !(label.theme_font() == inherited);
}

// Labels draw no box of their own: the pill is painted first and the count over it.
void draw_pill(vaq::engine::Control& control, vaq::engine::Painter& painter) {
  auto& label = static_cast<Label&>(control);
  const vaq::engine::StyleBoxRef box = label.theme_stylebox("normal");
  if (box) box->draw(painter, {{0, 0}, label.size()}, label.draw_tint());
  if (label.text().empty()) return;
  const vaq::engine::TextLayout& text = label.layout();
  // Rounding down keeps the text's origin on whole units when the space left over is odd.
  const vaq::engine::Vec2 origin{std::floor((label.size().x - text.size.x) * 0.5f),
                                 std::floor((label.size().y - text.size.y) * 0.5f)};
  vaq::engine::draw_text(painter, text, origin, label.theme_color("font_color") * label.draw_tint());
}

}  // namespace

void update(Label& label, std::int64_t count, float right, float top, float height, float font_size) {
  const Inputs inputs{count, right, top, height, font_size};
  if (const Inputs* last = label.meta_as<Inputs>(INPUTS_META); last && *last == inputs) return;
  label.set_meta(INPUTS_META, inputs);

  label.set_visible(count > 0);
  label.set_text(count > 0 ? std::to_string(count) : std::string());
  if (!label.has_meta(STYLED_META)) {
    label.set_meta(STYLED_META, true);
    // Has to be asked before set_font below, after which the label would seem to have brought its
    // own font.
    if (!has_own_font(label)) {
      const vaq::engine::Font primary = chat_fonts::primary_font();
      if (primary.valid()) label.set_font(primary.with_embolden(1.2f));
    }
    label.set_font_color(vaq::engine::Color::white());
    label.set_horizontal_alignment(vaq::engine::TextAlign::Center);
    label.set_vertical_alignment(vaq::engine::VAlign::Center);
    label.set_wrap(vaq::engine::TextWrap::None);
    label.set_mouse_filter(vaq::engine::MouseFilter::Ignore);
    label.on_draw = draw_pill;
  }
  label.set_font_size(font_size);

  vaq::engine::StyleBox box = vaq::engine::StyleBox::flat(vaq::engine::Color::from_hex(BADGE_COLOR));
  // Half the height makes the ends round: 40 high gives a radius of 20.
  box.corner_radius = vaq::engine::CornerRadii::all(std::floor(height / 2.0f));
  box.content_margin = vaq::engine::Margins{10.0f, 0.0f, 10.0f, 0.0f};
  label.add_theme_stylebox_override("normal", box);

  // Layout is read only after text, font and size are set, since the width depends on all three.
  // At height 40, text 15 wide gives 35 and is raised to 40, a circle; text 41 wide gives 61.
  const float text_width = count > 0 ? std::ceil(label.layout().size.x) : 0.0f;
  const float width = std::max(height, text_width + 20.0f);
  label.set_custom_minimum_size({0, 0});
  label.set_size({width, height});
  // Subtracting the width makes the pill grow leftwards: with right at 300, a width of 61 starts
  // at 239.
  label.set_position({right - width, top});
}

}  // namespace vaq::ui::unread_badge
