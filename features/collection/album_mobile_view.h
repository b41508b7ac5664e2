#pragma once
// The album page "记忆集卡册" in windows at least 1.15 times as wide as high: the landscape paper
// frame with 4 books and 7 cards a page, a page-number field in the pager, shorter captions, a
// 3-column pattern grid, the card detail overlay and tap targets over cards. Everything else
// (page state, modes, sheets) is the portrait album's.
#include <string>

#include "engine/gui/line_edit.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::features {

using Json = vaq::model::Json;

class album_mobile_view : public vaq::ui::landscape_paper {
 public:
  static constexpr float CONTENT_X = 280;

  album_mobile_view();
  std::string_view type_name() const override { return "album_mobile_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);

  void _shelves() override;
  void _cover(const Json& group, const std::string& variant, const Json& record, int index) override;
  void _collect() override;
  vaq::engine::Button& button(vaq::engine::Node& parent, const std::string& title, const vaq::engine::Rect2& rect,
                              vaq::ui::kit_action callback, bool selected = false, bool quiet = false) override;
  void _pager(vaq::engine::Node& parent, int page, int pages, float y, std::function<void(int)> change) override;
  vaq::ui::memory_card& card(vaq::engine::Node& parent, const Json& data, const vaq::engine::Rect2& rect) override;
  bool compact_patterns() const override { return true; }
  vaq::engine::Button& flow_button(vaq::engine::Node& parent, const std::string& title,
                                   vaq::ui::kit_action callback) override;
  vaq::engine::VBoxContainer& modal(const std::string& title) override;
  void show_card(const Json& data) override;

  float content_x = CONTENT_X;
  float content_width = 0;
  vaq::engine::LineEdit* page_input = nullptr;

 private:
  void left_column(const std::string& mode);
  void top_row(const std::string& mode);
};

}  // namespace vaq::features
