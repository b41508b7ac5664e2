/*
 * Checks the colours and boxes of the paper theme, first in the theme object and then as controls
 * in a tree resolve them. The account controls are checked in three stages: the SVG text of an
 * icon, the pixels it is drawn to, and the draw records of a styled control. Styled controls need
 * frames to run before their boxes, colours or records are read.
 */
#include <gtest/gtest.h>

#include "engine/gui/check_box.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "engine/testing/driver.h"
#include "ui/kit/account_controls.h"
#include "ui/kit/paper_theme.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;

const Color INK = Color::from_hex("30332f");
const Color MUTED = Color::from_hex("858b7b");

TEST(PaperTheme, EveryControlKindGetsInkTextAndPaperBoxes) {
  ThemeRef theme = Theme::make();
  paper_theme::apply(*theme);
  for (const char* kind : paper_theme::CONTROL_KINDS) {
    // As a string_view, == below compares the characters; on the plain pointers it would compare
    // addresses.
    const std::string_view k = kind;
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                              "font_focus_color", "font_selected_color"})
      EXPECT_EQ(theme->color(kind, state), INK) << kind << " " << state;
    EXPECT_EQ(theme->color(kind, "font_disabled_color"), MUTED) << kind;
    EXPECT_EQ(theme->color(kind, "font_placeholder_color"), MUTED) << kind;
    const StyleBoxRef normal = theme->stylebox(kind, "normal");
    // Text-only kinds must have no box, and the loop moves on before the checks that dereference
    // one.
    if (k == "Label" || k == "RichTextLabel") {
      EXPECT_EQ(normal, nullptr) << kind;
      continue;
    }
    ASSERT_NE(normal, nullptr) << kind;
    EXPECT_EQ(normal->bg_color, Color::white());
    EXPECT_EQ(normal->border_color, Color::from_hex("9ca58f"));
    EXPECT_EQ(normal->border_width, 1.0f);
    EXPECT_EQ(normal->corner_radius, CornerRadii::all(12));
    // A line edit has 4 above and below instead of 16, with the same 16 at the sides.
    const Margins expected = k == "LineEdit" ? Margins::symmetric(16, 4) : Margins::all(16);
    EXPECT_EQ(normal->content_margin, expected) << kind;
    for (const char* state : {"hover", "pressed", "hover_pressed"})
      EXPECT_EQ(theme->stylebox(kind, state)->bg_color, Color::from_hex("e2e7d7")) << kind << " " << state;
    for (const char* state : {"disabled", "read_only", "panel"})
      EXPECT_EQ(theme->stylebox(kind, state)->bg_color, Color::white()) << kind << " " << state;
  }
  for (const char* kind : paper_theme::CONTAINER_KINDS) {
    const StyleBoxRef panel = theme->stylebox(kind, "panel");
    ASSERT_NE(panel, nullptr) << kind;
    EXPECT_EQ(panel->border_color, MUTED);
    EXPECT_EQ(panel->corner_radius, CornerRadii::all(14));
    EXPECT_EQ(panel->content_margin, Margins::all(24));
  }
  EXPECT_EQ(theme->stylebox("Button", "focus")->border_color, Color::from_hex("899a77"));
  // The focus box is drawn as a border alone, so it does not paint over the button's fill. An
  // option button gets an empty focus box instead.
  EXPECT_FALSE(theme->stylebox("Button", "focus")->draw_center);
  EXPECT_TRUE(theme->stylebox("OptionButton", "focus")->empty);
  EXPECT_EQ(theme->stylebox("Tooltip", "panel")->corner_radius, CornerRadii::all(8));
  EXPECT_EQ(theme->color("Tooltip", "font_color"), INK);
  EXPECT_NE(paper_theme::close_icon(), nullptr);
}

TEST(PaperTheme, ControlsOfATreeUseIt) {
  Driver d({800, 600});
  ThemeRef theme = Theme::make();
  paper_theme::apply(*theme);
  // The theme is set once on the GUI and neither control nor label gets one of its own, so the
  // values below must be found through the tree.
  d.gui().set_theme(theme);
  auto& field = d.root().add<LineEdit>();
  auto& button = d.root().add<Button>("确认");
  button.set_disabled(true);
  auto& label = d.root().add<Label>("说明");
  d.frame();
  EXPECT_EQ(field.theme_stylebox("normal")->content_margin, Margins::symmetric(16, 4));
  // Being disabled switches the button from the ink colour to the muted one.
  EXPECT_EQ(Driver::text_color(button), MUTED);
  EXPECT_EQ(Driver::text_color(label), INK);
}

TEST(AccountControls, IconsShowTheirStateColours) {
  // fill is the colour of the box or switch track, knob_x the knob's centre. knob_x is null for
  // check boxes, which skips the knob check.
  struct Case {
    bool is_switch, on, disabled;
    const char* fill;
    const char* knob_x;
  };
  const Case cases[] = {
      {false, true, true, "#c9cec3", nullptr},  {false, false, false, "#ffffff", nullptr},
      {false, true, false, "#899a77", nullptr}, {true, false, false, "#c9cec3", "19"},
      {true, false, true, "#c9cec3", "19"},     {true, true, false, "#899a77", "49"},
  };
  for (const Case& c : cases) {
    const std::string svg = account_controls::icon_svg(c.is_switch, c.on, c.disabled);
    EXPECT_NE(svg.find("http://www.w3.org/2000/svg"), std::string::npos);
    EXPECT_NE(svg.find(std::string("fill=\"") + c.fill + "\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("stroke=\"#87917d\""), std::string::npos);
    if (c.knob_x) EXPECT_NE(svg.find(std::string("cx=\"") + c.knob_x + "\""), std::string::npos) << svg;
    const bool tick = svg.find("M9 18 L15 24 L27 11") != std::string::npos;
    // Only a check box that is on has the tick path; a switch shows its state by knob and track.
    EXPECT_EQ(tick, !c.is_switch && c.on);
    const TextureRef picture = account_controls::icon(c.is_switch, c.on, c.disabled);
    ASSERT_NE(picture, nullptr);
    // A pixel well inside the box shows the fill.
    const Color inside = picture->pixels().pixel(c.is_switch ? 40 : 12, c.is_switch ? 10 : 12);
    // The sampled points avoid the marks: (12, 12) lies off the tick's strokes, and x = 40 lies
    // between the knob centres 19 and 49. Comparing packed 8-bit values leaves out float rounding.
    EXPECT_EQ(inside.to_rgba32(), Color::from_hex(c.fill).to_rgba32()) << c.fill;
  }
}

TEST(AccountControls, StyledControlsGetBoxesRingAndTextColours) {
  Driver d({800, 600});
  auto& check = d.root().add<CheckBox>("自动登录");
  auto& toggle = d.root().add<ToggleSwitch>("音乐");
  account_controls::style(check, false);
  account_controls::style(toggle, true);
  // Disabled after styling, so the text colour has to follow the state rather than be fixed when
  // the style is set.
  toggle.set_disabled(true);
  d.frame(2);
  // The casts give both entries one type, which the braced list needs to be deduced.
  for (Button* control : {static_cast<Button*>(&check), static_cast<Button*>(&toggle)}) {
    EXPECT_FALSE(control->flat());
    const StyleBoxRef normal = control->theme_stylebox("normal");
    EXPECT_EQ(normal->bg_color, Color::white());
    EXPECT_EQ(normal->border_color, Color::from_hex("a3a899"));
    EXPECT_EQ(normal->border_width, 2.0f);
    EXPECT_EQ(normal->content_margin.right, 24.0f);
    EXPECT_EQ(control->theme_stylebox("hover")->bg_color, Color::from_hex("f2f4ec"));
    EXPECT_EQ(control->theme_stylebox("focus")->border_color, Color::from_hex("7f9071"));
  }
  EXPECT_EQ(Driver::text_color(check), INK);
  EXPECT_EQ(Driver::text_color(toggle), Color::from_hex("92988a"));
  check.press();
  EXPECT_TRUE(check.button_pressed());  // state and events stay the control's own
}

// The icon starts 24 from the left and the text 16 after it: 24 + 36 + 16 = 76 for a check box, 24
// + 68 + 16 = 108 for a switch.
TEST(AccountControls, TextStandsSixteenAfterTheIcon) {
  for (bool is_switch : {false, true}) {
    Driver d({800, 600});
    Button* control = is_switch ? static_cast<Button*>(&d.root().add<ToggleSwitch>("音乐"))
                                : static_cast<Button*>(&d.root().add<CheckBox>("自动登录"));
    account_controls::style(*control, is_switch);
    control->set_position({0, 0});
    d.frame(2);
    const float icon_width = is_switch ? 68.0f : 36.0f;
    bool icon = false, text = false;
    for (const DrawRecord& r : d.draw().records()) {
      // The icon's record is picked out by its width, within half a pixel, so a wrongly scaled
      // icon is not found at all.
      if (r.kind == DrawKind::Texture && std::abs(r.bounds.size.x - icon_width) < 0.5f) {
        icon = true;
        EXPECT_NEAR(r.bounds.position.x, 24.0f, 0.5f);
      }
      if (r.kind == DrawKind::Glyphs && !r.text.empty()) {
        text = true;
        EXPECT_NEAR(r.bounds.position.x, 24.0f + icon_width + 16.0f, 3.0f) << r.text;
      }
    }
    // Without these flags the test would pass when no record matched, since the position checks
    // sit inside the loop.
    EXPECT_TRUE(icon) << is_switch;
    EXPECT_TRUE(text) << is_switch;
  }
}

}  // namespace
}  // namespace vaq::ui
