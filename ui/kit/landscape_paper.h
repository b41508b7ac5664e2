#pragma once
// The landscape frame: in a wide window a canvas 900 units high fills the safe rectangle and the
// page itself does not scroll (its lists scroll inside panels and sheets). In a narrow window
// it behaves as the portrait frame. Any change of the safe rectangle asks for one re-render.
#include "ui/kit/social_paper.h"

namespace vaq::ui {

class landscape_paper : public social_paper {
 public:
  landscape_paper();
  std::string_view type_name() const override { return "landscape_paper"; }

  void setup(kit_host& h) override;
  virtual vaq::engine::Rect2 safe_rect() const;
  void _fit() override;
  vaq::engine::Label& text_at(vaq::engine::Node& parent, const std::string& value, const vaq::engine::Rect2& rect,
                              float font = 28, vaq::engine::Color color = INK()) override;
  vaq::engine::Button& button(vaq::engine::Node& parent, const std::string& title, const vaq::engine::Rect2& rect,
                              kit_action callback, bool selected = false, bool quiet = false) override;
  virtual vaq::engine::Control& scroll_panel(const vaq::engine::Rect2& rect, float content_height = 1120);
  float modal_content_width() const override;
  vaq::engine::VBoxContainer& modal(const std::string& title) override;
  vaq::engine::Button& flow_button(vaq::engine::Node& parent, const std::string& title, kit_action callback) override;
  virtual vaq::engine::Button& compact_button(const std::string& title, const vaq::engine::Rect2& bounds,
                                              kit_action callback, const std::string& icon_name = "");

  // --- Fields ---
  vaq::engine::Rect2 layout_safe;
  bool layout_pending = false;

 protected:
  bool portrait_sheet_touch() const override { return true; }
};

// The paging buttons' captions; they take the compact paging look on landscape pages.
bool is_paging_title(const std::string& title);

}  // namespace vaq::ui
