#pragma once
// The paper frames: base classes that put a page's canvas into the window and redefine some
// widget-layer operations for the window's shape. `social_paper` is the portrait frame: a canvas
// 900 units wide, scaled to the window's width and scrolled vertically. It is also the base of
// the two landscape frames. A frame's family is fixed when it is set up; when the window no
// longer fits it, the frame asks the host for one re-render instead of relaying itself out.
#include <string>

#include "engine/gui/texture_rect.h"
#include "engine/gui/scroll_container.h"
#include "ui/kit/album_view.h"

namespace vaq::ui {

class social_paper : public album_view {
 public:
  social_paper();
  std::string_view type_name() const override { return "social_paper"; }

  // Every frame page calls this at the start of its own build.
  virtual void setup(kit_host& h);
  void _fit() override;
  // A round portrait: the default avatar at once, the picture at url once it loads.
  vaq::engine::Control& avatar(vaq::engine::Node& parent, const std::string& url, const vaq::engine::Rect2& rect);
  virtual void header(const std::string& title, const std::string& subtitle);
  vaq::engine::VBoxContainer& modal(const std::string& title) override;
  void show_card(const Json& data) override;
  // The width a sheet gives its content.
  virtual float modal_content_width() const { return 800.0f; }

  // --- Fields ---
  bool narrow = true;
  vaq::engine::ScrollContainer* page_scroll = nullptr;
  vaq::engine::Control* extent = nullptr;
  float logical_width = 900.0f;
  float logical_height = 1440.0f;

 protected:
  // Where a sheet's parts go, in the sheet layer's units.
  struct sheet_layout {
    vaq::engine::Rect2 shade, panel, title, close, scroll;
    float title_font = 36, close_font = 30, gap = 26;
  };
  // The layer sheets and card views are placed on: the view itself, scaled and moved.
  vaq::engine::Control& sheet_layer(const std::string& name, vaq::engine::Vec2 origin, float scale);
  vaq::engine::VBoxContainer& open_sheet(vaq::engine::Control& layer, const sheet_layout& layout,
                                         const std::string& title, bool touch, bool fade_in);
  vaq::engine::VBoxContainer& portrait_sheet(const std::string& title, bool touch);
  // A wide window's sheet: the shade covers the whole view in window pixels, the sheet's parts sit
  // on a layer over the safe rectangle, scaled to its height of 900 units.
  vaq::engine::VBoxContainer& open_safe_sheet(const std::string& holder_name, const vaq::engine::Rect2& safe,
                                              const sheet_layout& layout, const std::string& title);
  // Whether portrait sheets of this frame get touch scrolling.
  virtual bool portrait_sheet_touch() const { return false; }
  // The host's re-render, run at the end of the frame.
  void request_render();
  // Applies the frame's canvas size.
  void size_canvas();

 private:
  bool m_fit_connected = false;
};

}  // namespace vaq::ui
