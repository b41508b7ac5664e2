// The album page "记忆集卡册" on the paper widget layer: the portrait build and what both layouts
// share (owner check, mode and filter, shelves, the collect area, the reader, the acquisition
// sources and the foil pattern choice). Sections: shared · build · shelves · collect · sheets.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/gui/flow_container.h"
#include "engine/gui/grid_container.h"
#include "model/game_state.h"
#include "model/json.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/album_view.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/shell_host.h"

namespace vaq::ui {

using namespace vaq::engine;
using vaq::model::get_text;

namespace {

// The maker is one function-local static, so all album pages share it and it exists from the first
// call on. It stays empty until use_books fills it, and book() tests for that before calling it.
album_view::book_maker& books() {
  static album_view::book_maker maker;
  return maker;
}
album_view::slot_maker& slots() {
  static album_view::slot_maker maker;
  return maker;
}

std::string n(std::int64_t value) { return std::to_string(value); }

// Works byte by byte. The unsigned char step matters because std::tolower is undefined for
// negative values, which the bytes of UTF-8 Chinese text would be on platforms where char is
// signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string text_field(const Json& record, const char* key, const std::string& fallback = "") {
  return get_text(record, key, fallback);
}

// Card ids of a set in their stored order, which cover_data relies on when it takes the first one.
// A set without a "cards" array gives an empty list, and entries that are not strings are skipped.
std::vector<std::string> members(const Json& set) {
  std::vector<std::string> out;
  if (!set.is_object() || !set.contains("cards") || !set["cards"].is_array()) return out;
  for (const auto& id : set["cards"])
    if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

// Takes recipes either as an array or as an object keyed by anything, since has_crafting_source
// passes lists from differently shaped places. A value of any other kind counts as having no
// match.
bool recipe_outputs(const Json& recipes, const std::string& id) {
  const auto matches = [&](const Json& recipe) {
    return recipe.is_object() && recipe.contains("output") && recipe["output"].is_string() &&
           recipe["output"].get<std::string>() == id;
  };
  if (recipes.is_array()) return std::any_of(recipes.begin(), recipes.end(), matches);
  if (recipes.is_object())
    for (const auto& [key, recipe] : recipes.items())
      if (matches(recipe)) return true;
  return false;
}

// "2024-05-01 08:30:00" for Unix seconds in UTC+8.
std::string beijing_time(std::int64_t seconds) {
  // 28800 is 8 × 3600. Shifting the seconds first and then formatting them with gmtime_r keeps the
  // machine's own time zone out of the result: 0 becomes "1970-01-01 08:00:00".
  const std::time_t t = static_cast<std::time_t>(seconds + 28800);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
  return buffer;
}

}  // namespace

// ----------------------------------------------------------------------------------- shared

void album_view::use_books(book_maker book, slot_maker slot) {
  // Replaces both makers together, so passing an empty one brings back the plain box for that
  // kind. Covers and slots that are already on a page stay as they were until the area is rebuilt.
  books() = std::move(book);
  slots() = std::move(slot);
}

// Without a maker the caller still gets a control with the right bounds, but `activate` is dropped
// and pressing the box does nothing. The button that _cover puts under the book opens the reader
// in either case.
Control& album_view::book(Node& parent, const Json& data, bool foil, const Rect2& bounds,
                          std::function<void()> activate) {
  if (books()) return books()(*this, parent, data, foil, bounds, std::move(activate));
  auto& box = parent.add<Control>();
  box.set_rect(bounds);
  return box;
}

Control& album_view::missing_slot(Node& parent, const Rect2& rect) {
  if (slots()) return slots()(parent, rect);
  auto& box = parent.add<Control>();
  box.set_rect(rect);
  return box;
}

// Has to run before the rest of the page is built: it sets m_album, which most other methods read,
// and it may change the mode that build picks the layout by.
void album_view::album_begin(vaq::shell::main& shell) {
  m_album = &shell;
  // Deferred so that the check comes after the page is built. frame_step makes the same check, and
  // whichever runs first removes the mark, so one request opens one sheet.
  call_deferred([this] { take_open_patterns(); });
  // The prefix keeps a cloud user id apart from a local save path. In server mode without a cloud
  // object the owner is just "cloud:".
  const std::string owner =
      shell.server_mode() ? "cloud:" + (shell.cloud ? shell.cloud->user_id : std::string()) : shell.game->save_path;
  const Json& memo = shell.memos["album_owner"];
  // A different owner, or none remembered yet, goes back to the first page of the "mine" view, so
  // one player's place in the album is not carried over to another save. The filter and the search
  // text are left alone.
  if (!memo.is_string() || memo.get<std::string>() != owner) {
    shell.album_options["mode"] = "mine";
    shell.album_options["page"] = 0;
    shell.album_options["cards_page"] = 0;
    shell.memos["album_owner"] = owner;
  }
}

// Ignored while the cloud is busy. The whole page is rendered again because the left column
// changes with the mode too: filters and the search field for "mine", the set picker otherwise.
void album_view::navigate(const std::string& mode) {
  if (!m_album || m_album->cloud_busy) return;
  m_album->album_options["mode"] = mode;
  m_album->_render();
}

// Goes back to page 0 because the old page number belonged to a differently filtered list. A full
// render is needed since the highlighted filter button sits in the left column, which refresh does
// not touch.
void album_view::set_filter(const std::string& value) {
  if (!m_album) return;
  m_album->album_options["filter"] = value;
  m_album->album_options["page"] = 0;
  m_album->_render();
}

// Rebuilds just the content area and leaves the left column, the set picker and the search field
// in place. Callers change album_options or album_variant first; the new content is then read from
// those.
void album_view::refresh() {
  if (!right || !m_album) return;
  // The press that asked for this may come from a button inside the area: the old area is
  // freed at the end of the frame and a fresh one takes its place in the drawing order.
  Control* old = right;
  if (Node* parent = old->parent()) {
    auto& fresh = parent->add<Control>();
    // The area is as large as the whole canvas, so it also lies across the left column. It must
    // let the mouse through or it could take presses meant for the controls there.
    fresh.set_mouse_filter(MouseFilter::Ignore);
    fresh.set_position(old->position());
    fresh.set_size(old->size());
    parent->move_child(fresh, old->index_in_parent());
    // The old area lives on until the end of the frame, so it gives up its name before the fresh
    // one takes it. Otherwise two siblings would both be called "AlbumContent" for a while.
    old->set_name("AlbumContentGone");
    old->hide();
    old->queue_free();
    fresh.set_name("AlbumContent");
    // Must be switched before the calls below, because _shelves and _collect draw into whatever
    // `right` points to.
    right = &fresh;
  }
  // A missing mode counts as "mine", while any stored value other than "mine" opens the collect
  // area.
  if (m_album->album_options.value("mode", std::string("mine")) == "mine") _shelves();
  else _collect();
}

// Lists the books in shelf order: for each set at most one normal book, however often it was
// filed, then one book for each foil filing. A set filed 3 times as normal and 2 times as foil
// gives three books under "all": normal, foil entry 2, foil entry 1.
std::vector<album_view::shelf_book> album_view::shelf_books() const {
  std::vector<shelf_book> out;
  if (!m_album) return out;
  const auto& game = *m_album->game;
  const Json& options = m_album->album_options;
  const std::string filter = options.value("filter", std::string("all"));
  const std::string query = lower(options.value("query", std::string()));
  for (const auto& set : game.card_sets()) {
    const std::string id = text_field(set, "id");
    // The search looks for the text anywhere in the set's name, ignoring ASCII case. Card names
    // are not searched, and an empty query lets every set through.
    if (!query.empty() && lower(text_field(set, "name")).find(query) == std::string::npos) continue;
    if (filter != "foil" && game.collection_count(id, "normal") > 0) out.push_back({set, "normal", Json::object()});
    if (filter == "normal") continue;
    // Foil entries are numbered from 1, so the loop runs from the count down to 1 and puts the
    // highest number first.
    for (std::int64_t number = game.collection_count(id, "foil"); number >= 1; --number)
      out.push_back({set, "foil", game.collection_entry(id, number)});
  }
  return out;
}

// Returns the page count and writes the corrected page number back under `key`. With 7 items and 3
// per page there are (7 + 2) / 3 = 3 pages, so a stored page 5 becomes 2. An empty list still has
// one page. `per_page` must not be 0.
int album_view::clamp_page(const char* key, std::size_t total, std::size_t per_page) {
  const int pages = std::max<int>(1, static_cast<int>((total + per_page - 1) / per_page));
  const Json& stored = m_album->album_options[key];
  int page = stored.is_number() ? static_cast<int>(stored.get<double>()) : 0;
  page = std::clamp(page, 0, pages - 1);
  // Stored as an int even if the key was missing or held something else, which is why callers can
  // read it with get<int>() right after this call.
  m_album->album_options[key] = page;
  return pages;
}

// Counts by the version chosen in the collect area, so the same base id can give another number
// after album_variant changes.
std::int64_t album_view::held(const std::string& base) const {
  const auto& game = *m_album->game;
  return m_album->album_variant == "foil" ? game.foil_count(base) : game.count_card(base);
}

// An unknown id gives an empty object, not an error. Callers then fall back to the default they
// pass to text_field, often the id itself.
Json album_view::card_record(const std::string& id) const {
  const Json* found = m_album->game->cards.find(id);
  return found ? *found : Json::object();
}

// Picks the face shown for a card the player holds. For foil it is the first pattern on offer, and
// this settles nothing about which copy is used up: that is decided in open_patterns. With no
// usable option the base card stands in.
Json album_view::ready_record(const std::string& base) const {
  if (m_album->album_variant == "foil") {
    const Json options = m_album->game->foil_options(base);
    if (options.is_array() && !options.empty() && options[0].is_string())
      return card_record(options[0].get<std::string>());
  }
  return card_record(base);
}

// True as soon as one card of the set comes in more than one pattern. It only decides the wording
// of the submit button.
bool album_view::several_patterns(const Json& set) const {
  for (const auto& base : members(set))
    if (m_album->game->foil_options(base).size() > 1) return true;
  return false;
}

// A foil book shows the first copy saved with that filing, whether the copies were saved as an
// object or as an array. A normal book shows the set's first card. An empty object comes back when
// there is nothing to show.
Json album_view::cover_data(const Json& group, const std::string& variant, const Json& record) const {
  if (variant == "foil") {
    const Json cards = record.is_object() ? record.value("cards", Json::object()) : Json::object();
    if (cards.is_object() && !cards.empty()) return cards.begin().value();
    if (cards.is_array() && !cards.empty()) return cards[0];
    return Json::object();
  }
  const auto ids = members(group);
  return ids.empty() ? Json::object() : card_record(ids.front());
}

OptionButton& album_view::set_choice(Node& parent, const Rect2& rect, const std::string& scope) {
  auto& choice = parent.add<OptionButton>();
  choice.set_name("AlbumSetPicker");
  const Json sets = m_album->game->card_sets();
  bool known = false;
  for (const auto& set : sets) known = known || text_field(set, "id") == m_album->album_set_id;
  // If the remembered set no longer exists, the first one takes its place. build calls this before
  // refresh, so _collect already sees the corrected id.
  if (!known && !sets.empty()) m_album->album_set_id = text_field(sets[0], "id");
  int index = 0;
  for (const auto& set : sets) {
    const std::string id = text_field(set, "id");
    choice.add_item(text_field(set, "name", id));
    // The id travels as std::string metadata because the item's text is only the display name. The
    // handler casts to exactly that type, and any other type would give null and make it ignore
    // the choice.
    choice.set_item_metadata(index, id);
    if (id == m_album->album_set_id) choice.select(index);
    ++index;
  }
  choice.set_disabled(busy());
  place(parent, choice, rect);
  OptionButton* c = &choice;
  choice.item_selected.connect([this, c](int i) {
    const auto* id = std::any_cast<std::string>(&c->item_metadata(i));
    if (!id || !m_album) return;
    m_album->album_set_id = *id;
    // Another set can have fewer pages, so the view starts again at its first page.
    m_album->album_options["cards_page"] = 0;
    // The drop-down lives outside the content area, so the rebuild can run at once.
    refresh();
  });
  vaq::shell::selection_memory::bind(choice, scope);
  set_picker::attach(choice);
  return choice;
}

void album_view::shelf_search(Node& parent, const Rect2& rect) {
  auto& field = parent.add<LineEdit>();
  field.set_name("AlbumSearch");
  field.set_placeholder("搜索回响");
  // Filled in before the signal is connected, so putting back the old query cannot set off the
  // handler and reset the page during the build.
  field.set_text(m_album->album_options.value("query", std::string()));
  field.text_changed.connect([this](const std::string& text) {
    m_album->album_options["query"] = text;
    m_album->album_options["page"] = 0;
    // refresh, not a full render: the field lies outside the content area, so it survives each
    // keystroke and typing can go on.
    refresh();
  });
  place(parent, field, rect);
  search = &field;
}

void album_view::frame_step(double seconds) {
  home_view::frame_step(seconds);
  if (!m_album) return;
  take_open_patterns();
  const bool open = overlay.get() != nullptr;
  // Keeps the "overlay_open" mark in step with whether a sheet is showing. It is written only when
  // missing or changed, not on every frame.
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
}

void album_view::take_open_patterns() {
  // The shell asks for the pattern choice through this mark (after a failed filing too), right
  // after it built the page; the sheet then holds back the shell's owed re-renders at once.
  const auto* set_id = meta_as<std::string>("open_patterns");
  if (!set_id) return;
  // Copied first, because the pointer leads into the mark's own storage and the next line removes
  // that mark. Removing it before the sheet opens also keeps the same request from being served
  // twice.
  const std::string id = *set_id;
  remove_meta("open_patterns");
  open_patterns(id);
  // Set here at once instead of waiting for the next frame_step. It reads the overlay itself, so
  // it stays false when open_patterns returned early for an unknown set.
  set_meta("overlay_open", overlay.get() != nullptr);
}

// ------------------------------------------------------------------------------------ build

void album_view::build(vaq::shell::main& shell) {
  // First, since it may reset the mode to "mine", and the mode is read further down to choose the
  // layout.
  album_begin(shell);
  build(static_cast<kit_host&>(shell_host::of(shell)));
  right->clear_children();
  // The area holds the page right of the left column (from x 600) but shares the canvas's units.
  right->set_position({0, 0});
  right->set_size(DESIGN);
  const std::string mode = shell.album_options.value("mode", std::string("mine"));

  auto& home = _link("", {60, 50, 120, 120}, kit_action::go_to(*host, kit_host::HOME));
  home.set_name("BackHome");
  home.set_meta(HOME_ESCAPE, true);
  _doodle(home, "home", {14, 14, 92, 92});
  _text("回响册", {210, 42, 900, 80}, 54).set_name("AlbumTitle");
  _text("故事也许会被遗忘，但形状会留下来。", {214, 125, 1100, 50}, 28, MUTED());
  _currency({1620, 50, 430, 88}, shell.game->state.value("coins", std::int64_t{0}), "记忆碎片", kit_action());
  const std::int64_t tickets = shell.game->station_status().value("packs", std::int64_t{0});
  _currency({2080, 50, 430, 88}, tickets, "车票", kit_action::go_to(*host, "神秘车站"));

  panel(*canvas, {60, 230, 465, 1110}).set_name("AlbumSide");
  _picture(*canvas, "回响册看板.png", {0, 0, 840, 736}, {82, 250, 420, 368});
  // `value` is a bare pointer that the button's action keeps after build returns. That works
  // because the callers pass string literals; a temporary string's c_str() would dangle.
  const auto mode_button = [&](const char* title, const char* name, const char* icon, const char* value, float y) {
    auto& b = button(*canvas, "", {85, y, 415, 86}, kit_action([this, value] { navigate(value); }), mode == value);
    b.set_name(name);
    _doodle(b, icon, {60, 17, 52, 52});
    text_at(b, title, {130, 0, 260, 86}, 32).set_horizontal_alignment(TextAlign::Left);
  };
  mode_button("我的回响", "MyEchoes", "copy", "mine", 650);
  mode_button("收录回响", "CollectMode", "layer", "collect", 756);
  line(*canvas, {95, 870}, {490, 870});
  if (mode == "mine") {
    const std::string filter = shell.album_options.value("filter", std::string("all"));
    const std::pair<const char*, const char*> filters[] = {{"全部", "all"}, {"普通", "normal"}, {"镭射", "foil"}};
    for (int i = 0; i < 3; ++i) {
      const std::string value = filters[i].second;
      // The three buttons start at x 95, 233 and 371, each 128 wide, so the last ends at 499,
      // inside the side panel's right edge at 525.
      auto& b = button(*canvas, filters[i].first, {95 + 138.0f * i, 900, 128, 66},
                       kit_action([this, value] { set_filter(value); }), filter == value);
      b.set_name("AlbumFilter_" + value);
    }
  } else {
    text_at(*canvas, "选择套牌", {95, 890, 400, 50}, 29);
    set_choice(*canvas, {92, 950, 400, 78}, "album_view/build/picker");
  }
  text_at(*canvas, "收录之后，记忆会一直留在这里。", {95, 1200, 400, 100}, 26, MUTED());
  if (mode == "mine") shelf_search(*canvas, {1995, 230, 505, 72});

  auto& footer = canvas->add<Label>(host->feedback());
  footer.set_name("AlbumStatus");
  footer.set_mouse_filter(MouseFilter::Ignore);
  // A negative game_revision in server mode shortens the status line from 2370 to 1830 units, so
  // it ends at x 1925 and leaves the right end of that row free.
  const bool unconfirmed = shell.server_mode() && shell.cloud && shell.cloud->game_revision < 0;
  footer.set_rect({95, 1370, unconfirmed ? 1830.0f : 2370.0f, 50});
  set_status(&footer);
  // Last on purpose: it replaces `right` with a fresh area that takes over the position and size
  // set above, and it needs the set id that set_choice may have corrected.
  refresh();
}

// ---------------------------------------------------------------------------------- shelves

void album_view::_shelves() {
  Control& area = *right;
  const float ox = 0;
  text_at(area, "我的回响", {615 + ox, 230, 900, 72}, 43).set_name("ShelfHeading");
  line(area, {615 + ox, 320}, {2500 + ox, 320});
  const auto list = shelf_books();
  // Must come before the page is read on the next line, since it brings the stored number into
  // range after a filter or search has shortened the list.
  const int pages = clamp_page("page", list.size(), 3);
  const int page = m_album->album_options["page"].get<int>();
  if (list.empty()) {
    _picture(area, "集卡册预览.png", {0, 0, 680, 736}, {1390 + ox, 400, 340, 368});
    const bool plain = m_album->album_options.value("query", std::string()).empty();
    auto& message = text_at(area, plain ? "第一段回响，还在等待你收录。" : "没有符合筛选的回响。",
                            {615 + ox, 800, 1885, 70}, 35);
    message.set_horizontal_alignment(TextAlign::Center);
    message.set_name("ShelfEmpty");
    button(area, "去收录回响", {1410 + ox, 900, 300, 80}, kit_action([this] { navigate("collect"); }), true)
        .set_name("GoCollect");
  } else {
    for (int i = 0; i < 3; ++i) {
      // Page 2 starts at index 6. With 7 books only that one is drawn, and the loop stops at index
      // 7.
      const std::size_t at = static_cast<std::size_t>(page) * 3 + i;
      if (at >= list.size()) break;
      _cover(list[at].group, list[at].variant, list[at].record, i);
    }
    _pager(area, page, pages, 1270, [this](int to) {
      m_album->album_options["page"] = to;
      refresh();
    });
  }
  button(area, "继续收集新的回响 →", {2060 + ox, 1270, 440, 65}, kit_action([this] { navigate("collect"); }), false,
         true)
      .set_name("ContinueCollect");
}

void album_view::_cover(const Json& group, const std::string& variant, const Json& record, int index) {
  auto& box = right->add<Control>();
  box.set_name("AlbumCover_" + std::to_string(index));
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect({615 + 615.0f * index, 365, 570, 830});
  const Json data = cover_data(group, variant, record);
  // The references passed in point into the list built by _shelves, which is gone once that method
  // returns, so the action keeps its own copies of all three.
  book(box, data, variant == "foil", {0, 0, 570, 514},
       [this, group, variant, record] { read_collection(group, variant, record); });
  // A foil filing's own name goes first. Normal books carry an empty record and so fall through to
  // the set's name.
  const std::string name = text_field(record, "name", text_field(group, "name"));
  text_at(box, name, {0, 530, 570, 56}, 40).set_horizontal_alignment(TextAlign::Center);
  text_at(box, variant == "foil" ? "镭射" : "普通", {0, 590, 570, 40}, 27, MUTED())
      .set_horizontal_alignment(TextAlign::Center);
  std::string detail;
  if (variant == "foil") {
    const Json cards = record.value("cards", Json::object());
    detail = cards.empty() ? "历史花纹未记录" : n(static_cast<std::int64_t>(cards.size())) + " 张卡 · 独立珍藏";
  } else {
    detail = "永久收藏 · 累计收录 " + n(m_album->game->collection_count(text_field(group, "id"), "normal")) + " 次";
  }
  auto& line_detail = text_at(box, detail, {0, 635, 570, 40}, 26, MUTED());
  line_detail.set_horizontal_alignment(TextAlign::Center);
  line_detail.set_name("CoverDetail");
  button(box, "翻阅回响", {90, 700, 390, 77},
         kit_action([this, group, variant, record] { read_collection(group, variant, record); }))
      .set_name("ReadCollection");
}

// ---------------------------------------------------------------------------------- collect

void album_view::_collect() {
  const Json set = m_album->game->card_set(m_album->album_set_id);
  // With no such set the area simply stays empty.
  if (!set.is_object() || set.empty()) return;
  Control& area = *right;
  const float ox = 0;
  const std::string set_id = text_field(set, "id", m_album->album_set_id);
  const std::string variant = m_album->album_variant;
  text_at(area, "收录回响 / " + text_field(set, "name", set_id), {615 + ox, 230, 1300, 72}, 43)
      .set_name("CollectHeading");
  const std::pair<const char*, const char*> versions[] = {{"普通", "normal"}, {"镭射", "foil"}};
  for (int i = 0; i < 2; ++i) {
    const std::string value = versions[i].second;
    auto& b = button(area, versions[i].first, {2150 + ox + 185.0f * i, 230, 170, 70}, kit_action([this, value] {
                       m_album->album_variant = value;
                       m_album->album_options["cards_page"] = 0;
                       refresh();
                     }),
                     variant == value);
    b.set_name("AlbumVersion_" + value);
  }
  const auto ids = members(set);
  int have = 0;
  // Counts kinds, not copies: three copies of one card still add 1.
  for (const auto& base : ids) have += held(base) > 0 ? 1 : 0;
  const std::int64_t times = m_album->game->collection_count(set_id, variant);
  text_at(area, times > 0 ? "已永久收藏 · 累计 " + n(times) + " 次" : "尚未收录此版本", {615 + ox, 320, 600, 50}, 26,
          MUTED())
      .set_name("CollectTimes");
  text_at(area, "本次准备 " + n(have) + " / " + n(static_cast<std::int64_t>(ids.size())) + " 种",
          {1230 + ox, 320, 500, 50}, 30)
      .set_name("CollectProgress");
  auto& bar = area.add<Control>();
  bar.set_name("CollectBar");
  bar.set_mouse_filter(MouseFilter::Ignore);
  bar.set_rect({1740 + ox, 334, 190, 22});
  // The max keeps an empty set from dividing by zero and gives 0. With 3 of 12 kinds the share is
  // 0.25, which fills 47.5 of the bar's 190 units. The drawing callback keeps this value, so new
  // counts show only after a refresh.
  const float share = static_cast<float>(have) / static_cast<float>(std::max<std::size_t>(1, ids.size()));
  bar.on_draw = [share](Control& c, Painter& painter) {
    StyleBox::flat(Color::from_hex("efeee5"), Color::from_hex("d0d0c5"), 1.0f, 10.0f).draw(painter, {{0, 0}, c.size()});
    if (share > 0)
      StyleBox::flat(Color::from_hex("8a947b"), Color::transparent(), 0.0f, 10.0f)
          .draw(painter, {{0, 0}, {c.size().x * share, c.size().y}});
  };

  const int pages = clamp_page("cards_page", ids.size(), 12);
  const int page = m_album->album_options["cards_page"].get<int>();
  for (int j = 0; j < 12; ++j) {
    const std::size_t at = static_cast<std::size_t>(page) * 12 + j;
    if (at >= ids.size()) break;
    const std::string base = ids[at];
    // Two rows of six. For j = 7 the column is 1 and the row is 1, so the cell starts at x 920, y
    // 830.
    const float cx = 615 + ox + 305.0f * (j % 6), cy = 446 + 384.0f * (j / 6);
    const std::int64_t quantity = held(base);
    const Rect2 face{cx + 43, cy, 162, 288};
    if (quantity > 0) {
      const Json data = ready_record(base);
      auto& c = card(area, data, face);
      c.set_name("Prepared_" + base);
      c.pressed.connect([this, data] { show_card(data); });
    } else {
      auto& slot = missing_slot(area, face);
      slot.set_name("Missing_" + base);
      text_at(slot, "+", {0, 70, 162, 80}, 55, MUTED()).set_horizontal_alignment(TextAlign::Center);
      text_at(slot, text_field(card_record(base), "name", base), {6, 160, 150, 80}, 25, MUTED())
          .set_horizontal_alignment(TextAlign::Center);
    }
    text_at(area, quantity > 0 ? "可用 " + n(quantity) + " 张" : "还缺 1 张", {cx + 43, cy + 292, 250, 36}, 24, MUTED());
    auto& how = button(area, "查看获取方式", {cx + 30, cy + 328, 230, 44}, kit_action([this, base] { sources(base); }),
                       false, true);
    how.set_font_size(22);
    how.set_text_alignment(TextAlign::Left);
    how.set_name("Sources_" + base);
  }
  _pager(area, page, pages, 1220, [this](int to) {
    m_album->album_options["cards_page"] = to;
    refresh();
  });

  auto& bar_panel = panel(area, {615 + ox, 1290, 1885, 70});
  bar_panel.set_name("CollectFooter");
  text_at(bar_panel,
          std::string("消耗本套") + (variant == "foil" ? "镭射" : "普通") + "卡各一张，奖励" +
              n(m_album->game->collection_reward(set_id, variant)) + "碎片",
          {30, 5, 1300, 60}, 28)
      .set_name("CollectReward");
  // Compares kinds with the set's size, so spare copies of one card never make up for another that
  // is missing.
  const int missing = static_cast<int>(ids.size()) - have;
  std::string title;
  if (missing > 0) title = "还缺 " + n(missing) + " 种卡牌";
  else if (variant == "foil") title = several_patterns(set) ? "选择花纹并收录" : "收录镭射套牌";
  else title = "收录普通套牌";
  auto& submit = button(bar_panel, title, {1405, 4, 465, 62},
                        kit_action([this, set_id, variant] { m_album->_ask_collect(set_id, variant); }),
                        missing == 0 && !ids.empty());
  submit.set_name("CollectSet");
  // Worked out once, while the area is built. A change in stock or in the busy state reaches the
  // button only through another refresh or render.
  submit.set_disabled(busy() || missing > 0 || ids.empty());
}

// ----------------------------------------------------------------------------------- sheets

void album_view::read_collection(const Json& group, const std::string& variant, const Json& record) {
  const std::string name = text_field(record, "name", text_field(group, "name"));
  auto& body = modal(name + (variant == "foil" ? " · 镭射回响" : " · 普通回响"));
  flow_label(body, "永久收藏 · 翻阅不会消耗卡牌。", 28);
  std::vector<Json> cards;
  // Foil books show the copies saved with the filing, whatever the player holds today. Normal
  // books are put together from the set's card list and the card records.
  if (variant == "foil") {
    const Json stored = record.value("cards", Json::object());
    for (const auto& [key, copy] : stored.items()) cards.push_back(copy);
  } else {
    for (const auto& id : members(group)) cards.push_back(card_record(id));
  }
  if (cards.empty()) flow_label(body, "这次历史收录未保存花纹，无法还原；已有收藏资格仍然保留。", 28);
  // 0 means no time is known, and then the line is left out. This is always so for normal books,
  // whose record is empty.
  const std::int64_t at = vaq::model::get_int(record, "collected_at", 0);
  if (at > 0) flow_label(body, "收录时间：" + beijing_time(at) + "（北京时间）", 26).set_name("CollectedAt");
  auto& rows = body.add<FlowContainer>();
  rows.set_name("ReaderCards");
  rows.set_gaps(45, 30);
  rows.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  const bool wide = compact_patterns();
  for (const auto& data : cards) {
    auto& cell = rows.add<Control>();
    cell.set_custom_minimum_size({310, 480});
    cell.set_mouse_filter(MouseFilter::Ignore);
    // The face keeps a 9:16 shape, and 42.5 centres it in the cell: (310 - 225) / 2.
    auto& c = card(cell, data, {42.5f, 0, 225, 400});
    c.pressed.connect([this, data] { show_card(data); });
    text_at(cell, text_field(data, "name", "历史卡牌"), {0, 410, 310, 60}, wide ? 32.0f : 26.0f)
        .set_horizontal_alignment(TextAlign::Center);
  }
}

void album_view::sources(const std::string& id) {
  const auto& game = *m_album->game;
  auto& body = modal(text_field(card_record(id), "name", id) + " · 获取来源");
  bool any = false;
  // Captures by reference, so it may be used only within this method; each button gets its own
  // action from go_to.
  const auto go = [&](const char* title, const char* target) {
    flow_button(body, title, kit_action::go_to(*host, target)).set_name(std::string("Source ") + title);
  };
  const Json prices = game.economy.value("buy_prices", Json::object());
  if (prices.is_object() && prices.contains(id)) go("定型屋定型", "定型屋"), any = true;
  if (game.pool.is_object() && game.pool.contains(id)) go("神秘车站旅行收集", "神秘车站"), any = true;
  if (has_crafting_source(id)) go("余忆台合成", "余忆台"), any = true;
  // The heading appears only when none of the three checks above found a source. The two buttons
  // after it are offered for every card.
  if (!any) flow_label(body, "其他获取方式：", 28).set_name("OtherSources");
  go("印象集市购买", "印象集市");
  go("好友赠送", "好友");
}

// Looks in three places, cheapest first: the loaded catalog, the packaged catalog file, then the
// recipes this player has discovered. The file is read and parsed on each call that gets past the
// first check, so this suits a button press, not per-frame work.
bool album_view::has_crafting_source(const std::string& id) const {
  const auto& game = *m_album->game;
  if (recipe_outputs(game.catalog.value("recipes", Json::array()), id)) return true;
  std::ifstream file(game.resource_root() + "/data/catalog.json");
  // A file that cannot be opened or parsed is passed over, and the discovered recipes still get
  // their turn.
  if (file) {
    std::stringstream text;
    text << file.rdbuf();
    if (const auto packaged = vaq::model::parse_json(text.str()); packaged && packaged->is_object())
      if (recipe_outputs(packaged->value("recipes", Json::array()), id)) return true;
  }
  const Json workshop = game.state.value("workshop", Json::object());
  return workshop.is_object() && recipe_outputs(workshop.value("discovered", Json::object()), id);
}

// Builds one cell for each card of the set. `chosen` maps base id to variant id, and the confirm
// button works only once every base has an entry.
void album_view::open_patterns(const std::string& set_id) {
  if (!m_album) return;
  const auto& game = *m_album->game;
  const Json set = game.card_set(set_id);
  if (!set.is_object() || set.empty()) return;
  const bool compact = compact_patterns();
  auto& body = modal("选择要收录的花纹");
  // Both are reset for each new sheet. Without the second, a sheet opened again after a submission
  // would ignore its confirm button.
  chosen = Json::object();
  submitted = false;
  flow_label(body, "整套各消耗一张镭射卡 · 奖励 " + n(game.collection_reward(set_id, "foil")) + " 记忆碎片", 28);
  Container* cells = nullptr;
  if (compact) {
    auto& grid = body.add<GridContainer>();
    grid.set_columns(3);
    grid.set_gaps(24, 25);
    cells = &grid;
  } else {
    auto& flow = body.add<FlowContainer>();
    flow.set_gaps(24, 25);
    flow.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    cells = &flow;
  }
  cells->set_name("PatternCards");
  // Made before the cells so the callbacks below can point to it. Its action is still empty here
  // and is set at the end, when everything it needs is known.
  auto& confirm = flow_button(body, "确认收录整套", kit_action());
  confirm.set_name("ConfirmPatternCollection");
  confirm.set_disabled(true);
  Button* confirm_button = &confirm;
  const auto ids = members(set);
  // Runs after every choice and once after the loop. `ids` is copied because the pickers call this
  // long after the method has returned. A set without cards never enables the button.
  const auto update_confirm = [this, ids, confirm_button] {
    bool all = !ids.empty();
    for (const auto& base : ids) all = all && chosen.contains(base);
    confirm_button->set_disabled(!all || busy());
  };
  // The selection of the last submission. It is used only where the remembered variant is still
  // among the card's options, so a copy that is gone is not chosen again.
  const Json remembered = m_album->album_options.value("pattern_selection", Json::object());
  const float cw = compact ? 340 : 420, ch = compact ? 410 : 510, face_w = compact ? 170 : 190;
  // In the compact layout the face is 170 × 16 / 9 ≈ 302 high. The picker starts 12 below it and
  // is 65 high, ending near 379 in a cell of 410.
  const float face_h = face_w * 16.0f / 9.0f, drop_h = compact ? 65 : 90;
  const auto& patterns = game.Foils.definitions();
  for (const auto& base : ids) {
    const Json options = game.foil_options(base);
    const Json base_card = card_record(base);
    auto& cell = cells->add<Control>();
    cell.set_name("PatternCell_" + base);
    cell.set_custom_minimum_size({cw, ch});
    cell.set_mouse_filter(MouseFilter::Ignore);
    // The face stays hidden unless there is exactly one option; until then it is only a holder
    // that show_variant fills in place.
    const Json first = options.empty() ? base_card : card_record(options[0].get<std::string>());
    auto& face = card(cell, first, {(cw - face_w) / 2, 0, face_w, face_h});
    face.set_name("PatternFace_" + base);
    face.set_visible(options.size() == 1);
    auto& prompt = text_at(cell, text_field(base_card, "name", base) + "\n请选择花纹", {0, 0, cw, face_h}, compact ? 32.0f : 30.0f,
                           MUTED());
    prompt.set_horizontal_alignment(TextAlign::Center);
    prompt.set_name("PatternPrompt_" + base);
    prompt.set_visible(options.size() != 1);
    memory_card* face_ptr = &face;
    Label* prompt_ptr = &prompt;
    const auto show_variant = [this, face_ptr, prompt_ptr](const std::string& variant_id) {
      const Json data = card_record(variant_id);
      face_ptr->set_card_name(text_field(data, "name", "历史卡牌"));
      face_ptr->set_foil_enabled(true);
      face_ptr->set_foil_pattern(text_field(data, "foil_pattern", "rainbow"));
      face_ptr->set_visible(true);
      prompt_ptr->set_visible(false);
    };
    if (options.size() > 1) {
      auto& choice = cell.add<OptionButton>();
      choice.set_name("Pattern_" + base);
      choice.add_item("请选择花纹");
      // Entry 0 is the prompt, marked by an empty string, so the real patterns start at index 1.
      // The handler takes the empty string as no choice.
      choice.set_item_metadata(0, std::string());
      int index = 1;
      std::string preselect;
      for (const auto& option : options) {
        const std::string variant_id = option.get<std::string>();
        const Json data = card_record(variant_id);
        const std::string pattern = text_field(data, "foil_pattern", "rainbow");
        // The pattern's id serves as its name if no definition matches.
        std::string pattern_name = pattern;
        for (const auto& definition : patterns)
          if (text_field(definition, "id") == pattern) pattern_name = text_field(definition, "name", pattern);
        choice.add_item(pattern_name + " · 持有 " + n(game.count_card(variant_id)) + " 张");
        choice.set_item_metadata(index, variant_id);
        if (remembered.is_object() && remembered.value(base, std::string()) == variant_id) {
          choice.select(index);
          preselect = variant_id;
        }
        ++index;
      }
      if (choice.selected() < 0) choice.select(0);
      choice.set_disabled(busy());
      place(cell, choice, {0, face_h + 12, cw, drop_h});
      choice.set_meta("picker_title", std::string("选择要收录的花纹"));
      choice.set_meta("picker_hint", std::string("搜索花纹名称"));
      // The handler is connected only further down, so a preselected pattern has to be entered in
      // `chosen` and shown by hand here.
      if (!preselect.empty()) {
        chosen[base] = preselect;
        show_variant(preselect);
      }
      OptionButton* c = &choice;
      choice.item_selected.connect([this, c, base, face_ptr, prompt_ptr, show_variant, update_confirm](int i) {
        // Cleared first, so going back to the prompt leaves the card without an entry and
        // update_confirm disables the button again.
        chosen.erase(base);
        const auto* value = std::any_cast<std::string>(&c->item_metadata(i));
        if (!value || value->empty()) {
          face_ptr->set_visible(false);
          prompt_ptr->set_visible(true);
        } else {
          chosen[base] = *value;
          show_variant(*value);
        }
        update_confirm();
      });
      vaq::shell::selection_memory::bind(choice, "album_view/open_patterns/picker" + base);
      set_picker::attach(choice);
    } else {
      auto& note = text_at(cell, options.empty() ? "库存不足" : "已自动选用唯一花纹", {0, face_h + 12, cw, drop_h},
                           compact ? 32.0f : 24.0f, MUTED());
      note.set_horizontal_alignment(TextAlign::Center);
      note.set_name("PatternNote_" + base);
      // A single option needs no picker. With no option the base gets no entry, which keeps the
      // confirm button disabled for the whole set.
      if (options.size() == 1) chosen[base] = options[0];
    }
  }
  // Needed for sets where nothing is left to pick: if each card was chosen automatically or
  // remembered, the button is enabled right away.
  update_confirm();
  confirm.on_pressed = [this, set_id, ids, confirm_button] {
    // `submitted` lets one sheet send its choice only once, even if another press arrives. The
    // check after it repeats the button's own condition at the moment of the press.
    if (submitted || busy()) return;
    for (const auto& base : ids)
      if (!chosen.contains(base)) return;
    submitted = true;
    confirm_button->set_disabled(true);
    // A separate copy, since `chosen` is cleared when the next sheet opens. It is remembered
    // before the filing starts, so a sheet that opens again after a failure can preselect the same
    // patterns.
    const Json selection = vaq::model::deep_copy(chosen);
    m_album->album_options["pattern_selection"] = selection;
    m_album->start(m_album->_album_collect_patterns(set_id, selection));
  };
}

}  // namespace vaq::ui
