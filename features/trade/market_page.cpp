// Sections: tabs · the reply · filters and paging · cards · forms · texts.
#include "features/trade/market_page.h"

#include <algorithm>
#include <cstdio>

#include "features/trade/market_runner.h"

namespace vaq::features {

using vaq::model::get_int;
using vaq::model::get_text;

namespace {

// Folds A to Z and leaves other bytes alone, so the UTF-8 bytes of Chinese names pass through
// unchanged. Both sides of a search must go through it for a match that ignores case.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The packaged pattern names; "stars" is what older listings may carry for 星屑.
const char* pattern_name(const std::string& pattern) {
  if (pattern == "rainbow") return "虹彩";
  if (pattern == "stardust" || pattern == "stars") return "星屑";
  if (pattern == "ripple") return "涟漪";
  if (pattern == "lattice") return "菱格";
  return nullptr;
}

}  // namespace

std::string row_text(const Json& row, const char* key, const std::string& fallback) {
  return get_text(row, key, fallback);
}

// A missing member and one that number_of can't read both give the fallback. The cast drops any
// fraction.
std::int64_t row_int(const Json& row, const char* key, std::int64_t fallback) {
  const Json* value = vaq::model::find(row, key);
  if (!value) return fallback;
  const auto number = vaq::model::number_of(*value);
  return number ? static_cast<std::int64_t>(*number) : fallback;
}

// ---------------------------------------------------------------------------------------- tabs

const std::array<market_tab, 7>& market_tabs() {
  static const std::array<market_tab, 7> tabs = {{
      {market_text::BROWSE, "逛集市", "listings", "search"},
      {market_text::PUBLISH, "摆摊上架", nullptr, "upload"},
      {market_text::MINE, "我的摊位", "mine", "card"},
      {market_text::HISTORY, "交易记录", "history", "note"},
      {market_text::BOUNTIES, "悬赏收购", "bounties", "diamond"},
      {market_text::POST, "发布收购", nullptr, "edit"},
      {market_text::MY_BOUNTIES, "我的收购", "my_bounties", "layer"},
  }};
  return tabs;
}

// An unknown key falls back to the first tab, but the key stored in the shell is not corrected, so
// code that compares that key directly matches no tab.
const market_tab& market_tab_of(const std::string& key) {
  for (const market_tab& t : market_tabs())
    if (key == t.key) return t;
  return market_tabs()[0];
}

// ----------------------------------------------------------------------------------- the reply

bool market_page::needs_sync() const { return !shell.cloud || shell.cloud->market_needs_sync; }

// Without a cloud session or an object reply this returns a shared empty object, so callers can
// look up members without a null test and get their fallbacks.
const Json& market_page::reply() const {
  static const Json none = Json::object();
  return shell.cloud && shell.cloud->market_data.is_object() ? shell.cloud->market_data : none;
}

// Returns a copy, so the rows stay usable even if the reply is replaced later.
Json market_page::list(const char* member) const {
  const Json* rows = vaq::model::get_array(reply(), member);
  return rows ? *rows : Json::array();
}

// Basis points: 500 means 5%, which is also assumed when the reply has no rate.
std::int64_t market_page::tax_bps() const { return row_int(reply(), "tax_bps", 500); }

std::int64_t market_page::coins() const { return shell.game ? get_int(shell.game->state, "coins", 0) : 0; }

std::int64_t market_page::packs() const {
  const Json* station = shell.game ? vaq::model::get_object(shell.game->state, "station") : nullptr;
  return station ? get_int(*station, "packs", 0) : 0;
}

std::int64_t market_page::held(const std::string& card_id) const {
  return shell.game ? shell.game->count_card(card_id) : 0;
}

// --------------------------------------------------------------------------- filters and paging

bool market_page::batch_tab() const {
  return shell.market_tab == market_text::BROWSE || shell.market_tab == market_text::BOUNTIES;
}

bool market_page::more() const {
  if (shell.market_tab == market_text::BROWSE) return vaq::model::get_bool(reply(), "has_more", false);
  if (shell.market_tab == market_text::BOUNTIES) return vaq::model::get_bool(reply(), "bounties_more", false);
  return false;
}

// The three filters are joined by "and", with the plain text tests ahead of the set lookup. The
// value "all" or an empty query switches a filter off.
bool market_page::passes(const Json& row, const Json& options) const {
  const std::string id = row_text(row, "card_id");
  const std::string variant = get_text(options, "variant", "all");
  if (variant != "all" && (variant == "foil") != is_foil(id)) return false;
  const std::string query = lower(get_text(options, "query", ""));
  // Name and id are joined by a space, so a query can match either one.
  if (!query.empty() && !contains(lower(row_text(row, "card_name") + " " + id), query)) return false;
  const std::string set_id = get_text(options, "set", "all");
  if (set_id != "all") {
    const Json record = card(id);
    // Sets list base cards, so a foil is looked up by its base_id and passes with the set of its
    // plain version. A card without base_id is looked up by its own id.
    const std::string base = get_text(record, "base_id", id);
    const Json set = shell.game->card_set(set_id);
    const Json* members = vaq::model::get_array(set, "cards");
    if (!members || std::find(members->begin(), members->end(), Json(base)) == members->end()) return false;
  }
  return true;
}

// Form tabs give no rows, and entries that are not objects are dropped before the filters read
// them.
std::vector<Json> market_page::matches() const {
  std::vector<Json> out;
  if (!tab().list) return out;
  for (const Json& row : list(tab().list))
    if (row.is_object() && passes(row, shell.market_options)) out.push_back(row);
  return out;
}

// Rounds up, with at least one page so that the clamp in local_page has a valid range: 13 matches
// at 6 per page give (13 + 5) / 6 = 3, and 0 matches give 1. per_page must be above zero.
int market_page::pages(std::size_t matches, int per_page) const {
  return std::max(1, static_cast<int>((matches + per_page - 1) / per_page));
}

// Writes the clamped page back because step counts from the stored value. If a filter cuts three
// pages down to one while page index 2 is stored, index 0 is returned and stored.
int market_page::local_page(int pages) {
  const int page = std::clamp(static_cast<int>(row_int(shell.market_options, "local_page", 0)), 0, pages - 1);
  set_local_page(page);
  return page;
}

void market_page::set_local_page(int page) { shell.market_options["local_page"] = page; }

// At the first local page a step back is still possible on a public list whose batch number is
// above 0.
bool market_page::can_step_back(int local) const {
  return !busy() && (local > 0 || (batch_tab() && shell.market_page > 0));
}

bool market_page::can_step_on(int local, int pages) const {
  return !busy() && (local < pages - 1 || (batch_tab() && more()));
}

// With 3 pages and local page 2, a delta of 1 gives 3, which is past the last index, so the next
// batch is requested. Nothing here checks that such a batch exists; callers rely on can_step_back
// and can_step_on to disable the buttons. The rebuild callback runs just for moves inside the
// loaded rows.
void market_page::step(int delta, int pages, const std::function<void()>& rebuild) {
  const int next = static_cast<int>(row_int(shell.market_options, "local_page", 0)) + delta;
  if (next < 0 || next > pages - 1) {
    // A batch move always opens the new batch on its first local page, stepping back too.
    set_local_page(0);
    shell.start(_market_next(shell, delta));
    return;
  }
  set_local_page(next);
  rebuild();
}

// The batch number is stored from 0 and shown from 1. own_listings matters on the own-listings tab
// alone.
std::string market_page::hint(std::size_t own_listings) const {
  const std::string batch = whole(shell.market_page + 1);
  const std::string& key = shell.market_tab;
  if (key == market_text::BROWSE) return "第 " + batch + " 批 · 筛选限当前加载的商品 · 每次购买 1 张";
  if (key == market_text::BOUNTIES) return "第 " + batch + " 批 · 按张交卡 · 交卡方承担成交税 · 精确匹配版本与花纹";
  if (key == market_text::MINE) return "在售 " + whole(static_cast<std::int64_t>(own_listings)) + " / 30 单 · 撤回只退还剩余卡牌";
  if (key == market_text::MY_BOUNTIES) return "未成交金额由集市托管，撤回原额退还。";
  return "最近 50 笔买入、卖出及撤回记录 · 显示实际结算金额";
}

std::string market_page::empty_text() const {
  const std::string& key = shell.market_tab;
  if (key == market_text::HISTORY) return "这里暂时没有交易记录。";
  if (key == market_text::BOUNTIES || key == market_text::MY_BOUNTIES) return "本页没有匹配的收购需求。";
  return "本页没有匹配商品。";
}

// --------------------------------------------------------------------------------------- cards

Json market_page::card(const std::string& id) const {
  const Json* found = shell.game ? shell.game->cards.find(id) : nullptr;
  return found ? *found : Json::object();
}

// The catalog record decides when there is one; for an id the catalog lacks, the "foil:" prefix
// decides instead.
bool market_page::is_foil(const std::string& card_id) const {
  const Json* found = shell.game ? shell.game->cards.find(card_id) : nullptr;
  if (!found) return card_id.rfind("foil:", 0) == 0;
  return vaq::model::get_bool(*found, "foil", false);
}

// A foil with no pattern, or with one that has no name here, reads as 虹彩.
std::string market_page::variant_name(const std::string& card_id) const {
  const Json record = card(card_id);
  if (!vaq::model::get_bool(record, "foil", false)) return "普通卡牌";
  const char* name = pattern_name(get_text(record, "foil_pattern", "rainbow"));
  return std::string("镭射 · ") + (name ? name : "虹彩");
}

std::string market_page::listing_variant(const std::string& card_id) const {
  const Json record = card(card_id);
  if (!vaq::model::get_bool(record, "foil", false)) return "普通卡牌";
  // A missing pattern still defaults to rainbow; just a pattern that is present but unnamed drops
  // the suffix.
  const char* name = pattern_name(get_text(record, "foil_pattern", "rainbow"));
  return name ? std::string("镭射 · ") + name : std::string("镭射");
}

std::vector<std::string> market_page::available(bool listing) const {
  std::vector<std::string> ids;
  if (!shell.game) return ids;
  for (const auto& entry : shell.game->cards)
    if (!listing || shell.game->count_card(entry.id) >= 1) ids.push_back(entry.id);
  return ids;
}

// The set's members are fetched once before the loop. A set without a card list leaves them empty,
// so no card passes. As on the shelf, foils are matched to a set by base_id.
std::vector<std::string> market_page::picker_cards(bool listing, const std::string& query, const std::string& set_id,
                                                   const std::string& variant) const {
  std::vector<std::string> out;
  const std::string needle = lower(query);
  Json members = Json::array();
  if (set_id != "all") {
    const Json set = shell.game->card_set(set_id);
    if (const Json* cards = vaq::model::get_array(set, "cards")) members = *cards;
  }
  for (const std::string& id : available(listing)) {
    const Json record = card(id);
    const bool foil = vaq::model::get_bool(record, "foil", false);
    if (variant != "all" && (variant == "foil") != foil) continue;
    if (set_id != "all" &&
        std::find(members.begin(), members.end(), Json(get_text(record, "base_id", id))) == members.end())
      continue;
    // The query is compared with the id directly followed by the name.
    if (!needle.empty() && !contains(lower(id + get_text(record, "name", "")), needle)) continue;
    out.push_back(id);
  }
  return out;
}

// --------------------------------------------------------------------------------------- forms

bool market_page::settle_form(bool listing) {
  const std::vector<std::string> offered = available(listing);
  if (offered.empty()) return false;
  if (std::find(offered.begin(), offered.end(), shell.market_card) == offered.end()) shell.market_card = offered[0];
  // The card must be settled first, since the limit for a listing depends on how many copies of
  // market_card are held.
  shell.market_quantity = std::clamp<std::int64_t>(shell.market_quantity, 1, quantity_limit(listing));
  shell.market_price = std::clamp<std::int64_t>(shell.market_price, 1, MARKET_MAX_PRICE);
  return true;
}

// Never below 1, which keeps the clamp in settle_form valid even with no copy held. Holding 120
// copies gives 99, holding 4 gives 4.
std::int64_t market_page::quantity_limit(bool listing) const {
  if (!listing) return MARKET_MAX_QUANTITY;
  return std::max<std::int64_t>(1, std::min(MARKET_MAX_QUANTITY, held(shell.market_card)));
}

// Its four lines pair by position with those of receipt_values, so a line added to one needs its
// partner in the other. A rate of 500 prints as 5.0%.
std::string market_page::receipt_labels() const {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(tax_bps()) / 100.0);
  return std::string("每张支付\n每张成交税（") + rate + "%）\n每张预计实收\n全部售出预计实收";
}

std::string market_page::receipt_values() const {
  // Tax is rounded down per card before multiplying, as cards sell one at a time. At 500 basis
  // points a price of 199 gives tax 9 and net 190, so three cards bring 570; taxing the sum of 597
  // would give 568.
  const std::int64_t price = shell.market_price, tax = price * tax_bps() / 10000, net = price - tax;
  return whole(price) + " 碎片\n−" + whole(tax) + " 碎片\n" + whole(net) + " 碎片\n" + whole(net * shell.market_quantity) +
         " 碎片";
}

// The escrow is price times quantity with no tax on top, because the tax comes out of what the
// card's giver receives.
std::string market_page::bounty_receipt() const {
  return "托管总额：" + whole(bounty_total()) + " 碎片\n当前余额：" + whole(coins()) + " 碎片\n" +
         tax_text(shell.market_price, tax_bps()) + "\n交卡方承担成交税（向下取整）";
}

std::string market_page::bounty_question() const {
  const Json record = card(shell.market_card);
  return "收购「" + row_text(record, "name", shell.market_card) + "」" + variant_name(shell.market_card) + " × " +
         whole(shell.market_quantity) + "，每张 " + whole(shell.market_price) + " 碎片？\n将立即托管 " +
         whole(bounty_total()) + " 碎片，未成交部分可撤回。";
}

// Uses the same three shell fields as bounty_question, so they must not change between the
// question and the request.
Json market_page::bounty_args() const {
  Json args = Json::object();
  args["card_id"] = shell.market_card;
  args["quantity"] = shell.market_quantity;
  args["price"] = shell.market_price;
  return args;
}

// --------------------------------------------------------------------------------------- texts

std::string market_page::tax_text(std::int64_t price, std::int64_t rate) {
  const std::int64_t tax = price * rate / 10000;
  return "每张成交税 " + whole(tax) + " 记忆碎片 · 每张预计实收 " + whole(price - tax) + " 记忆碎片";
}

// Keeps the first 19 characters, enough for date and time to the second, so fractions and a zone
// suffix fall away. No time zone is converted, so the input must already be in UTC.
std::string market_page::closed_text(const std::string& iso) {
  std::string text = iso;
  std::replace(text.begin(), text.end(), 'T', ' ');
  if (text.size() > 19) text.resize(19);
  return text + " UTC";
}

}  // namespace vaq::features
