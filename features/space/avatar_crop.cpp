/*
 * Shows a picture through a crop-preview effect and turns drags, pinches and slider moves into
 * changes of one picture_crop. Every change ends in refresh, which hands the effect the crop
 * rectangle as fractions of the source, so the texture is uploaded only in setup. Before setup
 * there is no crop, and the input, zoom, pan and drawing methods return without doing anything.
 * The slider and the control find each other through signals and weak references.
 */
#include "features/space/avatar_crop.h"

#include <algorithm>
#include <array>
#include <variant>

#include "engine/render/painter.h"
#include "engine/render/rgba_pixels.h"

namespace vaq::features {

using namespace vaq::engine;

namespace {

// The preview never needs more texels than a screen shows; a 32-megapixel photo would not fit a
// texture on many phones.
constexpr int PREVIEW_SIDE = 2048;

// Shrinks by one factor for both sides, so the proportions stay: 4096 x 3072 becomes 2048 x 1536.
// The floor of 1 is for very thin pictures: 8192 x 3 would otherwise truncate to a height of 0.
Image preview_of(const Image& source) {
  const int longest = std::max(source.width(), source.height());
  if (longest <= PREVIEW_SIDE) return source;
  const double s = static_cast<double>(PREVIEW_SIDE) / longest;
  return ImageOps::resize_lanczos3(source, std::max(1, static_cast<int>(source.width() * s)),
                                   std::max(1, static_cast<int>(source.height() * s)));
}

}  // namespace

avatar_crop::avatar_crop() {
  set_name("AvatarCrop");
  // The drag belongs to the picture, never to a scroll area around it.
  set_mouse_filter(MouseFilter::Stop);
  set_cursor_shape(CursorShape::Move);
  m_effect = Effect::make(effects::CROP_PREVIEW);
}

void avatar_crop::setup(Image picture, int out_width, int out_height) {
  // Only the texture is reduced; the crop keeps the full picture. The preview has to be made
  // before the picture is moved away below.
  const Image shown = preview_of(picture);
  m_texture = Texture::from_pixels(RgbaPixels(shown.width(), shown.height(), shown.data()));
  m_crop.emplace(std::move(picture), out_width, out_height);
  set_custom_minimum_size(out_width == out_height ? Vec2(280, 280) : Vec2(360, 120));
  refresh();
}

PixelRect avatar_crop::crop_rect() const { return m_crop ? m_crop->crop_rect() : PixelRect{}; }

// Emits the zoom the crop holds after the change, not the value asked for, so listeners follow the
// crop.
void avatar_crop::set_zoom(double value) {
  if (!m_crop) return;
  m_crop->set_zoom(value);
  refresh();
  zoom_changed.emit(m_crop->zoom());
}

// Emits no zoom_changed, so whoever resets must also put the slider back, as crop_zoom::reset
// does.
void avatar_crop::reset_crop() {
  if (!m_crop) return;
  m_crop->reset();
  refresh();
}

void avatar_crop::pan(Vec2 relative) {
  if (!m_crop) return;
  m_crop->pan(relative.x, relative.y, size().x);
  refresh();
}

Image avatar_crop::cropped_image() const { return m_crop ? m_crop->cropped_image() : Image(); }

// Needs a crop, which its callers check or have just made. Fractions fit the source and the
// smaller preview alike: x 500 in a source 2000 wide gives 0.25 on either.
void avatar_crop::refresh() {
  const PixelRect r = m_crop->crop_rect();
  const float w = static_cast<float>(m_crop->source().width()), h = static_cast<float>(m_crop->source().height());
  m_effect->set_param("crop_origin", Vec2(r.x / w, r.y / h));
  m_effect->set_param("crop_size", Vec2(r.width / w, r.height / h));
  m_effect->set_param("round", round() ? 1 : 0);
}

void avatar_crop::draw(Painter& painter) {
  if (!m_crop || !m_texture) return;
  const Vec2 area = size();
  {
    // The scope closes before the outline, which is drawn without the crop effect.
    Painter::Scope scope(painter);
    painter.set_effect(m_effect);
    painter.draw_texture(m_texture, {{0, 0}, area}, std::nullopt, draw_tint());
  }
  const Color outline = Color::from_hex("aebaa9") * draw_tint();
  if (round()) {
    // The line is 2 wide, so its middle lies 1 inside the edge: a 280 square gives a radius of
    // 139.
    const float radius = std::min(area.x, area.y) / 2 - 1;
    painter.draw_circle(area * 0.5f, radius, Color::transparent(), 2, outline);
  } else {
    const std::array<Vec2, 4> frame{Vec2(1, 1), Vec2(area.x - 1, 1), Vec2(area.x - 1, area.y - 1), Vec2(1, area.y - 1)};
    painter.draw_polyline(frame, StrokeStyle{outline, 2}, true);
  }
}

void avatar_crop::on_gui_input(GuiEvent& event) {
  if (!m_crop) return;
  if (const auto* b = std::get_if<MouseButtonEvent>(&event.event)) {
    // Other buttons stay unaccepted and do not end a drag; a left release does, as does
    // cancel_press.
    if (b->button != MouseButton::Left) return;
    m_dragging = b->pressed;
    event.accepted = true;
  } else if (const auto* m = std::get_if<MouseMotionEvent>(&event.event)) {
    if (!m_dragging) return;
    pan(m->relative);
    event.accepted = true;
  } else if (const auto* p = std::get_if<PinchEvent>(&event.event)) {
    // Two fingers zoom only; the slider follows through zoom_changed.
    set_zoom(zoom() * p->factor);
    event.accepted = true;
  }
}

crop_zoom add_crop_zoom(vaq::engine::Node& parent, avatar_crop& framing) {
  using vaq::engine::Slider;
  auto& zoom = parent.add<Slider>();
  zoom.set_name("ProfileCropZoom");
  zoom.set_range(1, 4);
  zoom.set_step(0.01);
  zoom.set_value(1, false);
  zoom.set_tooltip_text("缩放裁剪范围");
  crop_zoom out{&zoom, vaq::engine::Weak<Slider>(zoom), vaq::engine::Weak<avatar_crop>(framing)};
  zoom.value_changed.connect([framed = out.framed](double value) {
    // Ends the round trip: a zoom the crop already has is not set again.
    if (avatar_crop* f = framed.get(); f && f->zoom() != value) f->set_zoom(value);
  });
  framing.zoom_changed.connect([slider = out.weak_slider](double value) {
    if (Slider* s = slider.get()) s->set_value(value, false);
  });
  return out;
}

// Changes only the slider; the crop follows through value_changed. The clamp repeats the slider's
// range of 1 to 4, so 3.9 plus 0.25 gives 4.
void crop_zoom::nudge(double by) const {
  if (vaq::engine::Slider* s = weak_slider.get()) s->set_value(std::clamp(s->value() + by, 1.0, 4.0));
}

void crop_zoom::reset() const {
  if (vaq::engine::Slider* s = weak_slider.get()) s->set_value(1, false);
  if (avatar_crop* f = framed.get()) f->reset_crop();
}

}  // namespace vaq::features
