#pragma once
// The root of the view chain: every page view descends from it. It lays its content out on
// `canvas` in logical units (the 2560 × 1440 design canvas here, fitted into the safe
// rectangle), mirrors the host's status line in its footer `status` every frame, and offers the
// small drawing operations every view shares. Sections: entry and fitting, drawing, per frame.
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/gui/style_box.h"
#include "engine/gui/texture_rect.h"
#include "ui/kit/kit_action.h"
#include "ui/kit/kit_host.h"

namespace vaq::ui {

class home_view : public vaq::engine::Control {
 public:
  static constexpr const char* SOURCE = "assets/presentation/";
  static constexpr vaq::engine::Vec2 DESIGN{2560.0f, 1440.0f};
  static constexpr const char* ENTRY_FONT = "assets/fonts/QianTuMaKeShouXieTi-2.ttf";
  static vaq::engine::Color INK() { return vaq::engine::Color::from_hex("30312f"); }

  home_view();
  std::string_view type_name() const override { return "home_view"; }

  // --- Entry and fitting ---
  // Sets the host, fills the parent, puts a white backdrop under the canvas and fits; the home
  // page and every descendant put their own content on the canvas.
  virtual void build(kit_host& owner_host);
  virtual void _fit();
  vaq::engine::Rect2 _home_safe_rect() const;

  // --- Fields ---
  kit_host* host = nullptr;
  vaq::engine::Control* canvas = nullptr;
  double elapsed = 0.0;
  vaq::engine::Label* status() const { return m_status.get(); }
  // Applies the status style to the label at once.
  void set_status(vaq::engine::Label* label);

  // --- Drawing ---
  vaq::engine::TextureRect& _doodle(vaq::engine::Node& parent, const std::string& icon,
                                    const vaq::engine::Rect2& bounds);
  vaq::engine::TextureRect& _picture(vaq::engine::Node& parent, const std::string& file,
                                     const vaq::engine::Rect2& source_rect, const vaq::engine::Rect2& target);
  static vaq::engine::StyleBox _style(vaq::engine::Color background, vaq::engine::Color border, float radius = 23);
  vaq::engine::Label& _text(const std::string& value, const vaq::engine::Rect2& bounds, float font_size,
                            vaq::engine::Color color = INK());
  vaq::engine::Button& _link(const std::string& value, const vaq::engine::Rect2& bounds, kit_action action);
  void _currency(const vaq::engine::Rect2& bounds, std::int64_t amount, const std::string& label, kit_action action);
  void _home_counter(const vaq::engine::Rect2& bounds, std::int64_t amount, bool ticket, kit_action action);
  vaq::engine::Label& empty_flow(vaq::engine::Control& parent, const std::string& value);

  // True while controls built now must be disabled.
  bool busy() const { return host && host->cloud_busy(); }

 protected:
  // The per-frame step; descendants extend it (base first) or replace it.
  virtual void frame_step(double seconds);
  // The canvas and backdrop every build starts from.
  void make_canvas(vaq::engine::Vec2 logical_size);

 private:
  vaq::engine::Weak<vaq::engine::Label> m_status;
  bool m_fit_connected = false;
};

// The doodle icon file of a name under the packaged pictures, rendered at a size (cached).
vaq::engine::TextureRef doodle_texture(const std::string& icon, int width, int height);
// A packaged picture under SOURCE (cached), null when missing.
vaq::engine::TextureRef presentation_picture(const std::string& file);

}  // namespace vaq::ui
