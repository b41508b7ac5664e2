// The detail side of the auction page: a chosen auction (closed, one's own, or another player's with
// the bid field), the hall of fame's detail, and the publish tab. Every action asks once through the
// name confirmation and then runs the auction runner; the backend still decides.
#include <algorithm>
#include <cstdio>

#include "engine/gui/number_field.h"
#include "engine/gui/texture_rect.h"
#include "features/echo/echo_runner.h"
#include "features/echo/name_paper.h"
#include "features/echo/name_widgets.h"
#include "shell/feature_registry.h"
#include "shell/main.h"
#include "ui/kit/text_fit.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

constexpr std::int64_t PRICE_CAP = 1000000000;
constexpr std::size_t PUBLISH_PAGE = 20;

std::string n(std::int64_t value) { return std::to_string(value); }

std::string text_of(const Json& record, const char* key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::int64_t int_of(const Json& record, const char* key, std::int64_t fallback = 0) {
  if (!record.is_object()) return fallback;
  auto it = record.find(key);
  return it != record.end() && it->is_number() ? it->get<std::int64_t>() : fallback;
}

std::string id_text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return n(v.get<std::int64_t>());
  return {};
}

// "5.00%"
std::string rate(std::int64_t bps) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%%", static_cast<double>(bps) / 100.0);
  return buf;
}

std::string name_of(const Json& row) { return row.contains("name") ? text_of(row, "name") : text_of(row, "echo_name"); }

// What a bid on another player's auction may be, for this player now.
struct bid_reach {
  std::int64_t minimum = 0;
  std::int64_t affordable = 0;
  bool leading = false;
  std::int64_t upper() const { return std::max(minimum, affordable); }
  std::int64_t clamp(std::int64_t v) const { return std::clamp(v, minimum, upper()); }
  // Coins held anew by a bid of `amount`: a leader adds only the difference to their own bid.
  std::int64_t held(std::int64_t amount, std::int64_t high) const { return leading ? amount - high : amount; }
};

bid_reach reach_of(const Json& row, const Json& rules, std::int64_t coins) {
  bid_reach r;
  const std::int64_t high = int_of(row, "highest_bid");
  r.leading = row.value("leading", false);
  r.minimum = high > 0 ? high + int_of(rules, "min_increment") : int_of(row, "start_price");
  const std::int64_t cap = int_of(rules, "max_price", PRICE_CAP);
  r.affordable = std::min(cap, r.leading ? coins + high : coins);
  return r;
}

std::string bid_line(const bid_reach& r, std::int64_t amount, std::int64_t high) {
  return "最低出价 " + n(r.minimum) + " · 本次" + (r.leading ? "补充" : "") + "托管 " + n(r.held(amount, high)) + " 金币";
}

}  // namespace

std::string name_paper::utc_time(const std::string& text) {
  if (text.empty()) return {};
  std::string t = text;
  std::replace(t.begin(), t.end(), 'T', ' ');
  return t.substr(0, 19) + " UTC";
}

std::int64_t name_paper::sale_fee(std::int64_t amount, std::int64_t tax_bps) { return amount * tax_bps / 10000; }

const Json& name_paper::rules() const {
  static const Json none = Json::object();
  const Json& reply = data();
  if (!reply.is_object()) return none;
  auto it = reply.find("rules");
  return it != reply.end() && it->is_object() ? *it : none;
}

// ------------------------------------------------------------------------------ hall of fame

void name_paper::leader_detail(Node& parent, float w, const Json& row) {
  heading(parent, "名人榜", 0, w).set_name("AuctionDetailTitle");
  seven(parent, text_of(row, "echo_name"), {10, 80, std::min(560.0f, w - 20), 80});
  fitted(parent, "当前佩戴者 · " + text_of(row, "player_name"), {10, 180, w - 20, 50}, 30, 20)
      .set_name("LeaderWearer");
  float y = 240;
  const std::string code = text_of(row, "code");
  if (!code.empty()) {
    vaq::shell::main* shell = m_shell;
    button(parent, "查看玩家空间", {10, y, std::min(320.0f, w - 20), 76},
           kit_action([shell, code] { shell->pages.follow(vaq::shell::links::PROFILE, *shell, code); }))
        .set_name("LeaderSpace");
    y += 96;
  }
  text_at(parent, "回响名分数  " + [&] {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", row.value("score", 0.0));
    return std::string(buf);
  }(), {10, y, w - 20, 50}, 30).set_name("LeaderScore");
  fitted(parent, "最高报价 " + n(int_of(row, "highest_bid")) + " 金币 · " + n(int_of(row, "bidders")) +
                                             " 人竞价", {10, y + 60, w - 20, 50}, 30, 20)
      .set_name("LeaderBids");
  auto& note = text_at(parent, "仅统计当前佩戴、正在拍卖且有报价的名字。重复加价不增加人数；卸下、成交或撤拍后不计榜。",
                       {10, y + 130, w - 20, 160}, 26, MUTED());
  note.set_wrap(TextWrap::Smart);
  vaq::ui::text_fit::fit(note, {10, y + 130, w - 20, 160}, 26, 18);
}

// ------------------------------------------------------------------------------ auction detail

float name_paper::detail_head(Node& parent, float w, const Json& row) {
  heading(parent, "拍卖详情", 0, w).set_name("AuctionDetailTitle");
  seven(parent, name_of(row), {10, 80, std::min(560.0f, w - 20), 80});
  fitted(parent, "主人  " + text_of(row, "seller_name"), {10, 180, w - 20, 50}, 30, 20)
      .set_name("LotSeller");
  const std::int64_t high = int_of(row, "highest_bid");
  const std::int64_t start = int_of(row, "start_price");
  fitted(parent, high > 0 ? "最高报价  " + n(high) : "起拍价  " + n(start), {10, 240, w - 20, 70}, 44, 26)
      .set_name("LotPrice");
  fitted(parent, "起拍 " + n(start) + " 金币 · " + n(int_of(row, "bidders")) + " 人竞价", {10, 320, w - 20, 46}, 28, 20, MUTED())
      .set_name("LotBidders");
  auto& line = parent.add<Panel>();
  line.set_mouse_filter(MouseFilter::Ignore);
  line.add_theme_stylebox_override("panel", StyleBox::flat(Color::from_hex("a3a79d"), Color::from_hex("a3a79d"), 0.0f, 0.0f));
  line.set_rect({10, 380, w - 20, 2});
  return 400;
}

void name_paper::auction_detail(Node& parent, float w, const Json& row) {
  const float y = detail_head(parent, w, row);
  const std::string status = text_of(row, "status");
  if (!status.empty() && status != "open") closed_body(parent, w, y, row);
  else if (row.value("mine", false)) seller_body(parent, w, y, row);
  else bidding_body(parent, w, y, row);
}

void name_paper::closed_body(Node& parent, float w, float y, const Json& row) {
  const std::int64_t high = int_of(row, "highest_bid");
  const std::int64_t tax = int_of(row, "tax");
  const std::string text = text_of(row, "status") == "cancelled"
                               ? std::string("已撤拍 · 名字仍归主人\n最高报价已退回")
                               : "已成交给 " + text_of(row, "buyer_name") + "\n成交价 " + n(high) + " · 税 " + n(tax) +
                                     " · 卖家实收 " + n(high - tax);
  auto& body = text_at(parent, text, {10, y, w - 20, 110}, 30);
  body.set_wrap(TextWrap::Smart);
  vaq::ui::text_fit::fit(body, {10, y, w - 20, 110}, 30, 20).set_name("LotClosed");
  fitted(parent, utc_time(text_of(row, "closed_at")), {10, y + 120, w - 20, 44}, 26, 18, MUTED())
      .set_name("LotClosedAt");
}

void name_paper::seller_body(Node& parent, float w, float y, const Json& row) {
  vaq::shell::main& s = *m_shell;
  const std::int64_t high = int_of(row, "highest_bid");
  const std::int64_t bps = int_of(row, "tax_bps");
  const bool unlocked = s._trade_unlocked();
  fitted(parent, "成交税 " + rate(bps) + " · 预计实收 " + n(high - sale_fee(high, bps)) + " 金币", {10, y, w - 20, 50}, 28, 18, MUTED())
      .set_name("LotTax");
  const float bw = std::min(420.0f, w - 20);
  Json lot = row;
  auto& accept = button(parent, "接受最高报价…", {10, y + 70, bw, 84}, kit_action([this, lot] { seller_confirm("accept", lot); }), true);
  accept.set_name("LotAccept");
  accept.set_disabled(busy() || high <= 0 || !unlocked);
  auto& cancel = button(parent, high > 0 ? "撤拍并退款…" : "撤拍…", {10, y + 170, bw, 84},
                        kit_action([this, lot] { seller_confirm("cancel", lot); }));
  cancel.set_name("LotCancel");
  cancel.set_disabled(busy());
  if (!unlocked) hint(parent, "造梦师 7 级可接受报价，仍可撤拍。", y + 280, w).set_name("LotLockHint");
}

void name_paper::bidding_body(Node& parent, float w, float y, const Json& row) {
  vaq::shell::main& s = *m_shell;
  const std::int64_t coins = s.game->state.value("coins", std::int64_t{0});
  const std::int64_t high = int_of(row, "highest_bid");
  const bid_reach r = reach_of(row, rules(), coins);
  const bool unlocked = s._trade_unlocked();
  const std::string id = id_text(row.value("id", Json()));
  const Json& typed = ui().value("bids", Json::object());
  const std::int64_t amount = r.clamp(typed.is_object() ? int_of(typed, id.c_str(), r.minimum) : r.minimum);

  text_at(parent, "我的报价", {10, y + 10, 180, 60}, 30).set_name("LotBidLabel");
  auto& field = parent.add<NumberField>();
  field.set_name("LotBidAmount");
  field.set_range(static_cast<double>(r.minimum), static_cast<double>(r.upper()));
  field.set_step(1);
  field.set_value(static_cast<double>(amount), false);
  field.set_font_size(32);
  field.set_rect({200, y, std::min(300.0f, w - 210), 80});
  field.set_editable(!busy() && r.affordable >= r.minimum && unlocked);

  const Rect2 line_rect{10, y + 95, w - 20, 46};
  auto& line = fitted(parent, bid_line(r, amount, high), line_rect, 26, 18, MUTED());
  line.set_name("LotBidLine");
  Label* shown = &line;
  field.value_changed.connect([this, id, r, high, shown, line_rect](double v) {
    const std::int64_t typed_amount = static_cast<std::int64_t>(v);
    Json& drafts = ui()["bids"];
    if (!drafts.is_object()) drafts = Json::object();
    drafts[id] = typed_amount;
    shown->set_text(bid_line(r, typed_amount, high));
    vaq::ui::text_fit::fit(*shown, line_rect, 26, 18);
  });

  Json lot = row;
  NumberField* entry = &field;
  auto& go = button(parent, "确认出价…", {10, y + 160, std::min(420.0f, w - 20), 84}, kit_action([this, lot, entry, r] {
                      bid_confirm(lot, r.clamp(static_cast<std::int64_t>(entry->value())));
                    }),
                    true);
  go.set_name("LotBid");
  go.set_disabled(busy() || r.affordable < r.minimum || !unlocked);
  const std::string foot = !unlocked                   ? "造梦师 7 级解锁竞价"
                           : r.affordable < r.minimum ? "可用金币不足或报价已达到上限"
                                                       : "领先报价不可主动撤回；被超价后自动退款。";
  auto& note = hint(parent, foot, y + 270, w);
  note.set_name("LotBidFoot");
  vaq::ui::text_fit::fit(note, {10, y + 270, w - 20, 140}, 27, 18);
}

void name_paper::bid_confirm(const Json& auction, std::int64_t amount) {
  const std::int64_t coins = m_shell->game->state.value("coins", std::int64_t{0});
  const std::int64_t high = int_of(auction, "highest_bid");
  const bid_reach r = reach_of(auction, rules(), coins);
  // The field holds the bounds; this guards a value that reached it some other way.
  if (amount < r.minimum || amount > r.affordable) return;
  const std::int64_t delta = r.held(amount, high);
  const std::string message = "主人：" + text_of(auction, "seller_name") + "\n当前最高：" + n(high) + " 金币\n我的新报价：" +
                              n(amount) + " 金币\n本次新增托管：" + n(delta) + " 金币\n操作后可用：" + n(coins - delta) +
                              " 金币\n\n领先报价不可主动撤回，主人可随时成交或撤拍。";
  Json args = Json::object();
  args["auction_id"] = auction.value("id", Json());
  args["revision"] = int_of(auction, "revision");
  args["amount"] = amount;
  vaq::shell::main* shell = m_shell;
  confirm_action("确认出价", {name_of(auction)}, message, [shell, args] { shell->start(auction_run(*shell, "bid", args)); });
}

void name_paper::seller_confirm(const std::string& action, const Json& auction) {
  const std::int64_t high = int_of(auction, "highest_bid");
  std::string caption, message;
  if (action == "accept") {
    const std::int64_t bps = int_of(auction, "tax_bps");
    const std::int64_t fee = sale_fee(high, bps);
    caption = "确认成交";
    message = "成交价 " + n(high) + " 金币\n成交税 " + rate(bps) + " · 税额 " + n(fee) + " · 实收 " + n(high - fee) +
              "\n名字将转给买家，佩戴中会自动卸下。";
  } else {
    caption = "确认撤拍";
    message = high > 0 ? "撤拍后名字仍归你，最高报价 " + n(high) + " 金币将退回出价者。" : "当前没有报价，撤拍后名字恢复可用。";
  }
  Json args = Json::object();
  args["auction_id"] = auction.value("id", Json());
  args["revision"] = int_of(auction, "revision");
  vaq::shell::main* shell = m_shell;
  confirm_action(caption, {name_of(auction)}, message,
                 [shell, action, args] { shell->start(auction_run(*shell, action, args)); });
}

// -------------------------------------------------------------------------------- publish tab

void name_paper::select_publish(const std::string& id) {
  m_shell->auction_echo = id;
  ui()["detail_open"] = true;
  m_shell->_render();
}

void name_paper::publish_page(Node& list, float w, Node& detail, float dw) {
  vaq::shell::main& s = *m_shell;
  float y = 0;
  heading(list, "发起拍卖", y, w - 140);
  y += 70;
  y += position_filters(list, w, "auction_available", y);
  const std::vector<Json> names = filtered_auction_rows("available");
  int count = 1;
  const std::string page_key = "auction_available_page";
  const int index = stored_page(page_key, names.size(), PUBLISH_PAGE, &count);
  const std::size_t first = static_cast<std::size_t>(index) * PUBLISH_PAGE;
  const std::size_t last = std::min(names.size(), first + PUBLISH_PAGE);
  if (names.empty()) {
    hint(list, "没有可挂拍的回响名，先去抽取或合成。", y + 20, w).set_name("PublishEmpty");
    y += 140;
  }
  for (std::size_t i = first; i < last; ++i) {
    const std::string id = id_text(names[i].value("id", Json()));
    auto& b = button(list, "", {10, y, w - 20, 110}, kit_action([this, id] { select_publish(id); }), id == s.auction_echo);
    b.set_name("PublishRow_" + id);
    seven(b, text_of(names[i], "name"), {20, 14, std::min(560.0f, w - 60), 82});
    y += 125;
  }
  y += pager(list, index, count, page_key, y, w);
  if (auto* body = dynamic_cast<Control*>(&list)) body->set_custom_minimum_size({w, y + 40});

  heading(detail, "发起拍卖", 0, dw).set_name("AuctionDetailTitle");
  Json item;
  for (const Json& entry : names)
    if (!s.auction_echo.empty() && id_text(entry.value("id", Json())) == s.auction_echo) item = entry;
  if (item.is_null()) {
    hint(detail, "选择左侧的回响名，填写起拍价。", 90, dw).set_name("PublishHint");
    return;
  }
  const bool unlocked = s._trade_unlocked();
  const Json& r = rules();
  const std::int64_t cap = int_of(r, "max_price", PRICE_CAP);
  const std::int64_t bps = int_of(r, "tax_bps");
  const std::int64_t limit = int_of(r, "listing_limit");
  seven(detail, text_of(item, "name"), {10, 80, std::min(560.0f, dw - 20), 80});
  fitted(detail, "起拍价（金币）", {10, 190, 260, 60}, 30, 20).set_name("PublishPriceLabel");
  auto& field = detail.add<NumberField>();
  field.set_name("PublishPrice");
  field.set_range(1, static_cast<double>(cap));
  field.set_step(1);
  field.set_value(static_cast<double>(s.auction_price), false);
  field.set_font_size(32);
  field.set_rect({280, 180, std::min(300.0f, dw - 290), 80});
  field.set_editable(!busy() && unlocked);
  vaq::shell::main* shell = m_shell;
  field.value_changed.connect([shell](double v) { shell->auction_price = static_cast<std::int64_t>(v); });

  auto& terms = text_at(detail, "上架免费 · 成交税 " + rate(bps) + "\n\n挂拍后仍可佩戴，但不能合成。\n不限时竞价，由你决定成交。\n\n最多同时挂拍 " +
                                    n(limit) + " 个。",
                        {10, 280, dw - 20, 300}, 27, MUTED());
  terms.set_wrap(TextWrap::Smart);
  vaq::ui::text_fit::fit(terms, {10, 280, dw - 20, 300}, 27, 18).set_name("PublishTerms");
  const bool full = data().value("mine", Json::array()).size() >= static_cast<std::size_t>(std::max<std::int64_t>(0, limit));
  auto& go = button(detail, "确认发起拍卖…", {10, 600, std::min(420.0f, dw - 20), 84},
                    kit_action([this, item] { publish_confirm(item); }), true);
  go.set_name("PublishConfirm");
  go.set_disabled(busy() || !unlocked || full);
  if (!unlocked) hint(detail, "造梦师 7 级解锁发起拍卖。", 700, dw).set_name("PublishLockHint");
}

void name_paper::publish_confirm(const Json& item) {
  vaq::shell::main& s = *m_shell;
  const Json& r = rules();
  const std::int64_t price = std::clamp<std::int64_t>(s.auction_price, 1, int_of(r, "max_price", PRICE_CAP));
  const std::string message = "起拍价 " + n(price) + " 金币 · 上架免费\n成交税 " + rate(int_of(r, "tax_bps")) +
                              "，税额向下取整。\n挂拍期间仍可佩戴，不能用于合成。";
  Json args = Json::object();
  args["echo_id"] = item.value("id", Json());
  args["price"] = price;
  vaq::shell::main* shell = m_shell;
  confirm_action("确认发起拍卖", {text_of(item, "name")}, message,
                 [shell, args] { shell->start(auction_run(*shell, "publish", args)); });
}

}  // namespace vaq::features
