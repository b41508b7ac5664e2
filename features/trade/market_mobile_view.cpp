// Sections: frame · body · shelf · tiles · per frame.
#include "features/trade/market_mobile_view.h"

#include <algorithm>

#include "features/trade/market_runner.h"
#include "features/trade/market_widgets.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

// TOP, FILTER_Y and SHELF_Y are measured on the canvas, TILE_H and PAGER_Y from the shelf's top.
// The pager therefore starts at 352 + 438 = 790 and its 56 units end at 846, just above the footer
// at 852.
constexpr float TOP = 160, FILTER_Y = 255, SHELF_Y = 352, TILE_H = 430, PAGER_Y = 438;

std::string n(std::int64_t value) { return std::to_string(value); }

// Cuts overlong text with an ellipsis instead of letting it wrap into the row below; returns the
// same label so that a name can be set in the same statement.
Label& one_line(Label& label) {
  label.set_wrap(TextWrap::None);
  label.set_overrun(TextOverrun::Ellipsis);
  label.set_clip_text(true);
  return label;
}

}  // namespace

market_mobile_view::market_mobile_view() { set_name("market_mobile_view"); }

// ----------------------------------------------------------------------------------------- frame

void market_mobile_view::build(vaq::shell::main& shell) {
  // The page model and the setup come first, because both builders dereference m_page and place
  // their controls on the canvas.
  m_page = std::make_unique<market_page>(shell);
  setup(vaq::ui::shell_host::of(shell));
  set_meta("mobile_landscape", true);
  build_frame();
  build_body();
  _fit();
}

void market_mobile_view::build_frame() {
  market_page& p = *m_page;
  const float L = logical_width;
  auto& home = button(*canvas, "", {30, 24, 100, 100}, kit_action::go_to(*host, kit_host::HOME), false, true);
  home.set_name("MarketHome");
  home.set_tooltip_text("返回主页");
  // Like every button of this page, the way home waits while a request runs.
  home.set_disabled(busy());
  _doodle(home, "home", {12, 12, 76, 76});
  text_at(*canvas, market_text::TITLE, {150, 30, 520, 90}, 46).set_name("MarketTitle");
  _home_counter({L - 580, 20, 260, 122}, p.coins(), false, kit_action::go_to(*host, vaq::shell::titles::SHOP));
  _home_counter({L - 290, 20, 260, 122}, p.packs(), true, kit_action::go_to(*host, vaq::shell::titles::STATION));

  // Tabs are 90 high at steps of 96, so the first sits at 160 and the second at 256.
  float y = TOP;
  for (const market_tab& t : market_tabs()) {
    const std::string key = t.key;
    auto& b = button(*canvas, t.caption, {30, y, 244, 90}, kit_action([this, key] { _tab(key); }),
                     p.shell.market_tab == key);
    b.set_font_size(28);
    b.set_name(std::string("MarketTab ") + t.key);
    y += 96;
  }

  // Starts with the host's current feedback, so a message survives the rebuilding of the page.
  auto& footer = canvas->add<Label>(host->feedback());
  footer.set_name("MarketStatus");
  footer.set_mouse_filter(MouseFilter::Ignore);
  footer.set_rect({30, 852, L - 60, 40});
  // Registers the label as the view's status line, which is how frame_step finds it again.
  set_status(&footer);
}

// ------------------------------------------------------------------------------------------ body

void market_mobile_view::build_body() {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const float x = content_x(), w = content_width();
  text_at(*canvas, p.tab().caption, {x, TOP, 600, 80}, 40).set_name("MarketHeading");
  auto& refresh = button(*canvas, "刷新", {x + w - 190, TOP - 5, 180, 90},
                         kit_action([&shell] { shell.start(_market_run(shell, "browse")); }));
  refresh.set_name("MarketRefresh");
  // Only switches the button off; passing the signed-in state directly would also enable a button
  // that button() had left disabled.
  if (!p.signed_in()) refresh.set_disabled(true);

  // The checks go from the broadest obstacle to the narrowest: sign-in, then sync, then the form
  // tabs. Each returns, so filters and shelf exist only on a signed-in, synced list tab.
  if (!p.signed_in()) {
    text_at(*canvas, market_text::SIGNED_OUT, {x, 300, w, 80}, 34).set_name("MarketSignedOut");
    button(*canvas, "前往登录", {x + w / 2 - 150, 420, 300, 90}, kit_action::go_to(*host, vaq::shell::titles::LOGIN))
        .set_name("MarketLogin");
    return;
  }
  if (p.needs_sync()) {
    auto& notice = text_at(*canvas, market_text::NEEDS_SYNC, {x, FILTER_Y, w, 560}, 34);
    notice.set_horizontal_alignment(TextAlign::Center);
    notice.set_name("MarketNeedsSync");
    return;
  }
  if (p.form_tab()) {
    _publish();
    return;
  }
  market_widgets::filter_layout layout;
  // The drop-down needs 250 units for "全部套牌" and its arrow; in narrow windows the search gives way.
  const float set_w = std::max(w * 0.26f, 250.0f);
  // At a width of 1000 the search takes 0 to 360, the set choice 380 to 640, and the variants
  // start at 660, 775 and 890. At 900 the set choice keeps its 250 and the search shrinks to 308.
  layout.search = {x, FILTER_Y, w * 0.64f - set_w - w * 0.02f, 80};
  layout.set = {x + w * 0.64f - set_w, FILTER_Y, set_w, 80};
  for (int i = 0; i < 3; ++i) layout.variants[i] = {x + w * 0.66f + i * w * 0.115f, FILTER_Y - 5, w * 0.105f, 90};
  layout.placeholder = "本批商品：卡名 / 编号";
  layout.scope = "market_mobile_view/_filters/sets";
  layout.font = 30;
  // A filter change redraws only the shelf; rebuilding the page would replace the search field
  // while the player types.
  market_widgets::filters(*this, p, *canvas, layout, [this] { _refresh_shelf(); });
  _refresh_shelf();
}

void market_mobile_view::_tab(const std::string& key) {
  // Reset before switching, so that the next tab does not open on the page reached in this one.
  m_page->set_local_page(0);
  _market_tab(m_page->shell, key);
}

// ----------------------------------------------------------------------------------------- shelf

void market_mobile_view::_refresh_shelf() {
  market_page& p = *m_page;
  // The pager inside the old shelf calls this method from its own handlers, so the shelf is hidden
  // at once and queued for freeing, not deleted under the running handler.
  if (m_shelf) {
    m_shelf->hide();
    m_shelf->queue_free();
  }
  const float w = content_width();
  auto& shelf = canvas->add<Control>();
  shelf.set_name("MarketShelf");
  shelf.set_mouse_filter(MouseFilter::Ignore);
  shelf.set_rect({content_x(), SHELF_Y, w, PAGER_Y + 60});
  m_shelf = &shelf;

  // Kept as a member because _page needs the match count later to work out the number of pages.
  m_matches = p.matches();
  const int pages = p.pages(m_matches.size(), LISTING_PAGE_SIZE);
  const int local = p.local_page(pages);
  // Six tiles leave five gaps of 20: a width of 1300 gives tiles of 200.
  const float tile_w = (w - 20 * (LISTING_PAGE_SIZE - 1)) / LISTING_PAGE_SIZE;
  for (int i = 0; i < LISTING_PAGE_SIZE; ++i) {
    const std::size_t index = static_cast<std::size_t>(local * LISTING_PAGE_SIZE + i);
    if (index >= m_matches.size()) break;
    tile(shelf, m_matches[index], {i * (tile_w + 20), 0, tile_w, TILE_H});
  }
  if (m_matches.empty()) text_at(shelf, "本批没有符合筛选的记录。", {0, 0, w, TILE_H}, 34).set_name("MarketEmpty");
  // The batch number is stored from 0 and shown from 1.
  const std::string note = p.batch_tab() ? "第 " + n(p.shell.market_page + 1) + " 批 · 筛选限本批 · 翻页可切换下一批"
                                         : std::string("筛选限当前加载的一批记录");
  // The width stops 520 short of the right edge, exactly where the pager's leftmost button begins.
  one_line(text_at(shelf, note, {0, PAGER_Y, w - 520, 56}, 28, MUTED())).set_name("MarketHint");
  pager(shelf, local, pages, PAGER_Y);
}

void market_mobile_view::pager(Control& shelf, int local, int pages, float y) {
  market_page& p = *m_page;
  const float right = content_width();
  auto& next = button(shelf, "下一页", {right - 130, y, 130, 56}, kit_action([this] { _page(1); }));
  next.set_name(market_widgets::NEXT);
  // The page model decides, not a comparison with the last local page, because on batch tabs a
  // step may lead on into another batch.
  next.set_disabled(!p.can_step_on(local, pages));
  one_line(text_at(shelf, "/ " + n(pages), {right - 250, y, 100, 56}, 28)).set_name("MarketPageCount");
  auto& field = shelf.add<LineEdit>();
  field.set_text(n(local + 1));
  field.set_name("MarketPageField");
  vaq::ui::mobile_paging::apply(field, vaq::ui::mobile_paging::kind::field);
  field.set_position({right - 350, y});
  field.set_editable(!busy());
  LineEdit* f = &field;
  // Busy is asked again here, since a request may have started after the field was built. With 4
  // pages, 9 opens the last and 0 the first; text that is no whole number only restores the shown
  // page number, without redrawing the shelf.
  field.text_submitted.connect([this, f, local, pages](const std::string& text) {
    if (m_page->busy()) return;
    const auto number = vaq::model::parse_json(text);
    if (number && number->is_number_integer()) {
      m_page->set_local_page(std::clamp(static_cast<int>(number->get<std::int64_t>()) - 1, 0, pages - 1));
      _refresh_shelf();
      return;
    }
    f->set_text(n(local + 1));
  });
  auto& prev = button(shelf, "上一页", {right - 520, y, 130, 56}, kit_action([this] { _page(-1); }));
  prev.set_name(market_widgets::PREV);
  prev.set_disabled(!p.can_step_back(local));
}

// Hands over the redraw as a callback, leaving it to the page model how the step is carried out.
void market_mobile_view::_page(int delta) {
  m_page->step(delta, m_page->pages(m_matches.size(), LISTING_PAGE_SIZE), [this] { _refresh_shelf(); });
}

// ----------------------------------------------------------------------------------------- tiles

void market_mobile_view::tile(Control& shelf, const Json& row, const Rect2& box) {
  market_page& p = *m_page;
  const std::string& key = p.shell.market_tab;
  const std::string id = row_text(row, "card_id");
  auto& t = panel(shelf, box);
  t.set_name("MarketTile " + n(row_int(row, "id")));
  t.set_mouse_filter(MouseFilter::Ignore);
  const float w = box.size.x;
  market_widgets::card_picture(*this, p, t, id, {6, 6, w - 12, 190}, row_text(row, "card_name"));

  const bool history = key == market_text::HISTORY;
  const bool bounty = key == market_text::BOUNTIES || key == market_text::MY_BOUNTIES;
  // Cancelled is settled before sold, so a withdrawn row never reads as a sale; a closed row
  // without sold_by_me counts as a purchase.
  const bool cancelled = history && row_text(row, "status") == "cancelled";
  const bool sold = history && !cancelled && vaq::model::get_bool(row, "sold_by_me", false);
  const std::int64_t amount = row_int(row, "price"), quantity = row_int(row, "quantity");
  std::string party, price;
  if (history) {
    party = cancelled ? std::string("已撤回") : (sold ? "售予 " : "购自 ") + row_text(row, "peer_name", "旅人");
    // A withdrawn bounty gives back fragments, a withdrawn listing gives back cards, so each shows
    // a different number.
    if (cancelled)
      price = row_text(row, "kind") == "bounty" ? "退款 " + n(amount) + " 碎片" : "退回 " + n(quantity) + " 张";
    else
      price = "成交 " + n(amount) + " 碎片";
  } else {
    party = row_text(row, bounty ? "buyer_name" : "seller_name", "旅人");
    // In total mode the amount covers the whole listing, so neither a price per card nor a
    // quantity is printed beside it. A row without pricing_mode counts as priced per card.
    price = !bounty && row_text(row, "pricing_mode", "unit") == "total" ? "旧整单 " + n(amount) + " 碎片"
                                                                       : "每张 " + n(amount) + " 碎片 · " + n(quantity) + " 张";
  }
  // A tile is a sixth of the column: its lines take the paper's smaller sizes, not the frame's 32.
  one_line(album_view::text_at(t, party, {8, 200, w - 16, 36}, 26, MUTED())).set_name("MarketParty");
  album_view::text_at(t, price, {8, 238, w - 16, 86}, 26).set_name("MarketPrice");
  if (history) {
    // A sale shows tax and income, with the price standing in when seller_income is absent; other
    // closed rows show their closing time.
    const std::string last = sold ? "税 " + n(row_int(row, "tax")) + " · 实收 " + n(row_int(row, "seller_income", amount))
                                  : market_page::closed_text(row_text(row, "closed_at"));
    album_view::text_at(t, last, {8, 330, w - 16, 90}, 24, MUTED()).set_name("MarketClosedAt");
    // Closed rows get no button, which is why tile_action has no case for the history tab.
    return;
  }
  tile_action(t, row, {6, 332, w - 12, 90});
}

void market_mobile_view::tile_action(Control& t, const Json& row, const Rect2& rect) {
  const std::string& key = m_page->shell.market_tab;
  vaq::shell::main& shell = m_page->shell;
  // The handlers run long after this call, and the next refresh replaces m_matches, so each keeps
  // its own copy of the row instead of a reference.
  const Json kept = row;
  std::string caption;
  kit_action action;
  if (key == market_text::BROWSE) {
    caption = "查看商品";
    action = kit_action([this, kept] { _inspect(kept); });
  } else if (key == market_text::MINE) {
    // A listing is withdrawn through the shared confirmation, while the other three tabs open an
    // inspect dialog first.
    caption = "撤回卡牌";
    action = kit_action([&shell, kept] { _market_confirm(shell, "cancel", kept); });
  } else if (key == market_text::BOUNTIES) {
    caption = "查看收购";
    action = kit_action([this, kept] { _bounty_inspect(kept, false); });
  } else {
    // Reached only from the player's own bounties; the flag true makes the dialog offer withdrawal
    // instead of delivery.
    caption = "撤回收购";
    action = kit_action([this, kept] { _bounty_inspect(kept, true); });
  }
  auto& b = button(t, caption, rect, action);
  b.set_font_size(28);
  b.set_name("MarketTileAction");
}

// ------------------------------------------------------------------------------------- per frame

void market_mobile_view::frame_step(double seconds) {
  landscape_paper::frame_step(seconds);
  if (Label* footer = status()) vaq::ui::status_style::fit_footer(*footer, *this);
  const bool open = overlay.get() != nullptr;
  // Written on the first frame and then only when the overlay opens or closes. The has_meta test
  // must stay in front, as it guards the dereference.
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
}

}  // namespace vaq::features
