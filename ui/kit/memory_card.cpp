/*
 * Shows one card as a pressable face. The face is built once at a fixed size in a sub-viewport
 * that is not displayed itself; a texture on the card shows its image scaled, so the foil effect
 * works on the finished picture. The setters for the face's content store their value and, once
 * the card has entered the tree, run refresh, which copies the stored state to the parts. Remote
 * artwork arrives later through the context's card_art signal. Pointer and key presses both end in
 * activate, which emits pressed.
 */
#include "ui/kit/memory_card.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_root.h"
#include "engine/gui/style_box.h"
#include "model/foil_patterns.h"
#include "shell/game_audio.h"
#include "ui/kit/card_art.h"
#include "ui/kit/card_context.h"

namespace vaq::ui {

using namespace vaq::engine;

namespace {

const Color INK = Color::from_hex("30312f");
const Color MUTED = Color::from_hex("85887f");

// One context shared by the cards built without their own, so m_context is never null.
card_context& fallback_context() {
  static card_context context;
  return context;
}

// A face part placed by fractions of the face.
template <typename T>
T& face_part(Control& face, const char* name, float l, float t, float r, float b) {
  auto& part = face.add<T>();
  part.set_name(name);
  part.set_anchors(l, t, r, b);
  part.set_offsets(0, 0, 0, 0);
  // The parts ignore the mouse so that presses are handled by the card itself.
  part.set_mouse_filter(MouseFilter::Ignore);
  return part;
}

Label& face_label(Control& face, const char* name, float t, float b, float size, TextAlign align) {
  auto& label = face_part<Label>(face, name, 0.08f, t, 0.92f, b);
  label.set_font_size(size);
  label.set_font_color(INK);
  label.set_horizontal_alignment(align);
  label.set_vertical_alignment(VAlign::Center);
  label.set_overrun(TextOverrun::Ellipsis);
  label.set_clip_text(true);
  return label;
}

}  // namespace

memory_card::memory_card(card_context* context) : m_context(context ? context : &fallback_context()) {
  // The sound player clicks on the card's own press.
  set_meta(vaq::shell::game_audio::PRESSED_SIGNAL_META, &pressed);
  set_focus_mode(FocusMode::All);
  set_mouse_filter(MouseFilter::Stop);
  build_face();
}

memory_card::~memory_card() {
  // The connected callback captures this card, so it must be cut before the card goes. The weak
  // reference is null when the card never subscribed or the art store is already gone.
  if (card_art* art = m_art.get()) art->loaded.disconnect(m_art_connection);
}

void memory_card::build_face() {
  auto& surface = add<TextureRect>();
  surface.set_name("Surface");
  surface.set_mouse_filter(MouseFilter::Ignore);
  surface.set_stretch_mode(StretchMode::Scale);
  surface.set_ignore_texture_size(true);
  m_surface = &surface;

  auto& viewport = add<SubViewport>();
  viewport.set_name("CardViewport");
  viewport.set_display(false);
  viewport.set_mouse_filter(MouseFilter::Ignore);
  m_viewport = &viewport;
  surface.set_viewport_source(&viewport);

  auto& face = viewport.add<Panel>();
  face.set_name("CardFace");
  face.set_anchors_preset(AnchorPreset::FullRect);
  face.set_mouse_filter(MouseFilter::Ignore);
  face.add_theme_stylebox_override("panel", StyleBox::flat(Color::from_hex("fbfaf6"), Color::from_hex("a3a899"), 4, 26));
  build_picture(face);
  m_name = &face_label(face, "CardName", 0.72f, 0.84f, 40, TextAlign::Center);
  m_value = &face_label(face, "FaceValue", 0.85f, 0.95f, 32, TextAlign::Right);
  m_value->set_font_color(MUTED);
  build_marks(face);
}

void memory_card::build_picture(Control& face) {
  auto& frame = face_part<Panel>(face, "ArtFrame", 0.07f, 0.05f, 0.93f, 0.70f);
  frame.add_theme_stylebox_override("panel", StyleBox::flat(Color::from_hex("eef0e8"), Color::transparent(), 0, 16));
  auto& placeholder = face_part<Label>(face, "Placeholder", 0.07f, 0.05f, 0.93f, 0.70f);
  placeholder.set_text("记忆");
  placeholder.set_font_size(54);
  placeholder.set_font_color(Color::from_hex("b9bdb0"));
  placeholder.set_horizontal_alignment(TextAlign::Center);
  placeholder.set_vertical_alignment(VAlign::Center);
  m_placeholder = &placeholder;
  auto& art = face_part<TextureRect>(face, "Artwork", 0.07f, 0.05f, 0.93f, 0.70f);
  art.set_stretch_mode(StretchMode::KeepAspectCovered);
  art.set_ignore_texture_size(true);
  m_art_view = &art;
}

void memory_card::build_marks(Control& face) {
  auto& badge = face_part<Panel>(face, "FoilBadge", 0.06f, 0.86f, 0.40f, 0.95f);
  badge.add_theme_stylebox_override("panel", StyleBox::flat(Color::from_hex("899a77"), Color::transparent(), 0, 14));
  auto& badge_text = badge.add<Label>("镭射");
  badge_text.set_anchors_preset(AnchorPreset::FullRect);
  badge_text.set_mouse_filter(MouseFilter::Ignore);
  badge_text.set_font_size(26);
  badge_text.set_font_color(Color::white());
  badge_text.set_horizontal_alignment(TextAlign::Center);
  badge_text.set_vertical_alignment(VAlign::Center);
  badge.hide();
  m_badge = &badge;

  auto& selection = face_part<Panel>(face, "Selection", 0.0f, 0.0f, 1.0f, 1.0f);
  StyleBox mark = StyleBox::flat(Color::transparent(), Color::from_hex("6f8a5b"), 10, 26);
  mark.draw_center = false;
  selection.add_theme_stylebox_override("panel", mark);
  selection.hide();
  m_selection = &selection;
}

// Asks for no space of its own: the size comes from outside, and layout_children fits the face
// into it.
Vec2 memory_card::minimum_size() const { return {}; }

void memory_card::layout_children() {
  // The face keeps 9 wide to 16 high, as large as fits, centred.
  const Vec2 area = size();
  float w = area.x, h = area.x * 16.0f / 9.0f;
  // Full width is tried first. In a 300 × 400 area that needs a height of 533, so the height
  // becomes 400 and the width 225, leaving 37.5 on both sides.
  if (h > area.y) {
    h = area.y;
    w = area.y * 9.0f / 16.0f;
  }
  const Rect2 face((area.x - w) * 0.5f, (area.y - h) * 0.5f, w, h);
  m_surface->set_rect(face);
  m_viewport->set_position(face.position);
  // The viewport keeps its fixed size whatever the card's size, so the font sizes and borders of
  // the face scale with the picture.
  m_viewport->set_size({FACE_WIDTH, FACE_HEIGHT});
}

void memory_card::set_card_name(std::string_view name) {
  m_card_name = vaq::model::foil_patterns::plain_name(name);
  if (m_entered) refresh();
}

void memory_card::set_face_value(std::int64_t value) {
  m_face_value = value;
  if (m_entered) refresh();
}

void memory_card::set_artwork(TextureRef picture) {
  m_artwork = std::move(picture);
  if (m_entered) refresh();
}

void memory_card::set_foil_enabled(bool on) {
  m_foil_enabled = on;
  if (m_entered) refresh();
}

void memory_card::set_foil_pattern(std::string pattern) {
  m_foil_pattern = std::move(pattern);
  if (m_entered) refresh();
}

void memory_card::set_selected(bool on) {
  m_selected = on;
  if (m_entered) refresh();
}

// refresh sets this back to the foil flag, so a caller who wants the updates off must switch them
// off after the other setters.
void memory_card::set_foil_updates(bool on) {
  m_updates = on;
  set_process_callback(on ? std::function<void(double)>([this](double dt) { foil_step(dt); }) : nullptr);
}

void memory_card::on_enter_tree() {
  Container::on_enter_tree();
  if (m_entered) return;
  // The flag comes first because set_artwork_source below only stores the path while it is false.
  // The effect is made before refresh, which attaches it. Entering the tree again skips all this.
  m_entered = true;
  m_foil_material = Effect::make(effects::CARD_FOIL);
  m_foil_material->set_param("tilt", Vec2());
  m_foil_material->set_param("card_size", m_surface->size());
  refresh();
  set_artwork_source(m_artwork_source);
}

void memory_card::refresh() {
  // Without the suffix find returns npos and the whole name is shown. The tooltip keeps the full
  // name.
  const std::string shown = m_card_name.substr(0, m_card_name.find(" · 镭射"));
  m_name->set_text(shown);
  m_value->set_text(std::to_string(m_face_value));
  m_art_view->set_texture(m_artwork);
  m_placeholder->set_visible(!m_artwork);
  m_badge->set_visible(m_foil_enabled);
  if (m_foil_material) {
    m_foil_material->set_param("pattern_kind", m_context->foils().shader_of(m_foil_pattern));
    m_surface->set_effect(m_foil_enabled ? m_foil_material : nullptr);
  }
  m_selection->set_visible(m_selected);
  m_viewport->request_refresh();
  set_foil_updates(m_foil_enabled);
  set_tooltip_text(m_card_name + " · 面额 " + std::to_string(m_face_value));
}

void memory_card::set_artwork_source(const std::string& path) {
  const bool changed = path != m_artwork_source;
  m_artwork_source = path;
  if (!m_entered) return;
  // An empty path clears the picture even when the path has not changed; a repeated path that is
  // not empty keeps the current picture until a new one arrives.
  if (changed || path.empty()) set_artwork(nullptr);
  if (path.starts_with("res://")) {
    if (TextureRef picture = packaged_picture(path)) set_artwork(picture);
    return;
  }
  card_art& art = m_context->art();
  if (!art.is_remote(path)) return;
  // One subscription serves all later paths. It is made before the request so that a picture
  // delivered during that call is not missed.
  if (!m_art_subscribed) {
    m_art_subscribed = true;
    m_art = Weak<card_art>(&art);
    m_art_connection = art.loaded.connect(
        [this](const std::string& url, const TextureRef& picture) { on_art_loaded(url, picture); });
  }
  art.request_art(path);
}

void memory_card::on_art_loaded(const std::string& url, const TextureRef& picture) {
  // The signal also reports pictures requested for other cards, or for a path this card has since
  // left.
  if (url != m_artwork_source) return;
  // A caller's own shader and a switched-off update survive a late picture.
  const EffectRef shader = m_surface->effect();
  const bool updates = m_updates;
  // This runs refresh, which resets both the effect and the updates, so they are read before it
  // and put back after it.
  set_artwork(picture);
  m_surface->set_effect(shader);
  set_foil_updates(updates);
}

void memory_card::foil_step(double seconds) {
  if (!m_foil_material || !is_visible_on_screen()) return;
  const bool dynamic = m_context->foil_effect() && !m_context->reduced_motion();
  Vec2 target;
  if (dynamic && gui()) {
    const Rect2 on_screen = m_surface->global_rect();
    const Vec2 pointer = gui()->input().pointer_position();
    if (on_screen.has_area() && on_screen.has_point(pointer)) {
      // The offset runs from -0.5 to 0.5 across the face, with y turned upwards: the middle of the
      // right edge gives half of MAX_TILT in x and none in y. Outside the face the target stays
      // zero, so the card eases back to flat.
      const Vec2 local = (pointer - on_screen.center()) / on_screen.size;
      target = Vec2(local.x, -local.y) * MAX_TILT;
    }
  }
  if (dynamic) {
    // Exponential easing makes the speed independent of the frame rate: a step of 1/60 second
    // covers about 18% of the remaining way, and two half steps cover as much as one whole step.
    const float k = 1.0f - static_cast<float>(std::exp(-12.0 * seconds));
    m_current_tilt += (target - m_current_tilt) * k;
  } else {
    m_current_tilt = {};
  }
  m_foil_material->set_param("tilt", m_current_tilt);
  m_foil_material->set_param("card_size", m_surface->size());
}

void memory_card::activate(bool from_pointer) {
  if (from_pointer) grab_focus();
  // Remembers how focus was used: draw_over leaves out the ring after a pointer press, while a key
  // press brings it back. It is set after grab_focus, and the signal goes last so that listeners
  // find the state settled.
  m_pointer_focus = from_pointer;
  m_context->press_bounce(*m_surface);
  pressed.emit();
}

void memory_card::on_gui_input(GuiEvent& event) {
  if (const auto* button = std::get_if<MouseButtonEvent>(&event.event)) {
    if (button->button != MouseButton::Left || !button->pressed) return;
    // The card can be larger than its centred face; presses on the margins stay unaccepted.
    if (!m_surface->rect().has_point(button->position)) return;
    event.accepted = true;
    activate(true);
    return;
  }
  if (const auto* key = std::get_if<KeyEvent>(&event.event)) {
    if (!key->pressed || !has_focus()) return;
    if (!key->is_enter() && key->key != Key::Space) return;
    event.accepted = true;
    activate(false);
  }
}

void memory_card::on_focus_changed(bool focused) {
  if (!focused) m_pointer_focus = false;
}

void memory_card::draw_over(Painter& painter) {
  const Rect2 face = m_surface->rect();
  // The ring is for keyboard focus only. It is drawn 3 units inside the face, so a side of 6 or
  // less would leave nothing to draw.
  if (!has_focus() || m_pointer_focus || face.size.x <= 6 || face.size.y <= 6) return;
  BoxStyle ring;
  ring.draw_center = false;
  ring.border_color = Color::from_hex("555b55");
  ring.border_width = 2;
  painter.draw_box(face.grown(-3), ring);
}

}  // namespace vaq::ui
