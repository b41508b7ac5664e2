// Sections: frame · lobby · pool · results · per frame.
#include "features/station_workshop/station_view.h"

#include <algorithm>

#include "engine/render/effect.h"
#include "features/station_workshop/station_pool.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/social_paper.h"
#include "ui/kit/card_record.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

// The body runs from x 680 to 680 + 1820 = 2500, 60 units right of the side panel, which ends at
// 620. The boxes in the body are placed from these values, but several x positions below (1800,
// 1850, 2150) are written out and have to move along with them.
constexpr float BODY_X = 680, BODY_Y = 330, BODY_W = 1820;
constexpr float CARD_RATIO = 16.0f / 9.0f;
constexpr int POOL_COLUMNS = 6;
// 250 * 16 / 9 is about 444.4. The list's rows add 80 to this for the chance text under the card.
constexpr float POOL_CARD_W = 250, POOL_CARD_H = POOL_CARD_W * CARD_RATIO;

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

station_view::station_view() {
  set_name("station_view");
  pins_footer = true;
}

// ----------------------------------------------------------------------------------- frame

void station_view::build(vaq::shell::main& shell) {
  // A new page object on each build drops the button and cell references of the previous one, so a
  // tab that lacks a button leaves its reference empty. It has to exist before build_frame, which
  // reads the tab and the counters through it.
  m_page = std::make_unique<station_page>(shell);
  album_view::build(vaq::ui::shell_host::of(shell));
  build_frame();
  const std::string& tab = shell.station_tab;
  if (tab == station_text::POOL) build_pool();
  else if (tab == station_text::RESULTS) build_results();
  else build_lobby();
  // Comes after the tab body, which registers the buttons this call enables or disables. The
  // reveal follows for the same reason: it needs the cells that build_results has collected.
  update_buttons();
  if (tab == station_text::RESULTS && m_page->reveal_due()) reveal();
}

void station_view::build_frame() {
  const std::string& tab = m_page->shell.station_tab;
  auto& home = _link("", {60, 50, 120, 120}, kit_action::go_to(*host, kit_host::HOME));
  home.set_name("StationHome");
  home.set_tooltip_text("返回主页");
  _doodle(home, "home", {14, 14, 92, 92});
  _text(station_text::TITLE, {210, 42, 900, 90}, 64).set_name("StationTitle");
  _text("下一站，未知的记忆。", {214, 130, 900, 50}, 28, MUTED());
  _currency({1620, 50, 430, 88}, m_page->coins(), "记忆碎片", kit_action::go_to(*host, station_text::SHOP));
  _currency({2080, 50, 430, 88}, m_page->packs(), "车票", kit_action());

  panel(*canvas, {60, 230, 560, 1110}).set_name("StationSide");
  _picture(*canvas, "车站看板.png", {0, 0, 800, 700}, {100, 262, 480, 420}).set_effect(Effect::make(effects::INK_ONLY));
  const auto tab_button = [&](const char* title, const char* icon, float y) {
    const bool current = tab == title;
    // The lambda keeps the bare title pointer, which is sound because the titles passed in are
    // constants that live as long as the program. Pass no temporary string here.
    auto& b = button(*canvas, "", {100, y, 480, 100}, kit_action([this, title] { choose_tab(title); }), current);
    b.set_name(std::string("StationTab ") + title);
    _doodle(b, icon, {70, 22, 56, 56});
    auto& caption = text_at(b, title, {140, 0, 300, 100}, 34);
    caption.set_horizontal_alignment(TextAlign::Left);
  };
  tab_button(station_text::LOBBY, "clock", 720);
  tab_button(station_text::POOL, "note", 845);
  text_at(*canvas, "一张车票，一段未知。", {100, 1010, 480, 60}, 30);
  text_at(*canvas, "让沿途的风景，成为你的记忆。", {100, 1075, 480, 60}, 26, MUTED());

  // The results tab has no button on the left, so neither one is highlighted while it is shown,
  // and its heading differs from the tab's own name. The other tabs use their name as heading.
  const std::string heading = tab == station_text::RESULTS ? "本次带回" : tab;
  _text(heading, {BODY_X, 230, 1100, 80}, 44).set_name("StationHeading");

  auto& footer = canvas->add<Label>(m_page->footer_text());
  footer.set_name("StationStatus");
  footer.set_mouse_filter(MouseFilter::Ignore);
  footer.set_rect({60, 1370, 2440, 50});
  set_status(&footer);
}

void station_view::choose_tab(const std::string& tab) {
  // The tab is stored before the render because build picks the body by shell.station_tab.
  m_page->shell.station_tab = tab;
  m_page->shell._render();
}

void station_view::_fit() {
  album_view::_fit();
  // This class draws narrow windows only; a wide window needs the other layout.
  if (canvas && vaq::ui::is_wide_window(size()) && !m_render_asked && host) {
    // Fitting can happen many times while a window is dragged, so the flag lets this view ask for
    // only one render. The call is deferred to keep the render out of the running fit, and it
    // captures the host alone, so it does not depend on this view still existing.
    m_render_asked = true;
    kit_host* h = host;
    call_deferred([h] { h->_render(); });
  }
}

// ----------------------------------------------------------------------------------- lobby

void station_view::build_lobby() {
  // The ticket column is 1120 wide and ends at x 1800. The two boxes start at 1850 and end at
  // 2500, the body's right edge. The lower one ends at 330 + 510 + 500 = 1340, level with the
  // bottom of the side panel.
  lobby_ticket();
  lobby_gift({1850, BODY_Y, 650, 480});
  lobby_purchase({1850, BODY_Y + 510, 650, 500});
}

// The ticket picture with its texts and the two trip buttons under it.
void station_view::lobby_ticket() {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  _picture(*canvas, "大车票.png", {0, 0, 1400, 640}, {BODY_X, BODY_Y, 1120, 512}).set_effect(Effect::make(effects::INK_ONLY));
  _text(station_text::TITLE, {BODY_X + 60, BODY_Y + 50, 700, 90}, 60);
  _text("通往未知的记忆", {BODY_X + 64, BODY_Y + 140, 700, 56}, 32);
  _text("每次带回 " + n(p.cards_per_pack()) + " 张卡牌", {BODY_X + 64, BODY_Y + 205, 700, 50}, 28, MUTED())
      .set_name("StationCardsPerTrip");
  auto& stub = text_at(*canvas, "未知的风景\n也会成为\n你的记忆。", {BODY_X + 850, BODY_Y + 50, 250, 190}, 26, MUTED());
  stub.set_horizontal_alignment(TextAlign::Center);

  // Two buttons of 545 with a gap of 30 fill the ticket's width of 1120. The lambdas capture the
  // shell and not the page object, which is replaced on a rebuild.
  auto& one = button(*canvas, "使用 1 张车票 · 出发", {BODY_X, BODY_Y + 550, 545, 100},
                     kit_action([&shell] { shell.start(shell._station_open(1)); }));
  one.set_name("TravelOne");
  auto& ten = button(*canvas, "使用 10 张车票 · 旅行十次", {BODY_X + 575, BODY_Y + 550, 545, 100},
                     kit_action([&shell] { shell.start(shell._station_open(10)); }));
  ten.set_name("TravelTen");
  p.trip = &one;
  p.ten = &ten;
  // Decided once per build, unlike the buttons' state, which is refreshed every frame. The note
  // therefore appears or goes only when the page is rebuilt.
  if (p.packs() < 1)
    text_at(*canvas, "车票不足，可以领取赠票或补充车票。", {BODY_X, BODY_Y + 665, 1120, 50}, 26, MUTED())
        .set_name("StationShortage");
}

void station_view::lobby_gift(const Rect2& box) {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const float rx = box.position.x, rw = box.size.x, gy = box.position.y;
  panel(*canvas, box);
  _picture(*canvas, "赠送车票.png", {0, 0, 640, 420}, {rx + 30, gy + 25, 240, 158}).set_effect(Effect::make(effects::INK_ONLY));
  text_at(*canvas, "今日赠票", {rx + 300, gy + 60, 320, 70}, 38);
  const std::int64_t gift = p.daily_gift();
  // A gift of ten is spelled out in Chinese characters; another number is put in as digits, so 5
  // reads "每日赠送 5 张车票".
  const std::string gift_note = (gift == 10 ? std::string("每日赠送十张车票") : "每日赠送 " + n(gift) + " 张车票") +
                                " · 北京时间零点更新";
  text_at(*canvas, gift_note, {rx + 30, gy + 205, rw - 60, 90}, 26, MUTED()).set_name("StationGiftNote");
  const bool claimed = vaq::model::get_bool(p.station(), "claimed", false);
  // Only the caption is chosen here. That a claimed gift cannot be pressed comes from
  // station_page::update_buttons, through the reference stored below.
  auto& claim = button(*canvas, claimed ? "今日已领取" : "领取赠票", {rx + 30, gy + 335, rw - 60, 100},
                       kit_action([&shell] { shell.start(shell._station_claim()); }));
  claim.set_name("StationClaim");
  p.claim = &claim;
}

void station_view::lobby_purchase(const Rect2& box) {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const float rx = box.position.x, rw = box.size.x, py = box.position.y;
  panel(*canvas, box);
  _picture(*canvas, "补充车票图.png", {0, 0, 640, 420}, {rx + 30, py + 25, 240, 158}).set_effect(Effect::make(effects::INK_ONLY));
  text_at(*canvas, "补充车票", {rx + 300, py + 40, 320, 70}, 38);
  text_at(*canvas, "今日已补充 " + n(vaq::model::get_int(p.station(), "purchased", 0)) + " 张", {rx + 300, py + 110, 320, 60},
          26, MUTED())
      .set_name("StationPurchased");
  // The caption keeps the price read during this build, while the enabling rule compares the coins
  // with the live price. Unlike the trips and the claim, the purchase is called directly and not
  // handed to shell.start.
  auto& buy = button(*canvas, "补充 1 张 · " + n(p.price()) + " 碎片", {rx + 30, py + 205, rw - 60, 100},
                     kit_action([&shell] { shell._station_buy(); }));
  buy.set_name("StationBuy");
  p.buy = &buy;
  text_at(*canvas, "补票价格逐次增加", {rx + 30, py + 315, rw - 60, 50}, 24, MUTED());
  auto& link = _link("查看卡池与概率  →", {rx + 30, py + 385, rw - 60, 70}, kit_action([this] { choose_tab(station_text::POOL); }));
  link.set_name("StationPoolLink");
}

// ------------------------------------------------------------------------------------ pool

void station_view::build_pool() {
  vaq::shell::main& shell = m_page->shell;
  text_at(*canvas, station_pool::foil_line(shell.game->economy, false), {BODY_X, BODY_Y, 1080, 70}, 28, MUTED())
      .set_name("StationFoilRate");
  auto& search = canvas->add<LineEdit>();
  search.set_name("StationPoolSearch");
  search.set_placeholder("搜索卡牌名称 / 编号");
  search.set_font_size(28);
  search.set_rect({1800, BODY_Y, 700, 70});
  search.text_changed.connect([this](const std::string& query) { fill_pool(query); });
  pool_search = &search;
  // The local variable hides the member of the same name, hence the explicit this.
  this->search = &search;

  auto& list = canvas->add<vaq::ui::virtual_list>();
  list.set_name("StationPoolScroll");
  list.body().set_name("StationPoolList");
  list.set_rect({BODY_X, BODY_Y + 95, BODY_W, 915});
  // Six columns share the 1820 units, about 303 each, which leaves room around a card 250 wide. A
  // row is about 524.4 high.
  list.set_shape({.columns = POOL_COLUMNS, .row_height = POOL_CARD_H + 80, .top = 10});
  list.set_rows([this] { return make_pool_cell(); },
                [this](Control& cell, std::size_t index) { bind_pool_cell(cell, index); });
  m_pool_list = &list;
  vaq::ui::touch_scroll::queue_configure(list);
  // Fills the list for the first time. It must follow the assignment of m_pool_list, because
  // fill_pool returns at once without a list.
  fill_pool("");
}

// A cell of the pool list: the card with its chance under it. The list hands cells that scrolled
// out of view to the cards that scroll in, so a cell keeps only the id of the card it shows.
class station_view::pool_cell : public Control {
 public:
  // Read when the card is pressed, so it must be rewritten each time the cell gets another card.
  std::string id;
  vaq::ui::memory_card* card = nullptr;
  Label* chance = nullptr;
};

std::unique_ptr<Control> station_view::make_pool_cell() {
  auto cell = std::make_unique<pool_cell>();
  cell->set_mouse_filter(MouseFilter::Ignore);
  pool_cell* c = cell.get();
  c->card = &card(*cell, Json::object(), {0, 0, POOL_CARD_W, POOL_CARD_H});
  // Anchored to the middle of the cell's top edge with offsets of 125 to both sides, the card
  // stays centred whatever width the list gives the cell.
  c->card->set_anchors(0.5f, 0, 0.5f, 0);
  c->card->set_offsets(-POOL_CARD_W / 2, 0, POOL_CARD_W / 2, POOL_CARD_H);
  // Connected once, when the cell is made. The handler looks up c->id at the time of the press, so
  // a reused cell opens the card it shows now, and an id the catalog no longer holds opens
  // nothing.
  c->card->pressed.connect([this, c] {
    if (const Json* data = m_page->shell.game->cards.find(c->id)) show_card(*data);
  });
  c->chance = &text_at(*cell, "", {0, POOL_CARD_H + 8, 10, 50}, 24, MUTED());
  c->chance->set_horizontal_alignment(TextAlign::Center);
  c->chance->set_anchors(0, 0, 1, 0);
  c->chance->set_offsets(0, POOL_CARD_H + 8, 0, POOL_CARD_H + 58);
  return cell;
}

void station_view::bind_pool_cell(Control& row, std::size_t index) {
  // The cast relies on make_pool_cell being the list's only source of cells. The index counts
  // within m_pool_found, and at() throws if the list's count and that vector ever disagree.
  auto& cell = static_cast<pool_cell&>(row);
  const station_pool::entry& found = m_pool_found.at(index);
  cell.id = found.id;
  cell.set_name("PoolCell " + found.id);
  cell.card->set_name("PoolCard " + found.id);
  cell.chance->set_name("PoolChance " + found.id);
  cell.chance->set_text(vaq::ui::readable_text::format(station_pool::chance_text(found.weight, m_pool_total)));
  // The catalog is read again here: the list's cells outlive the moment it was searched.
  const Json* data = m_page->shell.game->cards.find(found.id);
  // Set in both directions, because a reused cell may have been hidden by the card it showed
  // before.
  cell.card->set_visible(data != nullptr);
  if (data) vaq::ui::card_record::show(*cell.card, *data);
}

void station_view::fill_pool(const std::string& query) {
  // Also covers a search text that changes before build_pool has stored the list.
  if (!m_pool_list) return;
  if (Control* empty = m_pool_empty.get()) empty->queue_free();
  m_pool_empty.reset();

  const vaq::model::game_state& game = *m_page->shell.game;
  // The total covers the whole pool and not just the matches, so a card's shown chance stays the
  // same while the player types a search.
  m_pool_total = station_pool::total_weight(game.pool);
  m_pool_found = station_pool::matches(game.pool, game.cards, query);
  // The count is set after the total and the matches are replaced, since bind_pool_cell reads both
  // for the cells it fills.
  m_pool_list->set_count(m_pool_found.size());
  if (!m_pool_found.empty()) return;
  const char* empty = m_page->pool_empty() ? "当前没有可抽取的卡牌。" : station_text::NOTHING_FOUND;
  auto& label = text_at(m_pool_list->body(), empty, {0, 0, BODY_W - 20, 300}, 30);
  label.set_name("StationPoolEmpty");
  // Remembered weakly so that the next search can remove the message before it shows new results.
  m_pool_empty = label.weak<Control>();
}

// --------------------------------------------------------------------------------- results

void station_view::build_results() {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const std::vector<std::string> ids = p.last();
  const trip_summary sum = station_page::summarize(ids);
  text_at(*canvas, "带回 " + n(sum.cards) + " 张记忆 · 镭射 " + n(sum.foils) + " 张 · 已收入随身记忆",
          {BODY_X, BODY_Y, 1250, 70}, 32)
      .set_name("StationSummary");
  auto& all = _link("直接查看全部", {2150, BODY_Y, 350, 70}, kit_action([this] { m_page->show_all(); }));
  all.set_name("StationShowAll");

  // One to five columns: 3 cards give 3, 10 give 5. With no cards it is still 1, which keeps the
  // row width from becoming negative.
  const int columns = static_cast<int>(std::min<std::size_t>(5, std::max<std::size_t>(1, ids.size())));
  const float card_w = 290, card_h = card_w * CARD_RATIO, gap = 50, area_h = 790;
  const float row_w = columns * card_w + (columns - 1) * gap;
  // Centres a full row: 3 cards take 3 * 290 + 2 * 50 = 970, so the first starts at 425. With 5
  // columns the row takes 1650 and starts at 85.
  const float left = (BODY_W - row_w) / 2;
  Control* grid = nullptr;
  float top = 0;
  // Up to five cards fit in one row, centred vertically in a plain control. More go into a
  // vertical scroll container, where the rows start 10 units from the top.
  if (ids.size() <= 5) {
    auto& row = canvas->add<Control>();
    row.set_mouse_filter(MouseFilter::Ignore);
    row.set_rect({BODY_X, BODY_Y + 90, BODY_W, area_h});
    grid = &row;
    top = (area_h - card_h) / 2;
  } else {
    auto& scroll = canvas->add<ScrollContainer>();
    scroll.set_name("StationResultsScroll");
    scroll.set_horizontal_enabled(false);
    scroll.set_rect({BODY_X, BODY_Y + 90, BODY_W, area_h});
    vaq::ui::touch_scroll::queue_configure(scroll);
    auto& body = scroll.add<Control>();
    body.set_mouse_filter(MouseFilter::Ignore);
    grid = &body;
    top = 10;
    auto& hint = text_at(*canvas, "向下滚动，查看本次全部卡牌", {BODY_X, BODY_Y + 885, BODY_W, 45}, 26, MUTED());
    hint.set_horizontal_alignment(TextAlign::Center);
    hint.set_name("StationScrollHint");
  }
  grid->set_name("StationResults");
  std::size_t placed = 0;
  for (const std::string& id : ids) {
    const Json* found = shell.game->cards.find(id);
    // An id missing from the catalog gets no cell, and because placed does not advance, the next
    // card takes its position without a gap. The summary above still counts it.
    if (!found) continue;
    // A copy, which the press handler keeps as well, so opening the detail does not rely on a
    // pointer into the catalog.
    const Json data = *found;
    const float x = left + (placed % columns) * (card_w + gap);
    // With 5 columns, the card at placed = 7 goes to column 2 of row 1: x = 85 + 2 * 340 = 765 and
    // y is about 575.6.
    const float y = top + (placed / columns) * (card_h + gap);
    auto& cell = grid->add<Control>();
    cell.set_name("ResultCell " + std::to_string(placed));
    cell.set_mouse_filter(MouseFilter::Ignore);
    cell.set_rect({x, y, card_w, card_h});
    auto& c = card(cell, data, {0, 0, card_w, card_h});
    c.pressed.connect([this, data] { show_card(data); });
    // Added in grid order, which is the order in which the reveal fades the cells in.
    p.cells.emplace_back(cell);
    ++placed;
  }
  if (ids.size() > 5) {
    // Rounds up to full rows: 10 cards give 14 / 5 = 2, so the body is about 1141 high and scrolls
    // within the 790 of the area.
    const std::size_t rows = (placed + columns - 1) / columns;
    grid->set_custom_minimum_size({BODY_W - 20, rows * (card_h + gap) + 10});
  }
  results_buttons(BODY_Y + 935);
}

void station_view::results_buttons(float by) {
  station_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  auto& again = button(*canvas, "再出发 · 1 张车票", {BODY_X, by, 560, 90},
                       kit_action([&shell] { shell.start(shell._station_open(1)); }));
  again.set_name("TravelOne");
  auto& ten = button(*canvas, "旅行十次 · 10 张车票", {BODY_X + 630, by, 560, 90},
                     kit_action([&shell] { shell.start(shell._station_open(10)); }));
  ten.set_name("TravelTen");
  // The same references the lobby fills, so one enabling rule serves both tabs. The buy and claim
  // references stay empty here and are skipped.
  p.trip = &again;
  p.ten = &ten;
  button(*canvas, "查看随身记忆", {BODY_X + 1260, by, 560, 90}, kit_action::go_to(*host, station_text::BAG))
      .set_name("StationBag");
}

// ------------------------------------------------------------------------------- per frame

void station_view::update_buttons() { m_page->update_buttons(); }

// The view itself owns the fades, whereas the timer that ends the trip is kept by the shell.
void station_view::reveal() { m_page->reveal(*this); }

// The width is ignored, as _fit works from the view's own size and may also ask for the wide
// layout.
void station_view::resize_results(float) { _fit(); }

// Before build has made the page object, the base class supplies the text.
std::string station_view::footer_text() const { return m_page ? m_page->footer_text() : album_view::footer_text(); }

void station_view::frame_step(double seconds) {
  album_view::frame_step(seconds);
  // Checked each frame, so changes to tickets, coins or the busy flags reach the buttons without a
  // rebuild.
  update_buttons();
}

}  // namespace vaq::features
