#pragma once
// The card market page "印象集市" in windows at least 1.15 times as wide as high: the kit's
// landscape frame (a canvas 900 units high, as wide as the safe area at that scale), the home
// button, title and counters across the top, a column of the seven tabs, and on the right the
// page title with "刷新" and one body: a notice, both forms from one builder
// (market_mobile_forms.cpp) or the filters and a shelf of six tiles with a page-number pager.
// Both dialogs come from one builder (market_mobile_dialogs.cpp). Any change of the safe area
// asks the shell for one re-render, which then picks the class for the new shape.
#include <memory>
#include <string>

#include "engine/gui/line_edit.h"
#include "engine/gui/number_field.h"
#include "features/trade/market_page.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::features {

class market_mobile_view : public vaq::ui::landscape_paper {
 public:
  static constexpr int LISTING_PAGE_SIZE = 6;
  static constexpr int PICKER_PAGE_SIZE = 5;

  market_mobile_view();
  std::string_view type_name() const override { return "market_mobile_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);

  market_page& page() { return *m_page; }
  const std::vector<Json>& matches() const { return m_matches; }
  // The content column right of the tab column.
  float content_x() const { return 290; }
  float content_width() const { return logical_width - 304; }

  // --- Shelf ---
  void _tab(const std::string& key);
  void _refresh_shelf();
  void _page(int delta);

  // --- Dialogs (market_mobile_dialogs.cpp) ---
  void _inspect(const Json& row) { _inspect_mobile(row, false, false); }
  void _bounty_inspect(const Json& row, bool mine) { _inspect_mobile(row, true, mine); }
  void _inspect_mobile(const Json& row, bool bounty, bool mine);

  // --- Forms (market_mobile_forms.cpp) ---
  void _publish();
  void _receipt();
  void _bounty_receipt();
  void _bounty_publish();
  void _choose_card();

 protected:
  void frame_step(double seconds) override;

 private:
  void build_frame();
  void build_body();
  void tile(vaq::engine::Control& shelf, const Json& row, const vaq::engine::Rect2& box);
  void tile_action(vaq::engine::Control& tile, const Json& row, const vaq::engine::Rect2& rect);
  void pager(vaq::engine::Control& shelf, int local, int pages, float y);
  void fill_picker(bool listing);
  vaq::engine::NumberField& number(const vaq::engine::Rect2& rect, std::int64_t value, std::int64_t max,
                                   std::function<void(std::int64_t)> changed);

  std::unique_ptr<market_page> m_page;
  std::vector<Json> m_matches;
  vaq::engine::Control* m_shelf = nullptr;
  vaq::engine::Label* m_receipt = nullptr;
  vaq::engine::Label* m_receipt_values = nullptr;
  vaq::engine::Button* m_publish = nullptr;
  std::string m_picker_query, m_picker_set = "all", m_picker_variant = "all";
  int m_picker_page = 0;
  vaq::engine::Control* m_picker_list = nullptr;
};

}  // namespace vaq::features
