#pragma once
// The card market page "印象集市" in windows narrower than 1.15 : 1: the 2560 × 1440 design
// canvas fitted into the safe area, with the header, the column of seven tabs, the page title
// with "刷新", and one body: the sign-in or refresh notice, a form (market_view_forms.cpp) or the
// filters and the shelf of four tiles a local page. The dialogs opened from the tiles are in
// market_view_dialogs.cpp. Rebuilt on every render; tab, filters and pages live on the shell.
#include <memory>
#include <string>

#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/number_field.h"
#include "features/trade/market_page.h"
#include "ui/kit/album_view.h"
#include "ui/kit/virtual_list.h"

namespace vaq::features {

class market_view : public vaq::ui::album_view {
 public:
  static constexpr int LISTING_PAGE_SIZE = 4;

  market_view();
  std::string_view type_name() const override { return "market_view"; }

  using album_view::build;
  void build(vaq::shell::main& shell);
  void _fit() override;

  market_page& page() { return *m_page; }
  // The rows of the current tab that pass the filters, as the shelf was last built.
  const std::vector<Json>& matches() const { return m_matches; }

  // --- Shelf ---
  void _tab(const std::string& key);
  void _refresh_shelf();
  void _page(int delta);

  // --- Dialogs (market_view_dialogs.cpp) ---
  vaq::engine::VBoxContainer& _modal(const std::string& title);
  void _inspect(const Json& row);
  void _bounty_inspect(const Json& row, bool mine);

  // --- Forms (market_view_forms.cpp) ---
  void _publish();
  void _publish_bounty();
  void _receipt();
  void _bounty_receipt();
  void _bounty_publish();
  void _choose_card();

 protected:
  void frame_step(double seconds) override;

 private:
  void build_header();
  void build_tabs();
  void build_body();
  void tile(vaq::engine::Control& shelf, const Json& row, const vaq::engine::Rect2& box);
  void tile_action(vaq::engine::Control& tile, const Json& row, const vaq::engine::Rect2& rect);
  void pager(int local, int pages);
  // The card picker's list, filled again on every filter change.
  class picker_cell;
  void fill_picker(bool listing);
  std::unique_ptr<vaq::engine::Control> make_picker_cell(bool listing);
  void bind_picker_cell(vaq::engine::Control& cell, std::size_t index, bool listing);
  vaq::engine::NumberField& number(vaq::engine::Node& parent, const vaq::engine::Rect2& rect, std::int64_t value,
                                   std::int64_t max, std::function<void(std::int64_t)> changed);

  std::unique_ptr<market_page> m_page;
  std::vector<Json> m_matches;
  vaq::engine::Control* m_shelf = nullptr;
  vaq::engine::Label* m_receipt = nullptr;
  vaq::engine::Label* m_receipt_values = nullptr;
  vaq::engine::Button* m_publish = nullptr;
  // The card picker's own filters (the dialog is rebuilt with the page).
  std::string m_picker_query, m_picker_set = "all", m_picker_variant = "all";
  std::vector<std::string> m_picker_cards;
  vaq::ui::virtual_list* m_picker_list = nullptr;
  vaq::engine::Weak<vaq::engine::Control> m_picker_empty;
};

}  // namespace vaq::features
