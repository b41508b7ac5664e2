/*
 * Creates paper-styled controls on a canvas of fixed design size. build() has to run before the
 * operations that add to the canvas, such as modal() and show_card(), and it stores the host that
 * supplies card scenes, entry motion and confirmations. Text, buttons, panels and cards are added
 * to their parent, styled, and then given their rectangle through place(). A sheet is tracked by
 * overlay and modal_body, which modal() sets and close_modal() clears together. show_card() builds
 * a separate layer that touches neither, so it can lie over an open sheet.
 */
#include "ui/kit/album_view.h"

#include <cmath>

#include "engine/gui/scroll_container.h"
#include "ui/kit/readable_text.h"

namespace vaq::ui {

using namespace vaq::engine;

namespace {

constexpr const char* BOX_STATES[] = {"normal", "hover", "pressed", "focus", "disabled"};

StyleBox paper_box(Color background, Margins margins) {
  StyleBox box = StyleBox::flat(background, Color::from_hex("a3a899"), 2.0f, 14.0f);
  box.content_margin = margins;
  return box;
}

}  // namespace

album_view::album_view() { set_name("album_view"); }

void album_view::build(kit_host& owner_host) {
  // The address is kept, not a copy, so the host has to stay alive for as long as the view uses
  // it.
  host = &owner_host;
  make_canvas(DESIGN);
  _paper_theme();
  auto& content = canvas->add<Control>();
  content.set_name("AlbumContent");
  // The area covers the page only to hold children; ignoring the pointer keeps its empty parts
  // from taking presses.
  content.set_mouse_filter(MouseFilter::Ignore);
  right = &content;
  resized.connect([this] { _fit(); });
  // The connection acts on later size changes only, so the first fit is made by hand.
  _fit();
}

void album_view::_paper_theme() {
  ThemeRef theme = Theme::make();
  theme->set_default_font_size(28);
  // Text keeps the same ink in the hover, pressed, focus and selected states; the boxes set
  // further down show the state instead.
  for (const char* kind : {"Label", "Button", "OptionButton", "LineEdit", "CheckBox", "PopupMenu"})
    for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color",
                             "font_selected_color"})
      theme->set_color(kind, name, INK());
  for (const char* kind : {"Button", "OptionButton", "LineEdit", "CheckBox", "PopupMenu"}) {
    const std::string_view k = kind;
    // The third value is the right margin: an OptionButton gets 60 instead of 26, which keeps its
    // text clear of the arrow placed there.
    Margins margins{26, 10, k == "OptionButton" ? 60.0f : 26.0f, 10};
    // Line edits take 4 above and below instead of 10, leaving more of a given height for the
    // text.
    if (k == "LineEdit") margins.top = margins.bottom = 4;
    for (const char* state : BOX_STATES) {
      StyleBox box = paper_box(std::string_view(state) == "normal" ? Color::white() : Color::from_hex("f2f4ec"), margins);
      // The engine draws the focus box over the text, so it stays a ring.
      if (std::string_view(state) == "focus") box.draw_center = false;
      theme->set_stylebox(kind, state, box);
    }
  }
  // The ink loop above sets no disabled colour, so a button's grey has to be given separately.
  theme->set_color("Button", "font_disabled_color", Color::from_hex("989d92"));
  theme->set_constant("OptionButton", "arrow_margin", 26);
  theme->set_color("OptionButton", "arrow_color", INK());
  theme->set_color("LineEdit", "font_placeholder_color", MUTED());
  theme->set_color("TextEdit", "font_placeholder_color", MUTED());
  StyleBox popup = StyleBox::flat(Color::white(), MUTED(), 2.0f, 14.0f);
  popup.content_margin = Margins::all(24);
  theme->set_stylebox("PopupMenu", "panel", popup);
  // The state loop has already stored a "hover" box for PopupMenu. This call replaces it under the
  // same key, so it has to come after the loop.
  theme->set_stylebox("PopupMenu", "hover", StyleBox::flat(SAGE(), Color::transparent(), 0.0f, 6.0f));
  theme->set_constant("PopupMenu", "v_separation", 30);
  set_theme(theme);
}

void album_view::place(Node& parent, Control& node, const Rect2& rect) {
  // A node that already has a parent is only moved and resized, which is the case for the builders
  // here that add first and place afterwards. Only a parentless node is wrapped in a unique_ptr,
  // so it must come from new and have no other owner.
  if (!node.parent()) parent.add_child(std::unique_ptr<Node>(&node));
  node.set_position(rect.position);
  node.set_size(rect.size);
}

Label& album_view::text_at(Node& parent, const std::string& value, const Rect2& rect, float font, Color color) {
  auto& label = parent.add<Label>(readable_text::format(value));
  label.set_font_size(font);
  label.set_font_color(color);
  label.set_wrap(TextWrap::Smart);
  label.set_vertical_alignment(VAlign::Center);
  label.set_mouse_filter(MouseFilter::Ignore);
  // Texts containing "没有" or "暂无" count as empty-state notices: they are centred and turn grey,
  // whatever colour the caller passed. The search runs on the raw value, not on the formatted
  // text.
  if (value.find("没有") != std::string::npos || value.find("暂无") != std::string::npos) {
    label.set_horizontal_alignment(TextAlign::Center);
    label.set_font_color(Color::from_hex("858b7b"));
  }
  place(parent, label, rect);
  // Wrapping may have grown the label; it takes the rectangle's size again once laid out.
  Label* l = &label;
  label.call_deferred([l, rect] { l->set_size(rect.size); });
  return label;
}

Button& album_view::button(Node& parent, const std::string& title, const Rect2& rect, kit_action callback,
                           bool selected, bool quiet) {
  auto& b = parent.add<Button>(readable_text::format(title));
  b.set_font_size(30);
  // The way home is recognised by the action's target, not by the title. It stays enabled while
  // the host is busy, and the mark lets is_home_escape() find the button later without its action.
  const bool home_escape = callback.is_go_to(kit_host::HOME);
  b.set_disabled(busy() && !home_escape);
  if (home_escape) b.set_meta(HOME_ESCAPE, true);
  // A quiet button loses its border but stays white, while a selected one loses the border and is
  // filled sage in all four states.
  const Color border = quiet || selected ? Color::transparent() : Color::from_hex("999f91");
  // "focus" is left out on purpose of this list, so the focus box of the theme, a ring without a
  // centre, still applies.
  for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
    const bool sage = selected || std::string_view(state) == "hover";
    StyleBox box = StyleBox::flat(sage ? SAGE() : Color::white(), border, 2.0f, 22.0f);
    box.content_margin = Margins::symmetric(26, 10);
    b.add_theme_stylebox_override(state, box);
  }
  // The action is captured by value, so it lives as long as the button's handler and not just for
  // this call.
  b.on_pressed = [callback] { callback(); };
  place(parent, b, rect);
  return b;
}

Panel& album_view::panel(Node& parent, const Rect2& rect) {
  auto& p = parent.add<Panel>();
  p.add_theme_stylebox_override("panel", StyleBox::flat(Color::white(), INK(), 2.0f, 20.0f));
  place(parent, p, rect);
  return p;
}

Control& album_view::line(Node& parent, Vec2 a, Vec2 b) {
  auto& rule = parent.add<Control>();
  rule.set_name("Rule");
  rule.set_mouse_filter(MouseFilter::Ignore);
  // Drawing happens in the control's own coordinates, so the smaller x and y become its position
  // and both ends are made relative to it. For a = (300, 40) and b = (100, 40) the origin is (100,
  // 40), the stroke runs from (200, 0) to (0, 0) and the size is (200, 0).
  const Vec2 origin = a.min(b);
  const Vec2 from = a - origin, to = b - origin;
  rule.on_draw = [from, to](Control&, Painter& painter) {
    StrokeStyle stroke;
    stroke.color = Color::from_hex("a5a69f");
    stroke.width = 1.5f;
    painter.draw_line(from, to, stroke);
  };
  rule.set_position(origin);
  // Taking the larger of both differences gives a size without negative parts, in whichever order
  // the ends are passed.
  rule.set_size((b - a).max(a - b));
  return rule;
}

memory_card& album_view::card(Node& parent, const Json& data, const Rect2& rect) {
  // A host supplies its own card scene; without one a plain memory_card is made, so cards can also
  // be built before build() has run.
  std::unique_ptr<memory_card> made = host ? host->CardScene().instantiate() : std::make_unique<memory_card>();
  // The reference is taken before the move: ownership passes to the parent, but the object stays
  // where it is.
  memory_card& c = *made;
  parent.add_child(std::move(made));
  c.set_card_name(vaq::model::get_text(data, "name", "历史卡牌"));
  // Fractions are rounded down, not cut off: 12.9 gives 12 and -0.5 gives -1.
  c.set_face_value(static_cast<std::int64_t>(std::floor(vaq::model::get_number(data, "value", 0))));
  c.set_foil_enabled(vaq::model::get_bool(data, "foil", false));
  c.set_foil_pattern(vaq::model::get_text(data, "foil_pattern", "rainbow"));
  c.set_artwork_source(vaq::model::get_text(data, "artwork", ""));
  c.set_custom_minimum_size(rect.size);
  place(parent, c, rect);
  return c;
}

void album_view::_pager(Node& parent, int page, int pages, float y, std::function<void(int)> change) {
  pager::layout where;
  where.prev = {1120, y, 210, 65};
  where.count = {1360, y, 200, 65};
  where.next = {1590, y, 210, 65};
  where.count_font = 27;
  where.count_centred = true;
  where.compact = false;
  // page_turner is a single member, so each call builds the same pager again and one view drives
  // one pager at a time.
  page_turner.build(*this, parent, where, std::move(change), {});
  page_turner.show(page, pages, !busy());
}

Control& album_view::shade(Node& parent, const Rect2& rect, float alpha) {
  auto& s = parent.add<ColorRect>(Color(0, 0, 0, alpha));
  s.set_name("Shade");
  // Sheets and layers ignore the pointer themselves, so this control is what keeps presses from
  // reaching the page beneath.
  s.set_mouse_filter(MouseFilter::Stop);
  s.set_rect(rect);
  return s;
}

VBoxContainer& album_view::modal(const std::string& title) {
  // The old sheet goes first, because overlay and modal_body can describe only one.
  close_modal();
  auto& sheet = canvas->add<Control>();
  sheet.set_name("AlbumModal");
  sheet.set_mouse_filter(MouseFilter::Ignore);
  sheet.set_rect({{0, 0}, DESIGN});
  overlay = &sheet;
  shade(sheet, {{0, 0}, DESIGN}, 0.18f);
  panel(sheet, {75, 210, 2410, 1140});
  text_at(sheet, title, {115, 230, 2000, 92}, 40);
  auto& close = button(sheet, "关闭", {2200, 230, 235, 88}, kit_action([this] { close_modal(); }));
  close.set_name("CloseAlbumModal");
  // button() disables the control when the host is busy; this puts it back so that a sheet opened
  // then can still be closed.
  close.set_disabled(false);
  auto& scroll = sheet.add<ScrollContainer>();
  scroll.set_name("ModalScroll");
  scroll.set_horizontal_enabled(false);
  scroll.set_rect({120, 350, 2320, 945});
  auto& body = scroll.add<VBoxContainer>();
  body.set_name("ModalBody");
  body.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  body.set_separation(28);
  // Callers fill the returned body; the pointer kept here is valid only until close_modal() and
  // has to be cleared with the sheet.
  modal_body = &body;
  if (host) host->enter_motion(sheet);
  return body;
}

// Does nothing visible when no sheet is open, so it can be called at any time, as modal() does.
void album_view::close_modal() {
  if (Control* open = overlay.get()) {
    // queue_free() removes the sheet later, not during this call, so the close button survives its
    // own press handler. Hiding it first takes it off the screen at once.
    open->hide();
    open->queue_free();
  }
  overlay.reset();
  modal_body = nullptr;
}

Label& album_view::flow_label(Node& parent, const std::string& value, float font) {
  auto& label = parent.add<Label>(value);
  label.set_font_size(font);
  label.set_mouse_filter(MouseFilter::Ignore);
  readable_text::paragraph(label);
  return label;
}

Button& album_view::flow_button(Node& parent, const std::string& title, kit_action callback) {
  auto& b = parent.add<Button>(readable_text::format(title));
  b.set_custom_minimum_size({280, 85});
  b.set_size_flags_horizontal(size_flags::SHRINK_CENTER);
  // Unlike button(), this makes no exception for the way home: any flow button built while the
  // host is busy starts disabled.
  b.set_disabled(busy());
  b.on_pressed = [callback] { callback(); };
  return b;
}

void album_view::show_card(const Json& data) {
  auto& layer = canvas->add<Control>();
  layer.set_name("AlbumCardView");
  layer.set_mouse_filter(MouseFilter::Ignore);
  layer.set_rect({{0, 0}, DESIGN});
  shade(layer, {{0, 0}, DESIGN}, 0.22f);
  panel(layer, {835, 180, 900, 1150});
  card(layer, data, {1040, 320, 450, 800});
  auto& name = text_at(layer, vaq::model::get_text(data, "name", "历史卡牌"), {880, 210, 800, 80}, 36);
  name.set_horizontal_alignment(TextAlign::Center);
  // The handler holds the layer weakly, so a press that arrives after the layer is gone finds null
  // and does nothing.
  Weak<Control> weak(layer);
  auto& back = button(layer, "返回", {1110, 1200, 330, 80}, kit_action([weak] {
                        if (Control* l = weak.get()) l->queue_free();
                      }));
  back.set_disabled(false);
  if (host) host->enter_motion(layer);
}

void album_view::confirm_operation(const std::string& message, std::function<void()> callback) {
  // The host decides when the callback runs; without a host it is dropped and the operation does
  // not happen.
  if (host) host->_confirm(message, std::move(callback));
}

bool album_view::is_home_escape(const Control& control) {
  // An unmarked control gives null here, which counts as false.
  const bool* mark = control.meta_as<bool>(HOME_ESCAPE);
  return mark && *mark;
}

}  // namespace vaq::ui
