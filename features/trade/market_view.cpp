// Sections: frame · body · shelf · tiles · per frame.
#include "features/trade/market_view.h"

#include "engine/render/effect.h"
#include "features/trade/market_runner.h"
#include "features/trade/market_widgets.h"
#include "ui/kit/shell_host.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

// SHELF_Y is measured on the canvas, while PAGER_Y and HINT_Y are measured from the shelf's top.
// They must stay below TILE_H, and the hint's end at 880 + 44 = 924 must fit the shelf's height of
// 930.
constexpr float BODY_X = 600, BODY_W = 1900, SHELF_Y = 440;
constexpr float TILE_GAP = 40, TILE_H = 760;
constexpr float PAGER_Y = 790, HINT_Y = 880;

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

market_view::market_view() { set_name("market_view"); }

// ----------------------------------------------------------------------------------------- frame

void market_view::build(vaq::shell::main& shell) {
  m_page = std::make_unique<market_page>(shell);
  album_view::build(vaq::ui::shell_host::of(shell));
  build_header();
  build_tabs();
  build_body();
}

void market_view::_fit() {
  // Narrow pages only refit their design canvas; the next render picks the class for the shape.
  album_view::_fit();
}

void market_view::build_header() {
  auto& home = _link("", {60, 50, 120, 120}, kit_action::go_to(*host, kit_host::HOME));
  home.set_name("MarketHome");
  home.set_tooltip_text("返回主页");
  _doodle(home, "home", {14, 14, 92, 92});
  _text(market_text::TITLE, {210, 42, 900, 90}, 64).set_name("MarketTitle");
  _text("有些记忆，也许别人正需要。", {214, 130, 900, 50}, 28, MUTED());
  _currency({1620, 50, 430, 88}, m_page->coins(), "记忆碎片", kit_action::go_to(*host, vaq::shell::titles::SHOP));
  _currency({2080, 50, 430, 88}, m_page->packs(), "车票", kit_action::go_to(*host, vaq::shell::titles::STATION));

  // Starts with the host's current feedback text, so a message from before this render stays
  // readable in the new footer.
  auto& footer = canvas->add<Label>(host->feedback());
  footer.set_name("MarketStatus");
  footer.set_mouse_filter(MouseFilter::Ignore);
  footer.set_rect({60, 1370, 2440, 50});
  set_status(&footer);
}

// Seven buttons start at y 620 in steps of 100, so the last one ends at 1220 + 86 = 1306, inside
// the side panel that ends at 1340. An eighth tab would need a tighter step.
void market_view::build_tabs() {
  panel(*canvas, {60, 230, 480, 1110}).set_name("MarketSide");
  _picture(*canvas, "印象集市.png", {2069, 611, 420, 340}, {90, 250, 420, 340}).set_effect(Effect::make(effects::INK_ONLY));
  float y = 620;
  for (const market_tab& t : market_tabs()) {
    // Copied into a string so that each button's callback owns its key.
    const std::string key = t.key;
    auto& b = button(*canvas, "", {90, y, 420, 86}, kit_action([this, key] { _tab(key); }),
                     m_page->shell.market_tab == key);
    b.set_name(std::string("MarketTab ") + t.key);
    _doodle(b, t.icon, {40, 18, 50, 50});
    text_at(b, t.caption, {110, 0, 290, 86}, 30).set_horizontal_alignment(TextAlign::Left);
    y += 100;
  }
}

// ------------------------------------------------------------------------------------------ body

void market_view::build_body() {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  _text(p.tab().caption, {BODY_X, 230, 1200, 80}, 44).set_name("MarketHeading");
  // Built ahead of the early returns, since the sync notice asks the player to press it.
  auto& refresh = button(*canvas, "刷新", {2300, 230, 200, 80},
                         kit_action([&shell] { shell.start(_market_run(shell, "browse")); }));
  refresh.set_name("MarketRefresh");
  if (!p.signed_in()) refresh.set_disabled(true);

  if (!p.signed_in()) {
    text_at(*canvas, market_text::SIGNED_OUT, {BODY_X, 560, BODY_W, 80}, 34).set_name("MarketSignedOut");
    button(*canvas, "前往登录", {1400, 680, 300, 90}, kit_action::go_to(*host, vaq::shell::titles::LOGIN), true)
        .set_name("MarketLogin");
    return;
  }
  if (p.needs_sync()) {
    auto& notice = text_at(*canvas, market_text::NEEDS_SYNC, {BODY_X, 330, BODY_W, 980}, 34);
    notice.set_horizontal_alignment(TextAlign::Center);
    notice.set_name("MarketNeedsSync");
    return;
  }
  // Both form tabs, listing and buy order, go through _publish, as neither has a list.
  if (p.form_tab()) {
    _publish();
    return;
  }
  market_widgets::filter_layout layout;
  layout.search_label = Rect2{BODY_X, 330, 150, 72};
  layout.search = {BODY_X + 160, 330, 520, 72};
  layout.set_label = Rect2{BODY_X + 720, 330, 150, 72};
  layout.set = {BODY_X + 880, 330, 440, 72};
  // The three buttons start at x 1960, 2140 and 2320; the last ends at 2480, within the body's
  // right edge at 2500.
  for (int i = 0; i < 3; ++i) layout.variants[i] = {BODY_X + 1360 + i * 180.0f, 330, 160, 72};
  layout.placeholder = "卡牌名称 / 编号";
  layout.scope = "market_view/_filters/sets";
  // A filter change rebuilds the shelf alone. The filter row sits on the canvas outside the shelf,
  // so the search field survives while the player types.
  market_widgets::filters(*this, p, *canvas, layout, [this] { _refresh_shelf(); });
  _refresh_shelf();
}

// The local page is reset before _market_tab renders, otherwise the new tab would open on the page
// number left by the old one.
void market_view::_tab(const std::string& key) {
  m_page->set_local_page(0);
  _market_tab(m_page->shell, key);
}

// ----------------------------------------------------------------------------------------- shelf

void market_view::_refresh_shelf() {
  market_page& p = *m_page;
  // The old shelf may hold the very pager button whose callback is running, so its deletion is
  // queued instead of done on the spot. Hiding it first keeps it from showing together with the
  // new shelf.
  if (m_shelf) {
    m_shelf->hide();
    m_shelf->queue_free();
  }
  auto& shelf = canvas->add<Control>();
  shelf.set_name("MarketShelf");
  shelf.set_mouse_filter(MouseFilter::Ignore);
  shelf.set_rect({BODY_X, SHELF_Y, BODY_W, 930});
  m_shelf = &shelf;

  // Kept in a member because _page later needs the same match count that the pager was drawn with.
  m_matches = p.matches();
  const int pages = p.pages(m_matches.size(), LISTING_PAGE_SIZE);
  const int local = p.local_page(pages);
  // The gaps lie between tiles, one fewer than the tiles themselves. Six tiles, for example, would
  // each get (1900 - 5 × 40) / 6, about 283 units.
  const float tile_w = (BODY_W - TILE_GAP * (LISTING_PAGE_SIZE - 1)) / LISTING_PAGE_SIZE;
  for (int i = 0; i < LISTING_PAGE_SIZE; ++i) {
    // Index into the filtered matches, not the raw reply. The loop stops at the end of the
    // matches, so the last page may be partly filled.
    const std::size_t index = static_cast<std::size_t>(local * LISTING_PAGE_SIZE + i);
    if (index >= m_matches.size()) break;
    tile(shelf, m_matches[index], {i * (tile_w + TILE_GAP), 0, tile_w, TILE_H});
  }
  // An empty own list also offers a button to the form that fills it. This tests the filtered
  // rows, so it shows too when the filters hide everything.
  if (m_matches.empty()) {
    text_at(shelf, p.empty_text(), {0, 200, BODY_W, 200}, 34).set_name("MarketEmpty");
    const std::string& key = p.shell.market_tab;
    if (key == market_text::MINE)
      button(shelf, "去摆摊", {800, 420, 300, 90}, kit_action([this] { _tab(market_text::PUBLISH); }), true)
          .set_name("MarketGoPublish");
    if (key == market_text::MY_BOUNTIES)
      button(shelf, "发布收购需求", {780, 420, 340, 90}, kit_action([this] { _tab(market_text::POST); }), true)
          .set_name("MarketGoPost");
  }
  // Needs m_shelf to point at the new shelf already, as the pager adds its buttons there.
  pager(local, pages);
  // Counts the unfiltered own listings, so the number in the hint doesn't shrink with a search.
  auto& hint = text_at(shelf, p.hint(p.list("mine").size()), {0, HINT_Y, BODY_W, 44}, 26, MUTED());
  hint.set_horizontal_alignment(TextAlign::Center);
  hint.set_name("MarketHint");
}

// Both buttons stay in place and are merely disabled at the ends. On a public list the count
// covers the loaded batch, so the next button can be enabled on "3 / 3" when the server has more.
void market_view::pager(int local, int pages) {
  market_page& p = *m_page;
  auto& prev = button(*m_shelf, "上一页", {700, PAGER_Y, 210, 65}, kit_action([this] { _page(-1); }));
  prev.set_name(market_widgets::PREV);
  prev.set_disabled(!p.can_step_back(local));
  auto& count = text_at(*m_shelf, n(local + 1) + " / " + n(pages), {950, PAGER_Y, 200, 65}, 27, MUTED());
  count.set_horizontal_alignment(TextAlign::Center);
  count.set_name("MarketPageCount");
  auto& next = button(*m_shelf, "下一页", {1190, PAGER_Y, 210, 65}, kit_action([this] { _page(1); }));
  next.set_name(market_widgets::NEXT);
  next.set_disabled(!p.can_step_on(local, pages));
}

void market_view::_page(int delta) {
  m_page->step(delta, m_page->pages(m_matches.size(), LISTING_PAGE_SIZE), [this] { _refresh_shelf(); });
}

// ----------------------------------------------------------------------------------------- tiles

void market_view::tile(Control& shelf, const Json& row, const Rect2& box) {
  market_page& p = *m_page;
  const std::string& key = p.shell.market_tab;
  const std::string id = row_text(row, "card_id");
  auto& t = panel(shelf, box);
  t.set_name("MarketTile " + n(row_int(row, "id")));
  t.set_mouse_filter(MouseFilter::Ignore);
  const float w = box.size.x;
  // Half the leftover width on each side centres the picture: a tile 290 wide puts it at x 30.
  market_widgets::card_picture(*this, p, t, id, {(w - 230) / 2, 25, 230, 409}, row_text(row, "card_name"));
  auto& badge = text_at(t, "×" + n(row_int(row, "quantity")), {w - 120, 20, 100, 50}, 28);
  badge.set_horizontal_alignment(TextAlign::Right);
  badge.set_name("MarketBadge");

  std::string price, party, detail;
  const bool history = key == market_text::HISTORY;
  const bool bounty = key == market_text::BOUNTIES || key == market_text::MY_BOUNTIES;
  const std::int64_t amount = row_int(row, "price"), quantity = row_int(row, "quantity");
  // Must come before the general history case, or a withdrawn entry would read as a sale. A
  // withdrawn buy order shows coins refunded, a withdrawn listing shows cards returned.
  if (history && row_text(row, "status") == "cancelled") {
    price = row_text(row, "kind") == "bounty" ? "已退款 " + n(amount) + " 碎片" : "已退回 " + n(quantity) + " 张";
    party = "已撤回";
    detail = "撤回不收费";
  } else if (history) {
    // The flag picks the player's side of the trade. Tax and income appear for the seller alone,
    // and a row without seller_income shows the full price as income.
    const bool sold = vaq::model::get_bool(row, "sold_by_me", false);
    price = "成交 " + n(amount) + " 碎片";
    party = (sold ? "售予 " : "购自 ") + row_text(row, "peer_name", "旅人");
    detail = sold ? "税 " + n(row_int(row, "tax")) + " · 实收 " + n(row_int(row, "seller_income", amount)) + " 碎片"
                  : std::string("已收入随身记忆");
  } else if (bounty) {
    price = "收购每张 " + n(amount) + " 碎片";
    party = key == market_text::MY_BOUNTIES ? std::string("记忆碎片已托管") : "收购者：" + row_text(row, "buyer_name", "旅人");
    detail = "还需 " + n(quantity) + " 张 · 可交 " + n(p.held(id)) + " 张";
  } else if (row_text(row, "pricing_mode", "unit") == "total") {
    price = "旧整单 " + n(amount) + " 碎片";
    party = row_text(row, "seller_name", "卡牌由集市托管");
    detail = "请撤回后按张重新上架";
  } else {
    price = "每张 " + n(amount) + " 碎片";
    party = row_text(row, "seller_name", "卡牌由集市托管");
    detail = "剩余 " + n(quantity) + " 张 · 可逐张购买";
  }
  text_at(t, price, {20, 450, w - 40, 50}, 30).set_name("MarketPrice");
  auto& who = text_at(t, party, {20, 505, w - 40, 45}, 26, MUTED());
  // Player names vary in length, so the line is kept to one row and cut with an ellipsis instead
  // of running into the detail below.
  who.set_wrap(TextWrap::None);
  who.set_overrun(TextOverrun::Ellipsis);
  who.set_clip_text(true);
  who.set_name("MarketParty");
  text_at(t, detail, {20, 555, w - 40, 60}, 24, MUTED()).set_name("MarketDetail");
  // Closed trades offer nothing to do, so the closing time takes the button's place and
  // tile_action is not reached.
  if (history) {
    text_at(t, market_page::closed_text(row_text(row, "closed_at")), {20, 650, w - 40, 60}, 24, MUTED())
        .set_name("MarketClosedAt");
    return;
  }
  tile_action(t, row, {40, 640, w - 80, 90});
}

void market_view::tile_action(Control& t, const Json& row, const Rect2& rect) {
  const std::string& key = m_page->shell.market_tab;
  vaq::shell::main& shell = m_page->shell;
  // The callbacks outlive this call, and m_matches is replaced on every shelf rebuild, so each
  // captures its own copy of the row instead of a reference.
  const Json kept = row;
  std::string caption;
  kit_action action;
  if (key == market_text::BROWSE) {
    caption = "查看商品";
    action = kit_action([this, kept] { _inspect(kept); });
  } else if (key == market_text::MINE) {
    caption = "撤回卡牌";
    // Withdrawing a listing goes straight to the shell's confirmation; the other three cases open
    // a dialog of this page first.
    action = kit_action([&shell, kept] { _market_confirm(shell, "cancel", kept); });
  } else if (key == market_text::BOUNTIES) {
    caption = "查看收购";
    action = kit_action([this, kept] { _bounty_inspect(kept, false); });
  } else {
    caption = "撤回收购";
    action = kit_action([this, kept] { _bounty_inspect(kept, true); });
  }
  button(t, caption, rect, action).set_name("MarketTileAction");
}

// ------------------------------------------------------------------------------------- per frame

void market_view::frame_step(double seconds) {
  album_view::frame_step(seconds);
  const bool open = overlay.get() != nullptr;
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
}

}  // namespace vaq::features
