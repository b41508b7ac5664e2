/*
 * Builds the view's scaled canvas, picks a home layout by window shape and supplies the pictures,
 * texts and links that layouts are made of. build() stores the host, then runs the landscape or
 * the narrow build for a shell host, or leaves a bare canvas for another host. From then on the
 * canvas's process callback drives frame_step, which advances the shared clock, copies the host's
 * feedback into the status labels and runs the home page's frame work. _fit either rescales the
 * canvas or, when the layout no longer suits the window, asks the host for a new render.
 */
#include "ui/kit/home_view.h"
#include "ui/kit/text_fit.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/image/image_codec.h"
#include "model/resource_root.h"
#include "ui/kit/card_art.h"
#include "ui/kit/mobile_safe_area.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"

namespace vaq::ui {

using namespace vaq::engine;

namespace {

TextureRef texture_of(const Image& image) {
  return Texture::from_pixels(RgbaPixels(image.width(), image.height(), image.data()));
}

// A file that cannot be opened gives the same empty string as an empty file; doodle_texture treats
// both as "no picture".
std::string read_whole(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace

// The height is taken as at least 1, so a window not yet given a height does not divide by zero.
bool is_wide_window(Vec2 size) { return size.x / std::max(size.y, 1.0f) >= WIDE_RATIO; }

// Textures are kept per icon and pixel size, because an SVG is drawn anew for each size.
TextureRef doodle_texture(const std::string& icon, int width, int height) {
  static std::map<std::tuple<std::string, int, int>, TextureRef> cache;
  const auto key = std::make_tuple(icon, width, height);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const std::string path = vaq::model::resource_path(
      vaq::model::packaged_resource_root(),
      std::string(home_view::SOURCE) + "doodle icons/SVG/interface/" + icon + ".svg");
  TextureRef texture;
  const std::string svg = read_whole(path);
  if (!svg.empty() && width > 0 && height > 0) {
    auto image = ImageCodec::render_svg(svg, width, height);
    if (image.ok()) texture = texture_of(image.value);
  }
  // Failures are stored too, as an empty texture, so a missing or unreadable icon is not read from
  // disk again at each request.
  cache.emplace(key, texture);
  return texture;
}

TextureRef presentation_picture(const std::string& file) {
  return packaged_picture(std::string(home_view::SOURCE) + file);
}

home_view::home_view() { set_name("home_view"); }

void home_view::make_canvas(Vec2 logical_size) {
  // Two layers: a white backdrop filling the whole view, then the canvas that gets scaled.
  // Whatever the canvas leaves uncovered at the edges therefore stays white.
  set_anchors_preset(AnchorPreset::FullRect);
  auto& backdrop = add<ColorRect>(Color::white());
  backdrop.set_name("Backdrop");
  backdrop.set_anchors_preset(AnchorPreset::FullRect);
  backdrop.set_mouse_filter(MouseFilter::Ignore);
  auto& c = add<Control>();
  c.set_name("Canvas");
  c.set_mouse_filter(MouseFilter::Ignore);
  c.set_size(logical_size);
  canvas = &c;
  set_process_callback([this](double dt) { frame_step(dt); });
}

void home_view::build(kit_host& owner_host) {
  // Must come first, since both home builds and _home_safe_rect use the host.
  host = &owner_host;
  if (auto* shell_side = dynamic_cast<shell_host*>(&owner_host)) {
    m_shell = &shell_side->shell();
    if (is_wide_window(size())) _build_landscape_home();
    else _build_legacy_home();
    return;
  }
  make_canvas(DESIGN);
  connect_fit();
  _fit();
}

void home_view::connect_fit() {
  // Connects once at most; a second connection would run _fit twice for each resize.
  if (m_fit_connected) return;
  m_fit_connected = true;
  resized.connect([this] { _fit(); });
}

// The whole view unless the display is read and reports a safe area with some size. That area is
// converted from screen to view coordinates and cut to the view, so it cannot reach outside.
Rect2 home_view::_home_safe_rect() const {
  const Rect2 whole({0, 0}, size());
  if (!host || !mobile_safe_area::reads_display(*this)) return whole;
  const DisplayMetrics metrics = host->display();
  if (!metrics.safe_area.has_area()) return whole;
  return whole.intersection(mobile_safe_area::from_screen(*this, metrics.safe_area, metrics.screen_transform));
}

void home_view::_fit() {
  if (!canvas) return;
  if (responsive_home) {
    // The landscape home is laid out for one safe rectangle; any change builds it anew.
    if (home_safe != _home_safe_rect()) request_home_render();
    return;
  }
  // A narrow home that has become wide is rebuilt; other canvases without a landscape layout are
  // just scaled.
  if (legacy_home_only && is_wide_window(size())) {
    request_home_render();
    return;
  }
  const Rect2 safe = _home_safe_rect();
  // The smaller ratio keeps the whole design visible. For a 2560 by 1440 design in a 1280 by 960
  // area it is min(0.5, 0.667) = 0.5, and centring leaves 120 units free above and below.
  const float factor = std::min(safe.size.x / DESIGN.x, safe.size.y / DESIGN.y);
  canvas->set_size(DESIGN);
  canvas->set_scale({factor, factor});
  canvas->set_position(safe.center() - DESIGN * factor * 0.5f);
}

void home_view::set_status(Label* label) {
  m_status = label;
  if (label) status_style::apply(*label);
}

void home_view::repeat_status(Label* label) { m_repeat = label; }

std::string home_view::footer_text() const { return host ? host->feedback() : std::string(); }

void home_view::frame_step(double seconds) {
  // Checked on each frame in landscape, so a safe area that changes without a resize is noticed as
  // well.
  if (responsive_home) _fit();
  // Advanced before home_frame, because move_tiles reads it for its wave.
  elapsed += seconds;
  Label* footer = m_status.get();
  Label* repeat = m_repeat.get();
  // Either label may be absent; the text is fetched once for both and set only where it differs.
  if ((footer || repeat) && host) {
    const std::string text = footer_text();
    for (Label* line : {footer, repeat})
      if (line && line->text() != text) line->set_text(text);
  }
  if (footer && pins_footer) status_style::fit_footer(*footer, *this);
  if (responsive_home || legacy_home_only) home_frame(seconds);
}

TextureRect& home_view::_doodle(Node& parent, const std::string& icon, const Rect2& bounds) {
  // Rendered at twice the logical size so a scaled-up canvas stays sharp.
  const int w = std::max(1, static_cast<int>(bounds.size.x * 2.0f));
  const int h = std::max(1, static_cast<int>(bounds.size.y * 2.0f));
  auto& picture = parent.add<TextureRect>();
  picture.set_texture(doodle_texture(icon, w, h));
  picture.set_ignore_texture_size(true);
  picture.set_stretch_mode(StretchMode::KeepAspectCentered);
  picture.set_mouse_filter(MouseFilter::Ignore);
  picture.set_rect(bounds);
  return picture;
}

// source_rect is in the picture's coordinates and target in the parent's. The cut is stretched to
// fill the target; callers that need the proportions kept change the stretch mode afterwards.
TextureRect& home_view::_picture(Node& parent, const std::string& file, const Rect2& source_rect, const Rect2& target) {
  auto& picture = parent.add<TextureRect>();
  picture.set_texture(presentation_picture(file));
  picture.set_region(source_rect);
  picture.set_ignore_texture_size(true);
  picture.set_stretch_mode(StretchMode::Scale);
  picture.set_mouse_filter(MouseFilter::Ignore);
  picture.set_rect(target);
  return picture;
}

StyleBox home_view::_style(Color background, Color border, float radius) {
  StyleBox box = StyleBox::flat(background, border, 2.0f, radius);
  // A fully transparent background leaves only the border, as the tiles' focus ring needs.
  box.draw_center = background.a > 0.0f;
  return box;
}

Label& home_view::_text(const std::string& value, const Rect2& bounds, float font_size, Color color) {
  auto& label = canvas->add<Label>(value);
  label.set_font_size(font_size);
  label.set_font_color(color);
  label.set_vertical_alignment(VAlign::Center);
  label.set_mouse_filter(MouseFilter::Ignore);
  label.set_rect(bounds);
  return label;
}

// Texts and links are added to the canvas itself, so their bounds are canvas units even when they
// visually sit on another control.
Button& home_view::_link(const std::string& value, const Rect2& bounds, kit_action action) {
  auto& link = canvas->add<Button>(value);
  link.set_font_size(23);
  link.set_cursor_shape(CursorShape::PointingHand);
  // No state draws a box, which leaves bare text. Callers wanting a visible button, such as the
  // round avatar, override states after this.
  for (const char* state : {"normal", "hover", "pressed", "disabled"}) link.add_theme_stylebox_override(state, StyleBox::none());
  for (const char* color : {"font_color", "font_hover_color", "font_pressed_color", "font_disabled_color", "font_focus_color"})
    link.add_theme_color_override(color, INK());
  link.add_theme_stylebox_override("focus", [] {
    StyleBox ring = StyleBox::flat(Color::transparent(), Color::from_hex("a59a78"), 2.0f, 8.0f);
    ring.draw_center = false;
    return ring;
  }());
  // While the host is busy only a link back to the home page can be pressed.
  link.set_disabled(busy() && !action.is_go_to(kit_host::HOME));
  link.on_pressed = [action] {
    if (action.valid()) action();
  };
  link.set_rect(bounds);
  return link;
}

void home_view::_currency(const Rect2& bounds, std::int64_t amount, const std::string& label, kit_action action) {
  auto& link = _link("", bounds, std::move(action));
  link.set_tooltip_text(label);
  // The label chooses the frame picture and the node name: a text starting with 车票 gives the
  // ticket frame, anything else the fragment one.
  const bool tickets = label.starts_with("车票");
  if (tickets) {
    _picture(link, "车票数量框.png", {1920, 56, 430, 91}, {{0, 0}, bounds.size});
  } else {
    _picture(link, "记忆碎片（货币）数量框.png", {1440, 62, 430, 88}, {{0, 0}, bounds.size});
  }
  auto& value = _text(std::to_string(amount), {bounds.position + Vec2(105, 9), {285, 64}}, 32);
  value.set_name(tickets ? "StationTickets" : "MemoryFragments");
  value.set_horizontal_alignment(TextAlign::Center);
  value.set_overrun(TextOverrun::Ellipsis);
  value.set_clip_text(true);
  // Given again because the label may have grown to its text before clipping was switched on.
  value.set_size({285, 64});
  _text(label, {bounds.position + Vec2(100, 87), {330, 32}}, 18, Color::from_hex("85877e"));
}

void home_view::_home_counter(const Rect2& bounds, std::int64_t amount, bool ticket, kit_action action) {
  auto& link = _link("", bounds, std::move(action));
  link.set_name(ticket ? "HomeTicketCounter" : "HomeCoinCounter");
  const Rect2 region = ticket ? Rect2(1920, 56, 430, 91) : Rect2(1440, 62, 430, 88);
  // The frame keeps the proportions of its cut: a ticket counter 330 wide gets 330 * 91 / 430,
  // about 69.8 units, and one 150 wide about 31.7. Both leave the caption at 76 clear.
  const float frame_h = bounds.size.x * region.size.y / region.size.x;
  _picture(link, ticket ? "车票数量框.png" : "记忆碎片（货币）数量框.png", region, {0, 0, bounds.size.x, frame_h});
  auto& value = _text(std::to_string(amount),
                      {bounds.position + Vec2(0.24f * bounds.size.x, 0), {0.67f * bounds.size.x, frame_h}}, 34);
  value.set_name(ticket ? "StationTickets" : "MemoryFragments");
  value.set_horizontal_alignment(TextAlign::Center);
  // Font 34 is taller than the narrowest pill (150 units wide) and long amounts are wider: the
  // amount shrinks to fit, then ends in "…".
  text_fit::fit(value, {bounds.position + Vec2(0.24f * bounds.size.x, 0), {0.67f * bounds.size.x, frame_h}}, 34, 20);
  auto& caption = _text(ticket ? "车票" : "记忆碎片", {bounds.position + Vec2(0, 76), {bounds.size.x, 44}}, 30,
                        Color::from_hex("686b61"));
  caption.set_horizontal_alignment(TextAlign::Center);
}

Label& home_view::empty_flow(Control& parent, const std::string& value) {
  auto& label = parent.add<Label>(value);
  label.set_wrap(TextWrap::Smart);
  label.set_font_size(30);
  label.set_font_color(Color::from_hex("858b7b"));
  label.set_horizontal_alignment(TextAlign::Center);
  label.set_vertical_alignment(VAlign::Center);
  label.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  label.set_mouse_filter(MouseFilter::Ignore);
  label.set_custom_minimum_size({std::max(300.0f, parent.size().x), 260.0f});
  // The label can go before its parent, so the handler holds it weakly. The parent is a plain
  // pointer because its own signal makes the call.
  Weak<Label> weak(label);
  Control* owner = &parent;
  parent.resized.connect([weak, owner] {
    if (Label* l = weak.get()) l->set_custom_minimum_size({std::max(300.0f, owner->size().x), 260.0f});
  });
  return label;
}

}  // namespace vaq::ui
