#pragma once
// `name_paper`: the page frame both name pages are built on, with the widgets they share: the
// seven-cell row, the position filter row, the local pager with its page jump, the name
// confirmation, and lookups on the held names. Built in auction mode it is the page "回响拍卖"
// itself (six tabs: five lists and the publish list); `echo_hub` (echo_hub.h) is the page "回响名".
// Every action ends in a rebuild, so the page's small state lives in the names UI memory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/line_edit.h"
#include "engine/io/json.h"
#include "shell/page_titles.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using Json = vaq::engine::Json;

class name_paper : public vaq::ui::landscape_paper {
 public:
  static constexpr const char* AUCTION_TITLE = vaq::shell::titles::AUCTION;
  static constexpr const char* TABS[6] = {"拍卖大厅", "发起拍卖", "我的拍卖", "我的竞价", "成交记录", "名人榜"};

  name_paper();
  std::string_view type_name() const override { return "name_paper"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell, bool auction);

  // --- Widgets ---
  vaq::engine::Control& seven(vaq::engine::Node& parent, const std::string& value, const vaq::engine::Rect2& rect);
  // The full filter row of a scope from `y`; returns the height it took.
  float position_filters(vaq::engine::Node& parent, float width, const std::string& scope, float y);
  std::vector<Json> filtered_names(const std::string& scope);
  virtual void apply_position_filters(const std::string& scope);
  virtual void clear_position_filters(const std::string& scope);
  // The local pager of a held list under `key`, with its page jump; returns its height.
  float pager(vaq::engine::Node& parent, int index, int count, const std::string& key, float y, float width);
  void page_jump(vaq::engine::Node& parent, const vaq::engine::Rect2& rect, int index, int count,
                 std::function<void(int)> callback);
  void local_page(const std::string& key, int value);
  void confirm_action(const std::string& caption, const std::vector<std::string>& names, const std::string& message,
                      std::function<void()> action);
  vaq::engine::Label& flow_text(vaq::engine::Node& parent, const std::string& value);

  Json find_asset(const std::string& id) const;
  bool equipped(const Json& item) const;
  std::string flags(const Json& item) const;
  // A stored page clamped into the list's pages and stored back.
  int stored_page(const std::string& key, std::size_t n, std::size_t size, int* count);

  // --- The auction page ---
  void change_tab(const std::string& value);
  void refresh_data();
  void select_lot(const std::string& id);
  void auction_page(int delta);
  void jump_auction_page(int index);
  void back_to_list();
  std::vector<Json> filtered_auction_rows(const std::string& list);

  // --- An auction's detail, bids and publishing (auction_detail.cpp) ---
  void bid_confirm(const Json& auction, std::int64_t amount);
  // `action`: "accept" or "cancel".
  void seller_confirm(const std::string& action, const Json& auction);
  void select_publish(const std::string& id);
  void publish_confirm(const Json& item);
  // "2026-01-02T03:04:05.678Z" → "2026-01-02 03:04:05 UTC"; empty stays empty.
  static std::string utc_time(const std::string& text);
  // The sale tax in whole coins, the fraction dropped.
  static std::int64_t sale_fee(std::int64_t amount, std::int64_t tax_bps);

  vaq::shell::main& shell() const { return *m_shell; }
  Json& ui() const;
  const Json& data() const;

 protected:
  void _fit() override;
  // The frame: header and footer; the content area each page fills.
  void frame(const std::string& title, const std::string& subtitle, const std::string& balance);
  vaq::engine::Control& content_area(const vaq::engine::Rect2& rect, float height);
  vaq::engine::Label& heading(vaq::engine::Node& parent, const std::string& value, float y, float width);
  vaq::engine::Label& hint(vaq::engine::Node& parent, const std::string& value, float y, float width);
  // A label kept to `rect`: its font shrinks towards `floor`, and what still does not fit ends in
  // an ellipsis.
  vaq::engine::Label& fitted(vaq::engine::Node& parent, const std::string& value, const vaq::engine::Rect2& rect,
                             float font, float floor, vaq::engine::Color color = INK());
  vaq::engine::Button& small_button(vaq::engine::Node& parent, const std::string& caption,
                                    const vaq::engine::Rect2& rect, vaq::ui::kit_action callback,
                                    bool selected = false);
  float width() const { return m_width; }

  vaq::shell::main* m_shell = nullptr;
  bool m_auction = false;
  float m_width = 900;

 private:
  void auction_frame();
  void auction_tabs(float y);
  void auction_lists(vaq::engine::Node& list, float width, vaq::engine::Node& detail, float detail_width);
  float auction_rows(vaq::engine::Node& parent, float width, float y, const std::string& tab);
  void auction_detail(vaq::engine::Node& parent, float width, const Json& row);
  void leader_detail(vaq::engine::Node& parent, float width, const Json& row);
  void publish_page(vaq::engine::Node& list, float width, vaq::engine::Node& detail, float detail_width);
  float detail_head(vaq::engine::Node& parent, float width, const Json& row);
  void closed_body(vaq::engine::Node& parent, float width, float y, const Json& row);
  void seller_body(vaq::engine::Node& parent, float width, float y, const Json& row);
  void bidding_body(vaq::engine::Node& parent, float width, float y, const Json& row);
  const Json& rules() const;
  std::string row_id(const Json& row) const;
  std::string tab_key() const;
  bool m_render_asked = false;
};

}  // namespace vaq::features
