/*
 * Builds a page's frame as a scroll container holding an extent that holds the canvas, and opens
 * sheets above it. setup() creates these controls, fixes the window family in narrow and connects
 * resizing to _fit(), which scales the canvas to the window's width and gives the extent the
 * scaled size. Each way of opening a sheet closes the previous one first and ends in open_sheet(),
 * which records the new one in overlay and modal_body. header() dereferences the canvas, so
 * setup() has to run before it.
 */
#include "ui/kit/social_paper.h"

#include <algorithm>

#include "engine/gui/text_edit.h"
#include "ui/kit/profile_image.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::ui {

using namespace vaq::engine;

social_paper::social_paper() { set_name("social_paper"); }

void social_paper::setup(kit_host& h) {
  // The frames place their content on the canvas; the album content area is not used.
  if (right) {
    // The node is only queued for deletion, so the pointer is cleared at once to keep later code
    // from reaching it.
    right->queue_free();
    right = nullptr;
  }
  host = &h;
  set_anchors_preset(AnchorPreset::FullRect);
  narrow = !is_wide_window(size());
  // A narrow window resets the width to 900; in a wide one the value is left for the derived frame
  // to choose.
  if (narrow) logical_width = 900.0f;

  auto& backdrop = add<ColorRect>(Color::white());
  backdrop.set_name("Backdrop");
  backdrop.set_anchors_preset(AnchorPreset::FullRect);
  backdrop.set_mouse_filter(MouseFilter::Ignore);

  auto& scroll = add<ScrollContainer>();
  scroll.set_name("PageScroll");
  scroll.set_horizontal_enabled(false);
  scroll.set_anchors_preset(AnchorPreset::FullRect);
  page_scroll = &scroll;
  auto& ext = scroll.add<Control>();
  ext.set_name("Extent");
  ext.set_mouse_filter(MouseFilter::Ignore);
  extent = &ext;
  auto& c = ext.add<Control>();
  c.set_name("Canvas");
  c.set_mouse_filter(MouseFilter::Ignore);
  canvas = &c;
  size_canvas();

  _paper_theme();
  if (const ThemeRef& theme = this->theme()) {
    theme->set_color("TextEdit", "font_color", INK());
    theme->set_color("TextEdit", "font_placeholder_color", MUTED());
    StyleBox box = StyleBox::flat(Color::white(), Color::transparent(), 2.0f, 12.0f);
    for (const char* state : {"normal", "focus", "read_only"}) theme->set_stylebox("TextEdit", state, box);
  }
  set_process_callback([this](double dt) { frame_step(dt); });
  // A repeated setup() on the same view must not connect again, or _fit() would run several times
  // per resize. _fit() is virtual, so this one connection also serves the landscape frames.
  if (!m_fit_connected) {
    m_fit_connected = true;
    resized.connect([this] { _fit(); });
  }
}

void social_paper::size_canvas() {
  if (canvas) canvas->set_size({logical_width, logical_height});
}

void social_paper::request_render() {
  // The lambda copies the host pointer and does not capture the frame, so the deferred call does
  // not depend on the frame's members.
  kit_host* h = host;
  if (h) call_deferred([h] { h->_render(); });
}

void social_paper::_fit() {
  if (!canvas || !extent) return;
  const Vec2 view = size();
  // The two flags have opposite meanings, so equal values signal a mismatch: a narrow frame in a
  // wide window, or a wide frame in a narrow one.
  if (narrow == is_wide_window(view)) {
    request_render();
    return;
  }
  // A window 1080 pixels wide gives 1080 / 900 = 1.2, and a canvas of 1440 units then needs an
  // extent of 1728 pixels.
  const float scale = view.x / logical_width;
  canvas->set_scale({scale, scale});
  canvas->set_position({0, 0});
  extent->set_custom_minimum_size({view.x, logical_height * scale});
  size_canvas();
}

Control& social_paper::avatar(Node& parent, const std::string& url, const Rect2& rect) {
  auto& ring = parent.add<Panel>();
  ring.set_name("Avatar");
  // A corner radius of half the width makes a circle only when the rectangle is square.
  StyleBox box = StyleBox::flat(Color::white(), INK(), 2.0f, rect.size.x * 0.5f);
  ring.add_theme_stylebox_override("panel", box);
  ring.set_mouse_filter(MouseFilter::Ignore);
  place(parent, ring, rect);
  auto& picture = ring.add<profile_image>();
  picture.set_ignore_texture_size(true);
  picture.set_stretch_mode(StretchMode::KeepAspectCovered);
  picture.set_texture(profile_image::default_avatar());
  picture.set_mouse_filter(MouseFilter::Ignore);
  // The inset of 4 units on each side keeps the picture clear of the 2-unit ring.
  picture.set_rect({{4, 4}, rect.size - Vec2(8, 8)});
  picture.make_round();
  if (!url.empty()) picture.show_url(url);
  return ring;
}

void social_paper::header(const std::string& title, const std::string& subtitle) {
  // Without a host the button still appears but carries an empty action.
  auto& home = button(*canvas, "", {65, 55, 105, 105}, host ? kit_action::go_to(*host, kit_host::HOME) : kit_action(),
                      false, true);
  home.set_name("HeaderHome");
  _doodle(home, "home", {8, 8, 88, 88});
  text_at(*canvas, title, {215, 50, 630, 80}, 55).set_name("HeaderTitle");
  text_at(*canvas, subtitle, {217, 136, 630, 55}, 27, MUTED()).set_name("HeaderSubtitle");
}

Control& social_paper::sheet_layer(const std::string& name, Vec2 origin, float scale) {
  close_modal();
  auto& layer = add<Control>();
  layer.set_name(name);
  layer.set_mouse_filter(MouseFilter::Ignore);
  layer.set_position(origin);
  layer.set_scale({scale, scale});
  // The size is divided by the scale so that the scaled layer covers the view exactly: 1080 pixels
  // at 1.2 become 900 units.
  layer.set_size(size() / std::max(scale, 0.001f));
  return layer;
}

VBoxContainer& social_paper::open_safe_sheet(const std::string& holder_name, const Rect2& safe,
                                             const sheet_layout& layout, const std::string& title) {
  close_modal();
  const float scale = safe.size.y / 900.0f;
  auto& holder = add<Control>();
  holder.set_name(holder_name);
  holder.set_mouse_filter(MouseFilter::Ignore);
  holder.set_rect({{0, 0}, size()});
  shade(holder, {{0, 0}, size()}, 0.18f);
  auto& layer = holder.add<Control>();
  layer.set_name("SheetContent");
  layer.set_mouse_filter(MouseFilter::Ignore);
  layer.set_position(safe.position);
  layer.set_scale({scale, scale});
  layer.set_size({logical_width, 900});
  auto& body = open_sheet(layer, layout, title, true, false);
  // open_sheet() has just set overlay to the inner layer. It is replaced by the holder so that
  // closing the sheet removes the shade too.
  overlay = &holder;
  return body;
}

VBoxContainer& social_paper::open_sheet(Control& layer, const sheet_layout& layout, const std::string& title,
                                        bool touch, bool fade_in) {
  overlay = &layer;
  panel(layer, layout.panel).set_name("SheetPanel");
  text_at(layer, title, layout.title, layout.title_font).set_name("SheetTitle");
  auto& close = button(layer, "关闭", layout.close, kit_action([this] { close_modal(); }));
  close.set_name("CloseModal");
  close.set_font_size(layout.close_font);
  // Closing has to work while the host is busy, when buttons can be created disabled.
  close.set_disabled(false);
  auto& scroll = layer.add<ScrollContainer>();
  scroll.set_name("ModalScroll");
  scroll.set_horizontal_enabled(false);
  scroll.set_rect(layout.scroll);
  auto& body = scroll.add<VBoxContainer>();
  body.set_name("ModalBody");
  body.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  body.set_separation(layout.gap);
  modal_body = &body;
  if (touch) touch_scroll::queue_configure(scroll);
  if (fade_in && host) host->enter_motion(layer);
  return body;
}

VBoxContainer& social_paper::portrait_sheet(const std::string& title, bool touch) {
  const Vec2 view = size();
  const float scale = std::max(view.x, 1.0f) / 900.0f;
  // The view's height in units of the 900-wide layout: 1080 x 1920 pixels give 1600. The panel
  // then ends at 1565 and the scroll area at 1525, so 40 units stay free below the content.
  const float h = view.y * 900.0f / std::max(view.x, 1.0f);
  auto& layer = sheet_layer("PaperModal", {0, 0}, scale);
  sheet_layout layout;
  layout.shade = {0, 0, 900, h};
  layout.panel = {20, 35, 860, h - 70};
  layout.title = {50, 60, 600, 100};
  layout.close = {690, 65, 150, 90};
  layout.scroll = {50, 185, 800, h - 260};
  // The shade is added before the sheet's parts so that it lies under them.
  shade(layer, layout.shade, 0.18f);
  return open_sheet(layer, layout, title, touch, true);
}

VBoxContainer& social_paper::modal(const std::string& title) { return portrait_sheet(title, portrait_sheet_touch()); }

void social_paper::show_card(const Json& data) {
  // The card is shown as a sheet through modal(), so here it replaces a sheet that is already
  // open.
  auto& body = modal(vaq::model::get_text(data, "name", "卡牌"));
  auto& cell = body.add<Control>();
  cell.set_name("CardCell");
  cell.set_mouse_filter(MouseFilter::Ignore);
  // The card is placed by a fixed rectangle, so the cell reserves its room in the column: the card
  // ends at 30 + 800 = 830, within the 900 units.
  cell.set_custom_minimum_size({740, 900});
  card(cell, data, {150, 30, 450, 800});
}

}  // namespace vaq::ui
