#pragma once
// The bag page "随身记忆": the held cards with three version tabs, a set choice, a search and five
// sort orders in a filter sheet, pages of 8 and a selection that spans pages; "查看", "分解",
// "赠送" and "上架" work on the selection. One class for both window families (the landscape
// frame falls back to the portrait frame). Filters, page and selection live on the shell
// (`bag_filter`, `bag_options`), so a rebuild keeps them; `refresh` replaces the shelf only.
#include <string>
#include <vector>

#include "engine/gui/check_box.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "shell/bag_gift.h"
#include "shell/page_titles.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using Json = vaq::model::Json;

class bag_view : public vaq::ui::landscape_paper, public vaq::shell::gift_picker_surface {
 public:
  static constexpr const char* TITLE = vaq::shell::titles::BAG;
  static constexpr const char* PICKER_SCOPE = "bag_view/build/picker";
  static constexpr const char* EMPTY_TEXT = "还没有找到这段记忆。";

  bag_view();
  std::string_view type_name() const override { return "bag_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);
  // Matches, selection, page and shelf again, with every text and enabled state.
  void refresh();
  void open_filters();
  void open_gift_picker(const std::string& card_id, const Json& friends) override;

  // The ids matching now, in shelf order, and those of the shown page.
  const std::vector<std::string>& matches() const { return m_matches; }
  std::vector<std::string> page_ids() const;

 protected:
  void frame_step(double seconds) override;

 private:
  void build_header();
  void build_filter_row();
  void build_footer_row();
  void build_action_row();
  void fill_shelf(const std::vector<std::string>& ids);
  void cell(vaq::engine::Control& shelf, const std::string& id, int index);
  void choose_filter(const std::string& filter);
  void choose_set(int index);
  void turn_to(int page);
  void toggle(const std::string& id);
  void select_page(bool on);
  void sort_by(int sort);
  void clear_filters();
  void gift_to(const std::string& card_id, const Json& peer);
  Json& selection();
  int page() const;
  void set_page(int page);
  std::string selected_only() const;

  vaq::shell::main* m_shell = nullptr;
  float m_width = 900;        // the canvas width W
  float m_shift = 0;          // how far the set choice row moves the portrait page down
  float m_shelf_y = 290, m_shelf_h = 425, m_footer_y = 730, m_action_y = 825;
  int m_columns = 8;
  std::vector<std::string> m_matches;
  std::int64_t m_copies = 0;
  int m_pages = 1;

  vaq::engine::Control* m_shelf = nullptr;
  vaq::engine::Label* m_summary = nullptr;
  vaq::engine::Label* m_selected = nullptr;
  vaq::engine::Rect2 m_selected_box;
  float m_selected_font = 28;
  vaq::engine::CheckBox* m_page_all = nullptr;
  vaq::engine::Button* m_view = nullptr;
  vaq::engine::Button* m_decompose = nullptr;
  vaq::engine::Button* m_gift = nullptr;
  vaq::engine::Button* m_list = nullptr;
  vaq::engine::OptionButton* m_sets = nullptr;
  vaq::engine::Label* m_gift_error = nullptr;
  vaq::engine::LineEdit* m_gift_count = nullptr;
};

}  // namespace vaq::features
