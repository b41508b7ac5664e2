// Sections: frame · lobby and purchase window · pool · results · per frame.
#include "features/station_workshop/station_mobile_view.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/gui/scroll_container.h"
#include "engine/render/effect.h"
#include "ui/kit/text_fit.h"
#include "ui/kit/card_detail.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

// The band between the header and the footer line at 852. The page bodies lay themselves out
// inside these 680 units.
constexpr float TOP = 160, BOTTOM = 840;
// Height per width: a card 160 wide is about 284 high.
constexpr float CARD_RATIO = 16.0f / 9.0f;

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

station_mobile_view::station_mobile_view() {
  set_name("station_mobile_view");
  pins_footer = true;
}

// ----------------------------------------------------------------------------------- frame

void station_mobile_view::build(vaq::shell::main& shell) {
  // The page object comes first because build_frame and the tab builders read the tab, the
  // balances and the prices through it.
  m_page = std::make_unique<station_page>(shell);
  setup(vaq::ui::shell_host::of(shell));
  set_meta("mobile_landscape", true);
  // Leaves a margin of 30 at the right edge.
  m_body_w = logical_width - m_body_x - 30;
  build_frame();
  const std::string& tab = shell.station_tab;
  // Any other tab value falls through to the lobby.
  if (tab == station_text::POOL) build_pool();
  else if (tab == station_text::RESULTS) build_results();
  else build_lobby();
  _fit();
  update_buttons();
  // Comes last, since the reveal works on the cells that build_results has registered with the
  // page.
  if (tab == station_text::RESULTS && m_page->reveal_due()) reveal();
}

void station_mobile_view::build_frame() {
  const std::string& tab = m_page->shell.station_tab;
  const float L = logical_width;
  auto& home = button(*canvas, "", {30, 24, 100, 100}, kit_action::go_to(*host, kit_host::HOME), false, true);
  home.set_name("BackHome");
  home.set_tooltip_text("返回主页");
  _doodle(home, "home", {12, 12, 76, 76});
  text_at(*canvas, station_text::TITLE, {150, 30, 520, 90}, 46).set_name("StationTitle");
  // The two counters are placed from the right edge: each is 260 wide, with 30 between them and 30
  // to the edge. Only the coins lead to the shop; the ticket counter has an empty action.
  _home_counter({L - 580, 20, 260, 122}, m_page->coins(), false, kit_action::go_to(*host, station_text::SHOP));
  _home_counter({L - 290, 20, 260, 122}, m_page->packs(), true, kit_action());

  // The title doubles as the tab's key: it is the caption, the value that choose_tab stores, and
  // what decides the highlight. The results tab has no button here, so neither is highlighted
  // while it is shown.
  const auto tab_button = [&](const char* title, const char* name, float y) {
    auto& b = button(*canvas, title, {30, y, 370, 90}, kit_action([this, title] { choose_tab(title); }), tab == title);
    b.set_name(name);
  };
  tab_button(station_text::LOBBY, "StationLobby", TOP);
  tab_button(station_text::POOL, "StationPool", TOP + 110);
  // The target keeps the proportions of the 800 x 700 source: 370 * 700 / 800 is about 324.
  _picture(*canvas, "车站看板.png", {0, 0, 800, 700}, {30, TOP + 230, 370, 324}).set_effect(Effect::make(effects::INK_ONLY));
  text_at(*canvas, "一张车票，\n一段未知的记忆。", {30, TOP + 570, 370, 110}, 32, MUTED());

  // The label lies across the full width and ignores the mouse, so it takes no taps. It is
  // registered as the status label through set_status.
  auto& footer = canvas->add<Label>(m_page->footer_text());
  footer.set_name("StationStatus");
  footer.set_mouse_filter(MouseFilter::Ignore);
  footer.set_rect({30, 852, L - 60, 40});
  set_status(&footer);
}

// The tab is kept in the shell and not in this view, so it is still known when the render builds
// the page anew.
void station_mobile_view::choose_tab(const std::string& tab) {
  m_page->shell.station_tab = tab;
  m_page->shell._render();
}

// ------------------------------------------------------------------ lobby and purchase window

void station_mobile_view::build_lobby() {
  // The wide layout needs a body of at least 480 + 420 + 30 = 930. For a body of 1400 the ticket
  // is 950 wide and about 434 high; the trip buttons start at about 619 and 729, and the second
  // ends near 819, above BOTTOM.
  constexpr float PANEL_W = 420;
  const float ticket_w = m_body_w - PANEL_W - 30, panel_x = m_body_x + ticket_w + 30;
  if (ticket_w < 480) {
    // Too narrow for the panels beside the ticket: the ticket, a row of the two trips, and the two
    // panels side by side under them.
    const float tw = std::min(m_body_w, 240.0f * 1400 / 640), half = (m_body_w - 20) / 2;
    // With the ticket at its cap the trips start at 160 + 240 + 15 = 415 and the panels at 515,
    // which leaves the panels 325 down to BOTTOM.
    const float trips = TOP + tw * 640 / 1400 + 15, panels = trips + 100;
    lobby_ticket(tw, {Rect2(m_body_x, trips, half, 80), Rect2(m_body_x + half + 20, trips, half, 80)});
    lobby_gift({m_body_x, panels, half, BOTTOM - panels});
    lobby_purchase({m_body_x + half + 20, panels, half, BOTTOM - panels});
    return;
  }
  // Two panels of 330 and a gap of 20 fill the 680 of the band exactly.
  const float panel_h = (BOTTOM - TOP - 20) / 2;
  const float th = ticket_w * 640 / 1400;
  lobby_ticket(ticket_w, {Rect2(m_body_x, TOP + th + 25, ticket_w, 90), Rect2(m_body_x, TOP + th + 135, ticket_w, 90)});
  lobby_gift({panel_x, TOP, PANEL_W, panel_h});
  lobby_purchase({panel_x, TOP + panel_h + 20, PANEL_W, panel_h});
}

// The ticket picture with its texts and the two trip buttons under it.
void station_mobile_view::lobby_ticket(float tw, const std::array<Rect2, 2>& trips) {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const float x = m_body_x, th = tw * 640 / 1400;

  _picture(*canvas, "大车票.png", {0, 0, 1400, 640}, {x, TOP, tw, th}).set_effect(Effect::make(effects::INK_ONLY));
  // The ticket's texts keep to their places on the picture, smaller on a small ticket.
  const auto on_ticket = [&](const std::string& value, const Rect2& box, float font, Color color) -> Label& {
    // The size the label already has is the upper limit and 18 the lower, so the text shrinks only
    // where its box is too small.
    Label& label = text_at(*canvas, value, box, font, color);
    return vaq::ui::text_fit::fit(label, box, label.theme_font_size(), 18);
  };
  // Left edges and widths scale with the ticket, but the line steps of 75 and 128 are fixed. On a
  // ticket 240 high the third line ends at about 19 + 128 + 48 = 195, still on the picture.
  on_ticket(station_text::TITLE, {x + 0.05f * tw, TOP + 0.08f * th, 0.6f * tw, 70}, 46, INK());
  on_ticket("通往未知的记忆", {x + 0.05f * tw, TOP + 0.08f * th + 75, 0.6f * tw, 48}, 32, INK());
  on_ticket("每次带回 " + n(p.cards_per_pack()) + " 张卡牌", {x + 0.05f * tw, TOP + 0.08f * th + 128, 0.6f * tw, 48},
            32, MUTED())
      .set_name("StationCardsPerTrip");
  // The stub's box runs from 0.745 to 0.995 of the ticket's width. Its text has three fixed lines,
  // hence the lower font limit of 14.
  auto& stub = text_at(*canvas, "未知的风景\n也会成为\n你的记忆。", {x + 0.745f * tw, TOP + 0.05f * th, 0.25f * tw, 0.48f * th},
                       26, MUTED());
  stub.set_horizontal_alignment(TextAlign::Center);
  stub.set_name("StationStub");
  vaq::ui::text_fit::fit(stub, {x + 0.745f * tw, TOP + 0.05f * th, 0.25f * tw, 0.48f * th}, stub.theme_font_size(), 14);

  // The action captures the shell and nothing of this view, so the trip it starts does not lean on
  // the page that was on screen.
  auto& one = button(*canvas, "出发 · 1 张车票", trips[0], kit_action([&shell] { shell.start(shell._station_open(1)); }), true);
  one.set_name("TravelOne");
  auto& ten = button(*canvas, "旅行十次 · 10 张车票", trips[1],
                     kit_action([&shell] { shell.start(shell._station_open(10)); }), true);
  ten.set_name("TravelTen");
  for (const auto& [trip, box] : {std::pair{&one, trips[0]}, std::pair{&ten, trips[1]}})
    vaq::ui::text_fit::fit(*trip, box, trip->theme_font_size(), 24);
  // The page keeps pointers to the buttons, and update_buttons works through it on every frame. A
  // builder that adds such a button has to hand it over here.
  p.trip = &one;
  p.ten = &ten;
}

void station_mobile_view::lobby_gift(const Rect2& box) {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  // The contents keep 25 from either side of the panel. The button is placed from the bottom edge,
  // at 110 above it and 90 high, so 20 stay free whatever the panel's height.
  const float rx = box.position.x, gy = box.position.y, inner = box.size.x - 50, panel_h = box.size.y;
  panel(*canvas, box);
  text_at(*canvas, "今日赠票", {rx + 25, gy + 15, inner, 55}, 36);
  text_at(*canvas, "每日 " + n(p.daily_gift()) + " 张 · 北京时间零点更新", {rx + 25, gy + 75, inner, 110}, 28, MUTED())
      .set_name("StationGiftNote");
  // Missing station data counts as not claimed. The value picks only the caption.
  const bool claimed = vaq::model::get_bool(p.station(), "claimed", false);
  auto& claim = button(*canvas, claimed ? "今日已领取" : "领取赠票", {rx + 25, gy + panel_h - 110, inner, 90},
                       kit_action([&shell] { shell.start(shell._station_claim()); }));
  vaq::ui::text_fit::fit(claim, {rx + 25, gy + panel_h - 110, inner, 90}, claim.theme_font_size(), 24);
  claim.set_name("StationClaim");
  p.claim = &claim;
}

void station_mobile_view::lobby_purchase(const Rect2& box) {
  station_page& p = *m_page;
  const float rx = box.position.x, py = box.position.y, inner = box.size.x - 50, panel_h = box.size.y;
  panel(*canvas, box);
  text_at(*canvas, "补充车票", {rx + 25, py + 15, inner, 55}, 36);
  text_at(*canvas, "今日已补充 " + n(vaq::model::get_int(p.station(), "purchased", 0)) + " 张 · 价格逐次增加",
          {rx + 25, py + 75, inner, 110}, 28, MUTED())
      .set_name("StationPurchased");
  // The caption shows the price at the time of the build; open_purchase reads it again for the
  // window.
  auto& buy = button(*canvas, "补充 1 张 · " + n(p.price()) + " 碎片", {rx + 25, py + panel_h - 110, inner, 90},
                     kit_action([this] { open_purchase(); }));
  if (inner < 300) vaq::ui::text_fit::tighten(buy, 8);  // the price must stay readable
  vaq::ui::text_fit::fit(buy, {rx + 25, py + panel_h - 110, inner, 90}, buy.theme_font_size(), 20);
  buy.set_name("StationBuy");
  p.buy = &buy;
}

void station_mobile_view::open_purchase() {
  vaq::shell::main& shell = m_page->shell;
  // The price is read once, here: the purchase sends what the window showed.
  const std::int64_t price = m_page->price();
  auto& body = modal("补充车票");
  flow_label(body, "花费 " + n(price) + " 记忆碎片补充 1 张车票，每次出发带回 " + n(m_page->cards_per_pack()) + " 张卡牌。",
             34)
      .set_name("StationPurchaseText");
  // Shared by all copies of the action, so a second press finds the flag set and buys nothing
  // more.
  auto confirmed = std::make_shared<bool>(false);
  auto& ok = flow_button(body, "确认补票", kit_action([this, &shell, price, confirmed] {
                           // While the cloud is busy the press is ignored without setting the
                           // flag, so the player can press again once it is free.
                           if (*confirmed || shell.cloud_busy) return;
                           *confirmed = true;
                           close_modal();
                           shell.start(shell._station_buy_confirmed(price));
                         }));
  ok.set_name("ConfirmTicketPurchase");
}

// ------------------------------------------------------------------------------------ pool

void station_mobile_view::build_pool() {
  vaq::shell::main& shell = m_page->shell;
  const float x = m_body_x;
  // Leaves 440 on the right: 420 for the search field and a gap of 20.
  text_at(*canvas, station_pool::foil_line(shell.game->economy, true), {x, TOP, m_body_w - 440, 70}, 32, MUTED())
      .set_name("StationFoilRate");
  auto& search = canvas->add<LineEdit>();
  search.set_name("StationPoolSearch");
  search.set_placeholder("搜索卡名 / 编号");
  search.set_font_size(32);
  search.set_rect({x + m_body_w - 420, TOP, 420, 70});
  // A new text changes the number of matches, so paging starts over. Only the row is rebuilt: the
  // field stays outside it and keeps its text while the player types.
  search.text_changed.connect([this](const std::string&) {
    pool_page = 0;
    fill_pool();
  });
  pool_search = &search;
  // `this->` is needed because the local reference has the same name as the member.
  this->search = &search;
  fill_pool();
}

// Replaces the whole card row, for a new search text as well as for a page turn. It reads the
// search text and pool_page, so both must be set before the call.
void station_mobile_view::fill_pool() {
  if (m_pool_row) m_pool_row->queue_free();
  auto& row = canvas->add<Control>();
  row.set_name("StationPoolRow");
  row.set_mouse_filter(MouseFilter::Ignore);
  row.set_rect({m_body_x, TOP + 95, m_body_w, BOTTOM - TOP - 95});
  m_pool_row = &row;
  // The old field belonged to the row being dropped. The pointer stays null until the new pager is
  // built below.
  page_input = nullptr;

  const vaq::model::game_state& game = *m_page->shell.game;
  // Summed over the whole pool and not over the matches, so a card's chance reads the same
  // whatever is searched for.
  const double total = station_pool::total_weight(game.pool);
  const auto found = station_pool::matches(game.pool, game.cards, pool_search ? pool_search->text() : "");
  const int pages = station_pool::page_count(found.size());
  // Corrects a page number that is out of range, whether it was typed into the pager or left over
  // from a longer list.
  pool_page = station_pool::clamp_page(pool_page, pages);

  // The cards of a page share the width evenly, with at least 20 between them, and grow no wider
  // than 190.
  const float pitch = m_body_w / station_pool::POOL_PAGE_SIZE, card_w = std::min(pitch - 20, 190.0f);
  const float card_h = card_w * CARD_RATIO;
  if (found.empty()) text_at(row, station_text::NOTHING_FOUND, {0, 0, m_body_w, card_h + 90}, 32).set_name("StationPoolEmpty");
  // Page 0 starts at match 0 and page 2 at 2 * POOL_PAGE_SIZE; the last page may be shorter.
  const std::size_t first = static_cast<std::size_t>(pool_page) * station_pool::POOL_PAGE_SIZE;
  for (std::size_t i = first; i < found.size() && i < first + station_pool::POOL_PAGE_SIZE; ++i) {
    const float cx = (i - first) * pitch;
    const Json data = *found[i].card;
    tap_card(row, data, {cx + (pitch - card_w) / 2, 0, card_w, card_h}).set_name("PoolCard " + found[i].id);
    auto& caption = text_at(row, vaq::model::get_text(data, "name", "历史卡牌") + "\n" +
                                     station_pool::chance_text(found[i].weight, total),
                            {cx, card_h + 8, pitch, 84}, 26);
    caption.set_horizontal_alignment(TextAlign::Center);
    caption.set_name("PoolChance " + found[i].id);
  }

  // The pager under the row.
  const float y = card_h + 120;
  vaq::ui::pager::layout where;
  where.prev = {0, y, 130, 56};
  where.field = Rect2{170, y, 86, 56};
  where.count = {276, y, 110, 56};
  where.next = {400, y, 130, 56};
  where.name = "Station";
  page_turner.build(*this, row, where, [this](int page) { go_to_page(page); }, [this] { return busy(); });
  page_turner.show(pool_page, pages, !busy());
  page_input = page_turner.field();
}

// Takes any number, since fill_pool brings it into range.
void station_mobile_view::go_to_page(int page) {
  pool_page = page;
  fill_pool();
}

vaq::ui::memory_card& station_mobile_view::tap_card(Node& parent, const Json& data, const Rect2& rect) {
  vaq::ui::memory_card& c = card(parent, data, rect);
  // On touch screens the card's own input would fight the scrolling; a plain button takes the tap.
  c.set_mouse_filter(MouseFilter::Ignore);
  auto& tap = c.add<Button>();
  tap.set_name("CardTapTarget");
  // Every state gets the empty style, so the button lying over the card is not seen.
  const StyleBox none = StyleBox::none();
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
    tap.add_theme_stylebox_override(state, none);
  tap.set_rect({{0, 0}, rect.size});
  // Captures a copy of the card's data, because the parameter is only a reference and the tap
  // comes long after this call.
  tap.on_pressed = [this, data] { vaq::ui::card_detail::show(*this, data); };
  return c;
}

// --------------------------------------------------------------------------------- results

void station_mobile_view::build_results() {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const std::vector<std::string> ids = p.last();
  // Counts from the ids alone, while the grid below leaves out ids that the catalog does not know.
  // The summary can therefore name more cards than are shown.
  const trip_summary sum = station_page::summarize(ids);
  const float x = m_body_x, w = m_body_w;
  auto& summary = text_at(*canvas, "本次带回 " + n(sum.cards) + " 张 · 镭射 " + n(sum.foils) + " 张 · 已收入随身记忆",
                          {x, TOP, w, 60}, 32);
  summary.set_name("StationSummary");
  summary.set_wrap(TextWrap::None);  // one line over the cards, smaller in narrow windows
  vaq::ui::text_fit::fit(summary, {x, TOP, w, 60}, summary.theme_font_size(), 22);

  auto& scroll = canvas->add<ScrollContainer>();
  scroll.set_name("StationResultsScroll");
  scroll.set_horizontal_enabled(false);
  scroll.set_rect({x, TOP + 70, w, 500});
  vaq::ui::touch_scroll::queue_configure(scroll);
  auto& body = scroll.add<Control>();
  body.set_name("StationResults");
  body.set_mouse_filter(MouseFilter::Ignore);

  constexpr int COLUMNS = 6;
  // For a body of 1400 the pitch is 230, the card reaches its limit of 160 and is about 284 high,
  // and a row takes about 346 with its caption.
  const float pitch = (w - 20) / COLUMNS, card_w = std::min(pitch - 24, 160.0f), card_h = card_w * CARD_RATIO;
  const float row_h = card_h + 62;
  if (ids.empty()) {
    body.set_custom_minimum_size({w - 20, 480});
    text_at(body, "还没有旅行记录，出发后将在这里展示带回的卡牌。", {0, 0, w - 20, 480}, 32).set_name("StationResultsEmpty");
  }
  // The grid is centred on the width of its first row.
  const std::size_t first_row = std::min<std::size_t>(COLUMNS, ids.size());
  const float left = (w - 20 - first_row * pitch) / 2;
  // Counts the cards drawn and not the ids read, so an unknown id leaves no hole in the grid.
  std::size_t placed = 0;
  for (const std::string& id : ids) {
    const Json* found = shell.game->cards.find(id);
    if (!found) continue;
    const Json data = *found;
    auto& cell = body.add<Control>();
    cell.set_name("ResultCell " + std::to_string(placed));
    cell.set_mouse_filter(MouseFilter::Ignore);
    // Card 7, counted from 0, goes to column 1 of row 1. The 8 keeps the first row off the top
    // edge.
    cell.set_rect({left + (placed % COLUMNS) * pitch, 8 + (placed / COLUMNS) * row_h, pitch, row_h});
    tap_card(cell, data, {(pitch - card_w) / 2, 0, card_w, card_h});
    auto& name = text_at(cell, vaq::model::get_text(data, "name", "历史卡牌"), {0, card_h + 4, pitch, 48}, 26);
    name.set_horizontal_alignment(TextAlign::Center);
    // Registered in the order shown, for the page's reveal.
    p.cells.emplace_back(cell);
    ++placed;
  }
  // Rounds up to whole rows: 10 cards give (10 + 5) / 6 = 2. The minimum height is what the scroll
  // area has to scroll over; the 16 covers the 8 above the grid and 8 below it.
  if (placed > 0) body.set_custom_minimum_size({w - 20, ((placed + COLUMNS - 1) / COLUMNS) * row_h + 16});
  // The scroll area ends at TOP + 570, so 20 stay free, and the buttons end exactly at BOTTOM.
  results_buttons(TOP + 590);
}

void station_mobile_view::results_buttons(float by) {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const float x = m_body_x, bw = (m_body_w - 40) / 3;
  auto& again = button(*canvas, "再出发 · 1 张车票", {x, by, bw, 90},
                       kit_action([&shell] { shell.start(shell._station_open(1)); }));
  again.set_name("TravelOne");
  auto& ten = button(*canvas, "旅行十次 · 10 张车票", {x + bw + 20, by, bw, 90},
                     kit_action([&shell] { shell.start(shell._station_open(10)); }));
  ten.set_name("TravelTen");
  // The two trip captions are long: a smaller font keeps all three buttons one width.
  for (auto [b, at] : {std::pair{&again, x}, std::pair{&ten, x + bw + 20}}) {
    // Below 400 per button, which is a body narrower than 1240, the inner margins give way before
    // the font does.
    if (bw < 400) vaq::ui::text_fit::tighten(*b, 8);
    vaq::ui::text_fit::fit(*b, {at, by, bw, 90}, 30, 20);
  }
  // The same two slots that the lobby fills, so the per-frame update covers the trip buttons on
  // either tab.
  p.trip = &again;
  p.ten = &ten;
  button(*canvas, "随身记忆", {x + 2 * (bw + 20), by, bw, 90}, kit_action::go_to(*host, station_text::BAG))
      .set_name("StationBag");
}

// ------------------------------------------------------------------------------- per frame

void station_mobile_view::update_buttons() { m_page->update_buttons(); }

void station_mobile_view::reveal() { m_page->reveal(*this); }

// The argument is not used: the fit is worked out anew from the view itself.
void station_mobile_view::resize_results(float) { _fit(); }

// Before build() there is no page object, and the base class supplies the text.
std::string station_mobile_view::footer_text() const { return m_page ? m_page->footer_text() : landscape_paper::footer_text(); }

// Runs every frame, so the buttons follow changes in the shell without a rebuild.
void station_mobile_view::frame_step(double seconds) {
  landscape_paper::frame_step(seconds);
  update_buttons();
  // The shell holds back background syncs and owed renders while the purchase window is open.
  const bool open = overlay.get() != nullptr;
  // Written on the first frame and then only when the window opens or closes, not on every frame.
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
}

}  // namespace vaq::features
