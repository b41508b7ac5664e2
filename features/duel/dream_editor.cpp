// The deck editor: the preset editor outside rooms and the card editor of the portrait waiting
// room (the room's deck). Cards are shown a page at a time.
#include <algorithm>
#include <cstdio>

#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "model/text.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/set_picker.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// Builds the editor once and then keeps it current in two stages. sync_editor() works out the
// count line, revision conflicts and button states, then calls sync_grid(), which filters and
// pages the cards and redraws them only if something visible has changed. A change to the deck
// must therefore go through sync_editor(), while a change of search, set, version or page needs
// sync_grid() alone. The filters and the page live in the view, the deck's name and revision in
// the shell.
bool listed(const Json& list, const std::string& id) {
  return list.is_array() &&
         std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v.get<std::string>() == id; });
}

// Changes ASCII letters only, so the bytes of Chinese names in UTF-8 pass through untouched. Both
// sides of the search comparison use it.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A set id may be a string or a number in the data. Turning both into text lets 3 and "3" match in
// the filter; other types become an empty string.
std::string set_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number()) return vaq::model::dump_json(value);
  return "";
}

}  // namespace

// With waiting true the room's deck is edited, so the name field and the save and cancel buttons
// are left out. y runs down the page as each row is placed, so the order of the blocks sets the
// layout.
void dream_view::build_editor(bool waiting) {
  float y = waiting ? 820 : (mobile_landscape ? 170 : 290);
  if (!waiting) {
    // A narrow landscape window takes a smaller heading and narrower buttons, leaving the name
    // field room.
    const bool tight = mobile_landscape && cw < 1000;
    if (mobile_landscape) {
      text_at(*canvas, "编织一套梦境", {cx, y, tight ? 206.0f : 250.0f, 58}, tight ? 32 : 38).set_name("Section");
    } else {
      section("编织一套梦境", y);
      y += 80;
    }
    auto& name = canvas->add<LineEdit>();
    name.set_name("DeckName");
    name.set_max_length(20);
    name.set_placeholder("给这套组合取个名字");
    // The name is kept in the shell on each keystroke, so a rebuilt editor shows what was typed.
    name.set_text(shell().dream_preset_name);
    name.set_font_size(30);
    const float button_w = tight ? 176.0f : 180.0f;
    // The tight case takes exactly two buttons of 176 and a gap of 12, 364 in all, which puts the
    // second button's right edge at cx + cw.
    const float save_x = cx + cw - (tight ? 2 * button_w + 12 : mobile_landscape ? 410 : 380);
    // In a narrow landscape window the name field takes what the heading and buttons leave.
    const float name_x = cx + (tight ? 216.0f : 340.0f);
    // For cw = 900 in the tight layout save_x is cx + 536 and name_x is cx + 216, so the field is
    // 536 - 216 - 16 = 304 wide. The floor of 80 keeps it usable in a very narrow window.
    place(*canvas, name, mobile_landscape ? Rect2{name_x, y, std::max(80.0f, save_x - name_x - 16), 58}
                                          : Rect2{cx, y, save_x - cx - 20, 76});
    name.text_changed.connect([this](const std::string& text) {
      shell().dream_preset_name = text;
      sync_editor();
    });
    // In landscape the button is 70 high beside a field of 58, so it starts 6 units higher to
    // share the field's centre line.
    auto& save = filled(*canvas, "保存套牌", {save_x, y - (mobile_landscape ? 6.0f : 0.0f), button_w, mobile_landscape ? 70.0f : 76.0f},
                        kit_action([this] { _dream_save_preset(shell()); }));
    save.set_name("DreamSaveDeck");
    save_button = &save;
    button(*canvas, "取消编辑", {save_x + button_w + (tight ? 12 : 20), y - (mobile_landscape ? 6 : 0), button_w,
                                mobile_landscape ? 70.0f : 76.0f},
           kit_action([this] { _dream_tab_change(shell(), "我的套牌"); }))
        .set_name("DreamCancelEdit");
    y += mobile_landscape ? 76 : 96;
  }
  auto& count = text_at(*canvas, "", {cx, y, cw - 260, 50}, 28);
  count.set_name("DeckSelectionCount");
  selection_label = &count;
  y += mobile_landscape ? 58 : 66;
  // y is passed by reference and comes back below the controls, or unchanged if none were built.
  build_editor_controls(waiting, y);
  grid_root = &canvas->add<Control>();
  grid_root->set_name("DreamGrid");
  grid_root->set_mouse_filter(MouseFilter::Pass);
  // Landscape has room for one row of 290, portrait for three rows of 405, which take 1215 of the
  // 1230.
  place(*canvas, *grid_root, {cx, y, cw, mobile_landscape ? 290.0f : 1230.0f});
  const float pager_y = mobile_landscape ? y + 298 : y + 1236;
  auto& previous = button(*canvas, "上一页", {cx, pager_y, 130, 56}, kit_action([this] { change_card_page(-1); }));
  previous.set_name("DreamCardPrevious");
  auto& field = canvas->add<LineEdit>();
  field.set_name("DreamCardPage");
  field.set_alignment(TextAlign::Center);
  place(*canvas, field, {cx + 146, pager_y, 86, 56});
  vaq::ui::mobile_paging::apply(field, vaq::ui::mobile_paging::kind::field);
  field.text_submitted.connect([this](const std::string& text) {
    int wanted = 0;
    // sscanf alone would accept "3x" as 3. Printing the number back and comparing it with the
    // trimmed text also rejects "03" and "+3".
    if (std::sscanf(text.c_str(), "%d", &wanted) == 1 && std::to_string(wanted) == vaq::model::text::trim(text)) {
      // change_card_page() takes a step, not a page. With four pages, typing 9 clamps to index 3,
      // and the current index is subtracted from that.
      change_card_page(std::clamp(wanted - 1, 0, card_pages - 1) - card_page);
    } else if (card_page_input) {
      card_page_input->set_text(std::to_string(card_page + 1));
    }
  });
  auto& total = text_at(*canvas, "/ 1", {cx + 246, pager_y, 90, 56}, 28, MUTED());
  total.set_name("DreamCardTotal");
  auto& next = button(*canvas, "下一页", {cx + 346, pager_y, 130, 56}, kit_action([this] { change_card_page(1); }));
  next.set_name("DreamCardNext");
  for (Button* b : {&previous, &next}) vaq::ui::mobile_paging::apply(*b);
  card_previous = &previous;
  card_next = &next;
  card_page_input = &field;
  card_total = &total;
  if (!mobile_landscape) {
    // Only portrait grows with its content: the canvas is resized to the new height and the status
    // line moved to its foot.
    logical_height = std::max(PORTRAIT_HEIGHT, pager_y + 200);
    size_canvas();
    if (Control* footer = status()) footer->set_position({cx, logical_height - 70});
  }
  // Comes last, because it fills the label, the pager and the grid created above.
  sync_editor();
}

void dream_view::build_editor_controls(bool waiting, float& y) {
  // A player who is ready sees the deck without filters or selection buttons, and y stays put so
  // the grid moves up into their place.
  if (waiting && ready()) return;
  auto& quick = button(*canvas, "快速选择 15 张", {cx, y, 260, 66}, kit_action([this] { quick_select(); }));
  quick.set_name("DreamQuickSelect");
  quick_button = &quick;
  auto& clear = button(*canvas, "清空选择", {cx + 280, y, 200, 66}, kit_action([this] { clear_deck(); }));
  clear.set_name("DreamClearDeck");
  clear_deck_button = &clear;
  if (mobile_landscape)
    text_at(*canvas, "普通与镭射同名算一种 · 不消耗收藏", {cx + 500, y, cw - 500, 66}, 24, MUTED());
  y += 82;
  auto& search_field = canvas->add<LineEdit>();
  search_field.set_name("DreamCardSearch");
  search_field.set_placeholder("搜索名称 / 编号");
  // The query belongs to the view, so a rebuilt editor shows the search that is still being
  // applied.
  search_field.set_text(query);
  search_field.set_font_size(28);
  const float search_w = mobile_landscape ? std::min(420.0f, cw * 0.34f) : 400;
  place(*canvas, search_field, {cx, y, search_w, 66});
  search_field.text_changed.connect([this](const std::string& text) {
    query = text;
    sync_grid();
  });
  auto& sets = canvas->add<OptionButton>();
  sets.set_name("DreamSetFilter");
  sets.add_item("全部套牌");
  // Stored as std::string on purpose: the handler below casts to that type, and a plain literal
  // would not match. Index 0 is taken here, so the sets start at 1.
  sets.set_item_metadata(0, std::string("all"));
  int index = 1;
  for (const Json& set : shell().game->card_sets()) {
    const std::string id = set_text(set.value("id", Json()));
    sets.add_item(vaq::model::get_text(set, "name", id));
    sets.set_item_metadata(index, id);
    if (id == set_id) sets.select(index);
    ++index;
  }
  if (set_id == "all") sets.select(0);
  sets.set_disabled(busy());
  const float sets_w = mobile_landscape ? std::min(360.0f, cw * 0.3f) : cw - search_w - 20;
  place(*canvas, sets, {cx + search_w + 20, y, sets_w, 66});
  OptionButton* chooser = &sets;
  sets.item_selected.connect([this, chooser](int i) {
    // The pointer form of any_cast gives null on a missing or different type instead of throwing.
    const auto* id = std::any_cast<std::string>(&chooser->item_metadata(i));
    if (!id) return;
    set_id = *id;
    sync_grid();
  });
  // The two layouts use different keys, so each remembers its own choice.
  vaq::shell::selection_memory::bind(sets, mobile_landscape ? "dream_mobile_view/build_editor/sets" : "dream_view/build_editor/sets");
  vaq::ui::set_picker::attach(sets);
  // Landscape puts the version buttons on the same line as the search and the set list; portrait
  // moves them to a new line.
  float vx = mobile_landscape ? cx + search_w + sets_w + 40 : cx;
  if (!mobile_landscape) y += 82;
  static const std::pair<const char*, const char*> versions[] = {{"全部", "all"}, {"普通", "normal"}, {"镭射", "foil"}};
  for (const auto& [caption, value] : versions) {
    std::string v = value;
    auto& b = button(*canvas, caption, {vx, y, mobile_landscape ? 110.0f : 180.0f, 66}, kit_action([this, v] { change_variant(v); }),
                     variant == v);
    b.set_name(std::string("DreamVariant_") + value);
    variant_buttons[v] = &b;
    vx += mobile_landscape ? 120 : 200;
  }
  y += 86;
}

// The buttons are not rebuilt, so the styles of all four states are replaced by hand. The chosen
// one is sage in each state, the others only under the pointer.
void dream_view::change_variant(const std::string& value) {
  variant = value;
  for (auto& [v, b] : variant_buttons) {
    const bool selected = v == value;
    for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
      const bool sage = selected || std::string_view(state) == "hover";
      StyleBox box = StyleBox::flat(sage ? SAGE() : Color::white(), selected ? Color::transparent() : Color::from_hex("999f91"),
                                    2.0f, 22.0f);
      box.content_margin = Margins::symmetric(26, 10);
      b->add_theme_stylebox_override(state, box);
    }
  }
  sync_grid();
}

void dream_view::quick_select() {
  if (busy()) return;
  // Picks from all eligible cards, whatever the filters show. The result replaces the whole
  // selection.
  current_selection() = dream_quick_deck(shell(), eligible_ids());
  sync_editor();
}

void dream_view::clear_deck() {
  if (busy()) return;
  current_selection() = Json::array();
  sync_editor();
}

void dream_view::change_card_page(int delta) {
  // Stops at either end: a step of -1 on the first page stays at 0.
  card_page = std::clamp(card_page + delta, 0, std::max(0, card_pages - 1));
  sync_grid();
}

void dream_view::sync_editor() {
  if (!grid_root) return;
  // A reference to the live selection, so the handlers below and this method work on the same
  // list.
  Json& list = current_selection();
  const Json eligible = eligible_ids();
  const bool in_room = !room.empty();
  std::string line = "已选 " + std::to_string(list.size()) + " / 15 · 可用 " +
                     std::to_string(dream_distinct_count(shell(), eligible)) + " 种记忆";
  bool conflict = false;
  // Only a preset can conflict. The revision being edited is compared with the one the server
  // lists; a slot that is not listed counts as 0, so a new deck with revision 0 is no conflict.
  if (!in_room) {
    const Json* slots = vaq::model::get_object(data, "deck_slots");
    const std::int64_t listed_revision =
        slots ? vaq::model::get_int(*slots, std::to_string(shell().dream_preset_slot), 0) : 0;
    conflict = listed_revision != shell().dream_preset_revision;
  }
  std::size_t unavailable = 0;
  for (const Json& id : list)
    if (!id.is_string() || !listed(eligible, id.get<std::string>())) ++unavailable;
  std::string extra;
  // A conflict comes before unavailable cards, so at most one extra button is needed.
  if (conflict) {
    line = "云端套牌已更新，请重新载入后编辑。";
    extra = "ReloadDeck";
  } else if (unavailable > 0) {
    line += " · " + std::to_string(unavailable) + " 张已不可用";
    extra = "RemoveUnavailable";
  }
  if (selection_label && selection_label->text() != line) selection_label->set_text(line);
  // The button's name tells which action it carries. A matching button is kept, and another one,
  // or one no longer needed, is removed.
  if (editor_extra && editor_extra->name() != extra) {
    editor_extra->queue_free();
    // The pointer is cleared at once although the node is freed later. The delay matters, since
    // this can run from the button's own press.
    editor_extra = nullptr;
  }
  if (!editor_extra && !extra.empty() && selection_label) {
    const Rect2 at{cx + cw - 240, selection_label->position().y - 8, 240, 62};
    if (extra == "ReloadDeck") {
      editor_extra = &button(*canvas, "重新载入", at, kit_action([this] { _dream_edit_preset(shell(), shell().dream_preset_slot); }));
    } else {
      editor_extra = &button(*canvas, "移除不可用牌", at, kit_action([this] {
                               // The selection and the eligible cards are fetched again at the
                               // press, as both may have changed since the button was made.
                               Json& edited = current_selection();
                               const Json usable = eligible_ids();
                               // The remaining cards go into a new list, so the selection is not
                               // altered while it is being iterated.
                               Json kept = Json::array();
                               for (const Json& id : edited)
                                 if (id.is_string() && listed(usable, id.get<std::string>())) kept.push_back(id);
                               edited = kept;
                               sync_editor();
                             }));
    }
    editor_extra->set_name(extra);
  }
  const bool deck_ok = dream_valid_deck(shell(), list, eligible);
  // A name of spaces alone counts as empty.
  if (save_button)
    save_button->set_disabled(busy() || conflict || vaq::model::text::trim(shell().dream_preset_name).empty() || !deck_ok);
  // Once the player is ready, an invalid deck no longer disables this button.
  if (in_room && lock_button && !mobile_landscape) lock_button->set_disabled(busy() || (!ready() && !deck_ok));
  sync_grid();
  // Must follow sync_grid(), which may have replaced the faces. When it returned early because
  // nothing was redrawn, this line is what updates the marks.
  for (auto& [id, face] : grid_cards) face->set_selected(listed(list, id));
}

void dream_view::sync_grid() {
  // build_editor() creates the filters before the grid, so an early call may have nothing to draw
  // into.
  if (!grid_root) return;
  const bool ready_now = ready();
  const Json& list = current_selection();
  const Json records = catalog();
  // A ready player sees the chosen deck itself, and the filters in the loop are skipped.
  const Json source = ready_now ? list : eligible_ids();
  const std::string needle = lower(vaq::model::text::trim(query));
  Json kept = Json::array();
  for (const Json& value : source) {
    if (!value.is_string()) continue;
    const std::string id = value.get<std::string>();
    if (!ready_now) {
      const Json* record = vaq::model::find(records, id);
      const Json empty = Json::object();
      // A card missing from the catalog counts as an empty record: not foil and without a set. It
      // shows only with all sets chosen, and a search finds it by its id.
      const Json& r = record && record->is_object() ? *record : empty;
      const bool foil = vaq::model::get_bool(r, "foil", false);
      if ((variant == "foil" && !foil) || (variant == "normal" && foil)) continue;
      if (set_id != "all" && set_text(r.value("set_id", Json())) != set_id) continue;
      // Name and id are joined so that one search covers both.
      if (!needle.empty() && lower(vaq::model::get_text(r, "name", "") + " " + id).find(needle) == std::string::npos) continue;
    }
    kept.push_back(id);
  }
  const std::string key = Json::array({query, set_id, variant, ready_now}).dump();
  // A changed filter goes back to the first page. A page turn or a new list of eligible cards
  // leaves the key the same and so keeps the page.
  if (key != filter_key) {
    filter_key = key;
    card_page = 0;
  }
  const int size = mobile_landscape ? editor_page_size() : PORTRAIT_PAGE_SIZE;
  // Rounds up: 17 cards at 8 a page give (17 + 7) / 8 = 3 pages. An empty list still has one page.
  card_pages = std::max(1, (static_cast<int>(kept.size()) + size - 1) / size);
  // The list may have shrunk since the last call, so the old page can lie past the end.
  card_page = std::clamp(card_page, 0, card_pages - 1);
  if (card_previous) card_previous->set_disabled(card_page <= 0);
  if (card_next) card_next->set_disabled(card_page >= card_pages - 1);
  // A field with the focus is left alone, so a refresh does not overwrite a number being typed.
  if (card_page_input && !card_page_input->has_focus()) card_page_input->set_text(std::to_string(card_page + 1));
  if (card_total) card_total->set_text("/ " + std::to_string(card_pages));
  Json shown = Json::array();
  for (int i = card_page * size; i < std::min(static_cast<int>(kept.size()), (card_page + 1) * size); ++i)
    shown.push_back(kept[static_cast<std::size_t>(i)]);
  Json shown_records = Json::object();
  for (const Json& id : shown)
    if (const Json* r = vaq::model::find(records, id.get<std::string>())) shown_records[id.get<std::string>()] = *r;
  // The records are part of the fingerprint, so new data for the same cards causes a redraw. The
  // selection is not; it changes only the marks on existing faces.
  const std::string fingerprint = Json::array({shown, shown_records, ready_now, card_page}).dump();
  if (fingerprint == grid_fingerprint) return;
  grid_fingerprint = fingerprint;
  draw_grid(shown, shown_records, ready_now);
  // New faces need their marks here, because paging and filtering call this method without
  // sync_editor().
  for (auto& [id, face] : grid_cards) face->set_selected(listed(list, id));
}

int dream_view::editor_page_size() const {
  // Each card gets about 116 units, so a width of 700 gives 6, within the limits. draw_grid() uses
  // the same number for its columns, which keeps landscape to a single row.
  return std::clamp(static_cast<int>(cw / 116.0f), 4, EDITOR_PAGE_SIZE);
}

void dream_view::draw_grid(const Json& ids, const Json& records, bool ready_now) {
  grid_root->queue_free_children();
  // Cleared together with the nodes, as the stored pointers refer to faces about to be freed.
  grid_cards.clear();
  if (ids.empty()) {
    auto& label = text_at(*grid_root, "暂无符合筛选的已收录卡牌。", {0, 40, cw, 100}, 30, MUTED());
    label.set_name("DreamGridEmpty");
    label.set_horizontal_alignment(TextAlign::Center);
    return;
  }
  const int columns = mobile_landscape ? editor_page_size() : 3;
  const float column_w = mobile_landscape ? cw / static_cast<float>(columns) : (cw - 24) / 3;
  // Narrow landscape columns take smaller cards, so neighbours and their buttons keep apart.
  const float card_w = mobile_landscape ? std::min(125.0f, column_w - 14) : 185;
  // A column of 120 gives a card 106 wide and about 188 high. Its button starts 6 below and ends
  // near 242, inside the row of 290.
  const float card_h = mobile_landscape ? card_w * 16.0f / 9.0f : 185 * 16.0f / 9.0f;
  const float row_h = mobile_landscape ? 290 : 405;
  int i = 0;
  for (const Json& value : ids) {
    const std::string id = value.get<std::string>();
    const Json* found = vaq::model::find(records, id);
    // A card without a record is drawn with its id as the name.
    Json record = found ? *found : Json{{"name", id}};
    // Centres the card in its column. With three columns the fifth card, i = 4, lands in column 1
    // of row 1.
    const float x = static_cast<float>(i % columns) * column_w + (column_w - card_w) / 2;
    const float y = static_cast<float>(i / columns) * row_h;
    ++i;
    auto& face = card(*grid_root, record, {x, y, card_w, card_h});
    face.set_name("DreamCard_" + id);
    grid_cards[id] = &face;
    if (!ready_now)
      face.pressed.connect([this, id] { _dream_toggle(shell(), id, true); });
    else
      face.set_mouse_filter(MouseFilter::Ignore);
    // A narrow column gives its button the whole column, at a smaller size.
    const bool narrow_column = mobile_landscape && column_w < 130;
    // Steps back from the card's left edge to the column's and leaves 2 units on either side, so a
    // column of 120 gets a button 116 wide.
    const Rect2 look_rect = narrow_column ? Rect2{x - (column_w - card_w) / 2 + 2, y + card_h + 6, column_w - 4, 48}
                                          : Rect2{x, y + card_h + 6, card_w, mobile_landscape ? 48.0f : 54.0f};
    // The record is captured by value, because the list it came from is gone by the time of the
    // press.
    auto& look = button(*grid_root, "查看", look_rect, kit_action([this, record] { show_card(record); }), false, true);
    look.set_name("DreamCardDetail_" + id);
    look.set_font_size(narrow_column ? 20 : 24);
    // Viewing a card stays possible even where the cards themselves can no longer be chosen.
    look.set_disabled(false);
  }
}

}  // namespace vaq::features
