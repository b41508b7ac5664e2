// Sections: build · shelves · collect · widget redefinitions · per frame.
#include "features/collection/album_mobile_view.h"

#include <algorithm>
#include <charconv>

#include "features/collection/album_book.h"
#include "model/game_state.h"
#include "model/json.h"
#include "shell/main.h"
#include "ui/kit/card_detail.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::model::get_text;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

std::string n(std::int64_t value) { return std::to_string(value); }

// Keeps the set's order and any repeated id. A set without a cards array gives an empty list, and
// ids that are not strings are dropped, so the counts in _collect cover only usable ids.
std::vector<std::string> members(const Json& set) {
  std::vector<std::string> out;
  if (!set.is_object() || !set.contains("cards") || !set["cards"].is_array()) return out;
  for (const auto& id : set["cards"])
    if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

}  // namespace

album_mobile_view::album_mobile_view() {
  set_name("album_mobile_view");
  pins_footer = true;
}

// ------------------------------------------------------------------------------------ build

void album_mobile_view::build(vaq::shell::main& shell) {
  setup(vaq::ui::shell_host::of(shell));
  set_meta("mobile_landscape", true);
  auto& area = canvas->add<Control>();
  area.set_name("AlbumContent");
  area.set_mouse_filter(MouseFilter::Ignore);
  area.set_rect({{0, 0}, {logical_width, 900}});
  // _shelves, _cover and _collect add their elements to this area through right, so it has to be
  // set before any of them runs. The header and the status label go straight on canvas.
  right = &area;
  album_begin(shell);
  content_x = CONTENT_X;
  // Leaves 24 units free at the right edge. With a logical width of 1600 the content is 1600 - 280
  // - 24 = 1296 wide; the examples below use that width.
  content_width = logical_width - CONTENT_X - 24;
  const std::string mode = shell.album_options.value("mode", std::string("mine"));

  auto& home = button(*canvas, "", {24, 24, 100, 100}, kit_action::go_to(*host, kit_host::HOME), false, true);
  home.set_name("BackHome");
  home.set_tooltip_text("返回主页");
  _doodle(home, "home", {12, 12, 76, 76});
  text_at(*canvas, "回响册", {144, 30, 400, 90}, 46).set_name("AlbumTitle");
  const float L = logical_width;
  const std::int64_t tickets = shell.game->station_status().value("packs", std::int64_t{0});
  // The two counters are placed from the right edge: 24 of margin, 330 for each box and 20 between
  // them. At a width of 1600 they start at 896 and 1246.
  _home_counter({L - 24 - 330 - 20 - 330, 20, 330, 120}, shell.game->state.value("coins", std::int64_t{0}), false,
                kit_action::go_to(*host, "定型屋"));
  _home_counter({L - 24 - 330, 20, 330, 120}, tickets, true, kit_action::go_to(*host, "神秘车站"));
  left_column(mode);
  top_row(mode);

  auto& footer = canvas->add<Label>(host->feedback());
  footer.set_name("AlbumStatus");
  footer.set_mouse_filter(MouseFilter::Ignore);
  set_status(&footer);
  vaq::ui::status_style::apply(footer, 26);
  refresh();
  vaq::ui::touch_scroll::queue_configure(*page_scroll);
  _fit();
}

void album_mobile_view::left_column(const std::string& mode) {
  const auto mode_button = [&](const char* title, const char* name, const char* icon, const char* value, float y) {
    // The callback keeps the bare value pointer. That holds because the calls below pass string
    // literals, which outlive every button; a pointer into a temporary string would dangle.
    auto& b = compact_button(title, {24, y, 220, 65}, kit_action([this, value] { navigate(value); }), icon);
    b.set_name(name);
    b.set_font_size(28);
    for (const char* state : {"normal", "hover", "pressed", "disabled"})
      if (const StyleBoxRef box = b.theme_stylebox(state)) {
        // Each state's box is copied and set as an override, so the 16-unit side margins apply to
        // this button and not to others that use the same theme box.
        StyleBox copy = *box;
        copy.content_margin.left = copy.content_margin.right = 16;
        b.add_theme_stylebox_override(state, copy);
      }
    b.set_text_alignment(TextAlign::Center);
    b.set_size({220, 65});
  };
  mode_button("我的回响", "MyEchoes", "copy", "mine", 180);
  mode_button("收录回响", "CollectMode", "layer", "collect", 270);
  _picture(*canvas, "回响册看板.png", {0, 0, 840, 736}, {29, 360, 210, 184});
  // Shown in this mode alone, because in collect mode _collect puts the reward text at 600 and the
  // submit button at 700 in the same column.
  if (mode == "mine") {
    auto& note = text_at(*canvas, "收录之后，记忆会一直留在这里。", {24, 560, 220, 120}, 26, MUTED());
    note.set_font_size(26);
  }
}

void album_mobile_view::top_row(const std::string& mode) {
  if (mode == "mine") {
    const std::string filter = m_album->album_options.value("filter", std::string("all"));
    const std::pair<const char*, const char*> filters[] = {{"全部", "all"}, {"普通", "normal"}, {"镭射", "foil"}};
    for (int i = 0; i < 3; ++i) {
      const std::string value = filters[i].second;
      // Buttons are 120 wide and start every 140, so the third ends 400 units into the content.
      // The search field starts at 450 and takes the rest, 846 of 1296.
      auto& b = compact_button(filters[i].first, {content_x + 140.0f * i, 175, 120, 60},
                               kit_action([this, value] { set_filter(value); }));
      b.set_name("AlbumFilter_" + value);
      b.set_size({120, 60});
      b.set_font_size(30);
      if (filter == value) {
        // A flat box does not carry the theme's content margins, so they are copied from the
        // normal box to keep the title where the other filters have it. Only the normal state is
        // replaced.
        StyleBox box = StyleBox::flat(SAGE(), Color::from_hex("999f91"), 2.0f, 18.0f);
        if (const StyleBoxRef normal = b.theme_stylebox("normal")) box.content_margin = normal->content_margin;
        b.add_theme_stylebox_override("normal", box);
      }
    }
    shelf_search(*canvas, {content_x + 450, 175, content_width - 450, 65});
    search->add_theme_font_size_override("font_size", 28);
  } else {
    auto& choice = set_choice(*canvas, {content_x, 175, content_width, 65}, "album_mobile_view/build/picker");
    choice.set_font_size(30);
    choice.set_clip_contents(true);
  }
}

// ---------------------------------------------------------------------------------- shelves

void album_mobile_view::_shelves() {
  const auto list = shelf_books();
  // The order matters: clamp_page works on the "page" key first and returns the page count, then
  // the page is read back under the same key. get<int> throws if that key holds no number.
  const int pages = clamp_page("page", list.size(), 4);
  const int page = m_album->album_options["page"].get<int>();
  if (list.empty()) {
    // Only a search text selects the "nothing matches" wording. Either way the method returns
    // before the pager is built.
    const bool plain = m_album->album_options.value("query", std::string()).empty();
    auto& message = text_at(*right, plain ? "第一段回响，还在等待你收录。" : "没有符合筛选的回响。",
                            {content_x, 380, content_width, 70}, 32);
    message.set_horizontal_alignment(TextAlign::Center);
    message.set_name("ShelfEmpty");
    button(*right, "去收录回响", {content_x + (content_width - 240) / 2, 480, 240, 65},
           kit_action([this] { navigate("collect"); }), true)
        .set_name("GoCollect");
    return;
  }
  for (int i = 0; i < 4; ++i) {
    // With 10 books, page 2 starts at index 8, draws books 8 and 9, and stops at i = 2 because 10
    // is past the end.
    const std::size_t at = static_cast<std::size_t>(page) * 4 + i;
    if (at >= list.size()) break;
    _cover(list[at].group, list[at].variant, list[at].record, i);
  }
  // The callback only stores the new page and refreshes; the covers are not moved in place.
  _pager(*right, page, pages, 775, [this](int to) {
    m_album->album_options["page"] = to;
    refresh();
  });
}

void album_mobile_view::_cover(const Json& group, const std::string& variant, const Json& record, int index) {
  // Four covers and three gaps of 20 fill the content exactly: (1296 - 60) / 4 = 309.
  const float width = (content_width - 60) / 4;
  auto& box = right->add<Control>();
  box.set_name("AlbumCover_" + std::to_string(index));
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect({content_x + index * (width + 20), 270, width, 480});
  // 514 / 570 is the proportion of album_book::DESIGN, so a change there has to be made here too.
  // A cover 309 wide gives a book about 278.6 high; from 340 on the book stops growing and is
  // centred.
  const float book_w = std::min(width, 340.0f), book_h = book_w * 514.0f / 570.0f;
  // The callback copies group, variant and record, since the list they come from is a local of
  // _shelves and is gone by the time the cover is pressed.
  book(box, cover_data(group, variant, record), variant == "foil", {(width - book_w) / 2, 0, book_w, book_h},
       [this, group, variant, record] { read_collection(group, variant, record); });
  const std::string name = get_text(record, "name", get_text(group, "name", ""));
  text_at(box, name, {0, book_h + 8, width, 48}, 32).set_horizontal_alignment(TextAlign::Center);
  // Only the normal variant shows how often the set was collected; the foil caption is fixed and
  // asks for no count.
  const std::string caption =
      variant == "foil" ? "镭射 · 独立珍藏"
                        : "普通 · 累计收录 " + n(m_album->game->collection_count(get_text(group, "id", ""), "normal")) + " 次";
  auto& line_caption = text_at(box, caption, {0, book_h + 58, width, 48}, 32, MUTED());
  line_caption.set_horizontal_alignment(TextAlign::Center);
  line_caption.set_name("CoverDetail");
  button(box, "翻阅回响", {(width - 210) / 2, book_h + 116, 210, 65},
         kit_action([this, group, variant, record] { read_collection(group, variant, record); }))
      .set_name("ReadCollection");
}

// ---------------------------------------------------------------------------------- collect

void album_mobile_view::_collect() {
  // A set that is not found or is empty leaves the area blank: no version buttons, no pager and no
  // submit button.
  const Json set = m_album->game->card_set(m_album->album_set_id);
  if (!set.is_object() || set.empty()) return;
  Control& area = *right;
  const std::string set_id = get_text(set, "id", m_album->album_set_id);
  const std::string variant = m_album->album_variant;
  const std::pair<const char*, const char*> versions[] = {{"普通", "normal"}, {"镭射", "foil"}};
  for (int i = 0; i < 2; ++i) {
    const std::string value = versions[i].second;
    // Changing the version also returns to the first page of cards before the refresh redraws them
    // for that version.
    auto& b = button(area, versions[i].first, {content_x + 150.0f * i, 260, 130, 60}, kit_action([this, value] {
                       m_album->album_variant = value;
                       m_album->album_options["cards_page"] = 0;
                       refresh();
                     }),
                     variant == value);
    b.set_name("AlbumVersion_" + value);
  }
  const auto ids = members(set);
  // Counts kinds, not copies: held amounts of 3, 0 and 1 give 2 of 3.
  int have = 0;
  for (const auto& base : ids) have += held(base) > 0 ? 1 : 0;
  text_at(area, "本次准备 " + n(have) + " / " + n(static_cast<std::int64_t>(ids.size())) + " 种",
          {content_x + 310, 260, 420, 60}, 32, MUTED())
      .set_name("CollectProgress");
  const std::int64_t times = m_album->game->collection_count(set_id, variant);
  auto& count = text_at(area, times > 0 ? "已收录 " + n(times) + " 次" : "尚未收录此版本",
                        {content_x + content_width - 400, 260, 400, 60}, 26, MUTED());
  count.set_font_size(26);
  count.set_horizontal_alignment(TextAlign::Right);
  count.set_name("CollectTimes");

  const int pages = clamp_page("cards_page", ids.size(), 7);
  const int page = m_album->album_options["cards_page"].get<int>();
  // Seven columns and six gaps of 20 fill the content: (1296 - 120) / 7 = 168. The card keeps at
  // least 8 units free on each side, so it is 152 wide and, at 9:16, about 270.2 high. The 170 cap
  // takes effect once a column is 186 or wider.
  const float cw = (content_width - 120) / 7;
  const float card_w = std::min(170.0f, cw - 16), card_h = card_w * 16.0f / 9.0f;
  for (int k = 0; k < 7; ++k) {
    const std::size_t at = static_cast<std::size_t>(page) * 7 + k;
    if (at >= ids.size()) break;
    const std::string base = ids[at];
    const float cx = content_x + k * (cw + 20);
    const Rect2 face{cx + (cw - card_w) / 2, 340, card_w, card_h};
    const std::int64_t quantity = held(base);
    if (quantity > 0) {
      const Json data = ready_record(base);
      auto& c = card(area, data, face);
      c.set_name("Prepared_" + base);
      // The card itself ignores the pointer; its pressed signal is emitted by the tap button that
      // card() lays over it. The record is copied into the callback because data ends with this
      // block.
      c.pressed.connect([this, data] { show_card(data); });
    } else {
      auto& slot = missing_slot(area, face);
      slot.set_name("Missing_" + base);
      // The name falls back to the card's id when its record has none. The label is a child of the
      // slot, so its rect is relative to the slot and not to the area.
      auto& label = text_at(slot, "+\n" + get_text(card_record(base), "name", base), {4, 0, card_w - 8, card_h}, 24,
                            MUTED());
      label.set_font_size(24);
      label.set_horizontal_alignment(TextAlign::Center);
    }
    auto& have_line = text_at(area, quantity > 0 ? "可用 " + n(quantity) + " 张" : "还缺 1 张",
                              {cx, 340 + card_h + 6, cw, 40}, 26, MUTED());
    have_line.set_font_size(26);
    have_line.set_horizontal_alignment(TextAlign::Center);
    const float how_w = std::min(160.0f, cw);
    // The column has to end above the pager at 775. With the tallest card, 170 by about 302.2,
    // this button ends at 340 + 302.2 + 50 + 56 = 748.2.
    auto& how = button(area, "获取方式", {cx + (cw - how_w) / 2, 340 + card_h + 50, how_w, 56},
                       kit_action([this, base] { sources(base); }), false, true);
    how.set_font_size(22);
    how.set_name("Sources_" + base);
  }
  _pager(area, page, pages, 775, [this](int to) {
    m_album->album_options["cards_page"] = to;
    refresh();
  });

  auto& reward = text_at(area, "每种消耗 1 张\n奖励 " + n(m_album->game->collection_reward(set_id, variant)) + " 碎片",
                         {24, 600, 220, 80}, 26, MUTED());
  reward.set_font_size(26);
  reward.set_name("CollectReward");
  // An empty set also gives 0 here, which is why the submit button tests ids.empty() as well.
  const int missing = static_cast<int>(ids.size()) - have;
  std::string title;
  if (missing > 0) title = "还缺 " + n(missing) + " 种";
  else if (variant == "foil" && several_patterns(set)) title = "选择花纹";
  else title = "收录套牌";
  // The title may ask for a pattern, but the press takes the same path in both cases: _ask_collect
  // gets the set and the variant as they were when the button was drawn.
  auto& submit = button(area, title, {24, 700, 220, 65},
                        kit_action([this, set_id, variant] { m_album->_ask_collect(set_id, variant); }),
                        missing == 0 && !ids.empty());
  submit.set_name("CollectSet");
  submit.set_disabled(busy() || missing > 0 || ids.empty());
}

// ---------------------------------------------------------------------- widget redefinitions

Button& album_mobile_view::button(Node& parent, const std::string& title, const Rect2& rect, kit_action callback,
                                  bool selected, bool quiet) {
  Button& b = landscape_paper::button(parent, title, rect, std::move(callback), selected, quiet);
  // Size and font are set after the base has made the button, so a caller that wants another font
  // size must set it on the returned button, as _collect does with 22.
  b.set_size(rect.size);
  b.set_font_size(28);
  if (vaq::ui::is_paging_title(title)) vaq::ui::mobile_paging::apply(b);
  return b;
}

void album_mobile_view::_pager(Node& parent, int page, int pages, float y, std::function<void(int)> change) {
  // 526 is the full width of the row, from the start of the previous button to the end of the next
  // one (396 + 130). In a content width of 1296 the row starts at 280 + 385 = 665.
  const float x = content_x + (content_width - 526) / 2;
  vaq::ui::pager::layout where;
  where.prev = {x, y, 130, 56};
  where.field = Rect2{x + 170, y, 86, 56};
  where.count = {x + 280, y, 76, 56};
  where.next = {x + 396, y, 130, 56};
  where.name = "Album";
  // busy is passed as a function, so it can be asked again when a turn is requested, whereas show
  // gets its value at this moment. The field is fetched last, after build has been given its
  // place.
  page_turner.build(*this, parent, where, std::move(change), [this] { return busy(); });
  page_turner.show(page, pages, !busy());
  page_input = page_turner.field();
}

vaq::ui::memory_card& album_mobile_view::card(Node& parent, const Json& data, const Rect2& rect) {
  vaq::ui::memory_card& c = landscape_paper::card(parent, data, rect);
  // The card leaves the pointer to a transparent button, so a drag that starts on it still scrolls.
  c.set_mouse_filter(MouseFilter::Ignore);
  c.set_focus_mode(FocusMode::None);
  auto& tap = c.add<Button>();
  tap.set_name("CardTapTarget");
  // Every listed state gets the empty box; a state left out would fall back to the theme's box and
  // cover the card's face.
  const StyleBox none = StyleBox::none();
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
    tap.add_theme_stylebox_override(state, none);
  tap.set_mouse_filter(MouseFilter::Pass);
  tap.set_rect({{0, 0}, rect.size});
  vaq::ui::memory_card* owner = &c;
  // Passes the tap on as the card's own signal, so listeners connect to the card and need not know
  // about the button. The bare pointer relies on the button being the card's child.
  tap.on_pressed = [owner] { owner->pressed.emit(); };
  return c;
}

Button& album_mobile_view::flow_button(Node& parent, const std::string& title, kit_action callback) {
  Button& b = landscape_paper::flow_button(parent, title, std::move(callback));
  // There is no rect to set here, so the touch size is given as a minimum.
  b.set_custom_minimum_size({260, 65});
  b.set_font_size(28);
  return b;
}

VBoxContainer& album_mobile_view::modal(const std::string& title) {
  VBoxContainer& body = landscape_paper::modal(title);
  // The base has to build the sheet first, because its close button is looked up by name in the
  // overlay. After the renaming a search for "CloseModal" no longer finds it. If the overlay or
  // the button is absent, the body is returned as the base made it.
  if (Control* open = overlay.get())
    if (auto* close = dynamic_cast<Button*>(open->find_child("CloseModal"))) {
      close->set_name("CloseAlbumModal");
      close->set_size({175, 65});
    }
  return body;
}

void album_mobile_view::show_card(const Json& data) { vaq::ui::card_detail::show(*this, data); }

// -------------------------------------------------------------------------------- per frame

}  // namespace vaq::features
