#pragma once
// The card component: the face of one memory card (name, face value, picture, foil badge,
// selected mark) rendered off screen once per refresh and shown by `Surface`, which carries the
// animated foil effect on foil cards and tilts it after the pointer. Takes focus; a pointer press
// or Enter/Space emits `pressed`. Callers give it a rectangle of width × width·16/9.
//
// Parts by name: Surface, CardViewport, CardViewport/CardFace/{Selection, CardName, FaceValue,
// Artwork, Placeholder, FoilBadge}.
#include <cstdint>
#include <string>

#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/gui/sub_viewport.h"
#include "engine/gui/texture_rect.h"
#include "engine/render/effect.h"

namespace vaq::ui {

class card_art;
class card_context;

class memory_card : public vaq::engine::Container {
 public:
  // The face is drawn at this size and scaled onto the surface.
  static constexpr float FACE_WIDTH = 360.0f;
  static constexpr float FACE_HEIGHT = 640.0f;
  static constexpr float MAX_TILT = 0.38f;

  explicit memory_card(card_context* context = nullptr);
  ~memory_card() override;
  std::string_view type_name() const override { return "memory_card"; }

  // --- Properties (each assignment refreshes the face once the card is in the tree) ---
  const std::string& card_name() const { return m_card_name; }
  void set_card_name(std::string_view name);
  std::int64_t face_value() const { return m_face_value; }
  void set_face_value(std::int64_t value);
  const vaq::engine::TextureRef& artwork() const { return m_artwork; }
  void set_artwork(vaq::engine::TextureRef picture);
  bool foil_enabled() const { return m_foil_enabled; }
  void set_foil_enabled(bool on);
  const std::string& foil_pattern() const { return m_foil_pattern; }
  void set_foil_pattern(std::string pattern);
  bool selected() const { return m_selected; }
  void set_selected(bool on);

  // Chooses the picture by its source: a packaged path ("res://…") or a card art store address.
  void set_artwork_source(const std::string& path);
  const std::string& artwork_source() const { return m_artwork_source; }

  // The foil effect, made when the card enters the tree (null before).
  const vaq::engine::EffectRef& foil_material() const { return m_foil_material; }
  vaq::engine::Vec2 current_tilt() const { return m_current_tilt; }
  bool pointer_focus() const { return m_pointer_focus; }

  vaq::engine::TextureRect& surface() const { return *m_surface; }
  vaq::engine::SubViewport& viewport() const { return *m_viewport; }
  // Switches the per-frame foil update (the next refresh sets it after foil_enabled again).
  void set_foil_updates(bool on);
  bool foil_updates() const { return m_updates; }

  vaq::engine::Signal<> pressed;

 protected:
  vaq::engine::Vec2 minimum_size() const override;
  void layout_children() override;
  void draw_over(vaq::engine::Painter& painter) override;
  void on_gui_input(vaq::engine::GuiEvent& event) override;
  void on_focus_changed(bool focused) override;
  void on_enter_tree() override;

 private:
  void build_face();
  void build_picture(vaq::engine::Control& face);
  void build_marks(vaq::engine::Control& face);
  void refresh();
  void foil_step(double seconds);
  void activate(bool from_pointer);
  void on_art_loaded(const std::string& url, const vaq::engine::TextureRef& picture);

  card_context* m_context;
  std::string m_card_name = "起始";
  std::int64_t m_face_value = 10;
  vaq::engine::TextureRef m_artwork;
  bool m_foil_enabled = false;
  std::string m_foil_pattern = "rainbow";
  bool m_selected = false;
  std::string m_artwork_source;
  vaq::engine::EffectRef m_foil_material;
  vaq::engine::Vec2 m_current_tilt;
  bool m_pointer_focus = false;
  bool m_updates = false;
  bool m_entered = false;
  bool m_art_subscribed = false;
  vaq::engine::Weak<card_art> m_art;
  std::uint64_t m_art_connection = 0;

  vaq::engine::TextureRect* m_surface = nullptr;
  vaq::engine::SubViewport* m_viewport = nullptr;
  vaq::engine::Control* m_selection = nullptr;
  vaq::engine::Label* m_name = nullptr;
  vaq::engine::Label* m_value = nullptr;
  vaq::engine::TextureRect* m_art_view = nullptr;
  vaq::engine::Control* m_placeholder = nullptr;
  vaq::engine::Control* m_badge = nullptr;
};

}  // namespace vaq::ui
