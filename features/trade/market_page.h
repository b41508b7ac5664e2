#pragma once
// What the two layouts of the card market page "印象集市" share: the seven tabs, the readings of
// the market reply and the game model, the shelf's filters and its local pages inside a server
// batch, the variant names, the tax line and the form limits and receipts. No drawing here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/json.h"
#include "shell/main.h"

namespace vaq::features {

using Json = vaq::model::Json;

namespace market_text {
inline constexpr const char* TITLE = vaq::shell::titles::MARKET;
inline constexpr const char* BROWSE = "浏览商品";
inline constexpr const char* PUBLISH = "发布商品";
inline constexpr const char* MINE = "我的挂单";
inline constexpr const char* HISTORY = "成交记录";
inline constexpr const char* BOUNTIES = "悬赏收购";
inline constexpr const char* POST = "发布收购";
inline constexpr const char* MY_BOUNTIES = "我的收购";
inline constexpr const char* LOCKED = "造梦师 7 级解锁印象集市交易。";
inline constexpr const char* NEEDS_SYNC = "请刷新集市，确认最新资产和上次操作结果。";
inline constexpr const char* SIGNED_OUT = "登录云端账号后，与其他旅人交换记忆。";
inline constexpr const char* NO_PICTURE = "\n卡图暂不可用";
}  // namespace market_text

struct market_tab {
  const char* key;      // what `market_tab` holds
  const char* caption;  // the tab button and the page title
  const char* list;     // the member of the market reply it shows; null for a form
  const char* icon;
};
const std::array<market_tab, 7>& market_tabs();
const market_tab& market_tab_of(const std::string& key);

// The form limits.
inline constexpr std::int64_t MARKET_MAX_QUANTITY = 99;
inline constexpr std::int64_t MARKET_MAX_PRICE = 1'000'000'000;
inline constexpr std::int64_t MARKET_OPEN_LIMIT = 30;

class market_page {
 public:
  explicit market_page(vaq::shell::main& shell) : shell(shell) {}
  vaq::shell::main& shell;

  // --- The session and the reply ---
  bool signed_in() const { return shell.server_mode(); }
  bool busy() const { return shell.cloud_busy; }
  bool needs_sync() const;
  const Json& reply() const;
  // Rows of a member of the reply; empty when absent or not a list.
  Json list(const char* member) const;
  std::int64_t tax_bps() const;
  bool unlocked() const { return shell._trade_unlocked(); }
  std::int64_t coins() const;
  std::int64_t packs() const;
  std::int64_t held(const std::string& card_id) const;

  // --- Tabs, filters and paging ---
  const market_tab& tab() const { return market_tab_of(shell.market_tab); }
  bool form_tab() const { return tab().list == nullptr; }
  bool batch_tab() const;
  // The "more" flag of the current batch tab; false elsewhere.
  bool more() const;
  // The current tab's rows that pass the three filters, in list order.
  std::vector<Json> matches() const;
  // Whether a row passes the filters of `options` (query, set, variant).
  bool passes(const Json& row, const Json& options) const;
  // Pages of `per_page` for the matches; the local page clamped into them and stored back.
  int pages(std::size_t matches, int per_page) const;
  int local_page(int pages);
  void set_local_page(int page);
  // The enabling rule of the two pager buttons.
  bool can_step_back(int local) const;
  bool can_step_on(int local, int pages) const;
  // local_page + delta; outside the loaded batch the batch moves and opens on its first page.
  void step(int delta, int pages, const std::function<void()>& rebuild);
  std::string hint(std::size_t own_listings) const;
  std::string empty_text() const;

  // --- Cards ---
  // The catalog record of an id, empty for an id the catalog lacks.
  Json card(const std::string& id) const;
  bool is_foil(const std::string& card_id) const;
  // "镭射 · 星屑" / "普通卡牌".
  std::string variant_name(const std::string& card_id) const;
  // The listing form's variant part: a foil of an unnamed pattern reads "镭射" here.
  std::string listing_variant(const std::string& card_id) const;
  // The card ids a form may offer, in catalog order: held ones for a listing, all for a buy order.
  std::vector<std::string> available(bool listing) const;
  // The card picker's filters over `available`.
  std::vector<std::string> picker_cards(bool listing, const std::string& query, const std::string& set_id,
                                        const std::string& variant) const;

  // --- Forms ---
  bool listing_form() const { return shell.market_tab == market_text::PUBLISH; }
  // Puts `market_card` on an offered card and clamps `market_quantity`; false when none is offered.
  bool settle_form(bool listing);
  std::int64_t quantity_limit(bool listing) const;
  std::int64_t own_count(const char* member) const { return static_cast<std::int64_t>(list(member).size()); }
  bool listing_full() const { return own_count("mine") >= MARKET_OPEN_LIMIT; }
  bool bounties_full() const { return own_count("my_bounties") >= MARKET_OPEN_LIMIT; }
  // The listing receipt's two columns.
  std::string receipt_labels() const;
  std::string receipt_values() const;
  std::string bounty_receipt() const;
  std::int64_t bounty_total() const { return shell.market_price * shell.market_quantity; }
  // The buy order's confirmation question and the request it confirms.
  std::string bounty_question() const;
  Json bounty_args() const;

  // --- Texts of rows ---
  static std::string tax_text(std::int64_t price, std::int64_t rate = 500);
  // "2026-01-01 08:00:00 UTC".
  static std::string closed_text(const std::string& iso);
  static std::string whole(std::int64_t value) { return std::to_string(value); }
};

// A text member of a row, or the fallback.
std::string row_text(const Json& row, const char* key, const std::string& fallback = {});
std::int64_t row_int(const Json& row, const char* key, std::int64_t fallback = 0);

}  // namespace vaq::features
