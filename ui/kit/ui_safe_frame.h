#pragma once
// Two free-standing pieces of the frames. `ui_safe_frame` keeps the shell's own column inside a
// centred core of the window (at most 1920 × 1080, padded), clear of the display's safe area on
// phones. `ui_background` covers its parent with a picture, never drawn smaller than its
// artwork canvas.
#include "engine/gui/margin_container.h"
#include "engine/gui/texture_rect.h"
#include "ui/kit/kit_host.h"

namespace vaq::ui {

class ui_safe_frame : public vaq::engine::Control {
 public:
  static constexpr vaq::engine::Vec2 CORE{1920.0f, 1080.0f};
  static constexpr float PADDING = 24.0f;
  static constexpr double POLL_SECONDS = 0.5;

  // host gives the display's safe area (read on Android only); it may be null.
  explicit ui_safe_frame(kit_host* host = nullptr);
  std::string_view type_name() const override { return "ui_safe_frame"; }

  static vaq::engine::Rect2 core_rect(const vaq::engine::Rect2& bounds, const vaq::engine::Rect2& safe);
  void update_frame();
  // The shell calls this when the application comes back from the background.
  void resumed();

  vaq::engine::MarginContainer* content_container = nullptr;
  double elapsed = 0.0;

 protected:
  void on_enter_tree() override;
  void on_resized() override { update_frame(); }

 private:
  kit_host* m_host;
};

class ui_background : public vaq::engine::TextureRect {
 public:
  ui_background();
  std::string_view type_name() const override { return "ui_background"; }

  vaq::engine::Vec2 artwork_canvas() const { return m_artwork_canvas; }
  void set_artwork_canvas(vaq::engine::Vec2 size);
  void fit_background();

 protected:
  void on_enter_tree() override;

 private:
  vaq::engine::Vec2 m_artwork_canvas{2560.0f, 1440.0f};
  bool m_parent_connected = false;
};

}  // namespace vaq::ui
