// The workshop view's experiment detail, material picker and result preview.
#include "features/station_workshop/workshop_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/gui/button.h"
#include "engine/gui/number_field.h"
#include "engine/gui/option_button.h"
#include "engine/gui/scroll_container.h"
#include "features/station_workshop/workshop_runner.h"
#include "features/station_workshop/workshop_view_parts.h"
#include "model/item_cards.h"
#include "model/text.h"
#include "model/workshop_drafts.h"
#include "model/workshop_rules.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;
namespace titles = vaq::shell::titles;
namespace drafts = vaq::model::workshop_drafts;
using vaq::model::get_int;
using vaq::model::get_text;
using namespace workshop_parts;

// ---------------------------------------------------------------------------------- detail

void workshop_view::detail_panel() {
  // Shows one of three pages for the selected slot: an offer to rent again, a notice that a job
  // occupies it, or the draft editor. Each of the first two returns early, so the submit and clear
  // buttons exist only where a draft can be edited.
  vaq::shell::main& s = shell();
  const std::int64_t slot = s.workshop_slot;
  VBoxContainer& body = sheet(slot_title(slot), "overview");
  // The test for an empty slot matters: a craft placed before the rental ran out still occupies
  // the slot, and then the notice below is shown instead of the offer to rent.
  if (!visiting() && slot == rental_slot() && !rental_active() && slot_job(slot).empty()) {
    label(body, "租借栏位已到期，重新租借后可以开始新的合成。");
    Control& row = block(body, 90);
    action(row, "租借栏位", {0, 10, 260, 70}, [this] { _rental_panel(); }).set_name("WorkshopDetailRent");
    return;
  }
  if (!slot_job(slot).empty()) {
    label(body, "已提交合成，记忆正在成形。完成后可在总览领取。").set_name("WorkshopDetailBusy");
    return;
  }
  label(body, "每次合成须投入三张牌，可重复选择同一种材料。", 26);
  diagram(body);
  Control& row = block(body, 90);
  action(row, "确认合成", {0, 10, 260, 70}, [this] { _submit(); }).set_name("WorkshopSubmit");
  action(row, "清空材料", {290, 10, 260, 70}, [this] { _clear(); }, false).set_name("WorkshopClear");
  // The setting is the base time before the level's speed-up, as the text tells the player; the
  // built-in default covers settings without it.
  const double failed = vaq::model::get_number(workshop_settings(s), "failed_base_seconds",
                                               vaq::model::workshop::DEFAULT_FAILED_BASE_SECONDS);
  label(body, "未知组合不预判结果。失败基础耗时 " + workshop_time_text(failed) + "，享受等级加速；失败后返还材料。", 26);
  if (m_detail_scroll) {
    const std::int64_t offset = get_int(s.workshop_scrolls, n(slot), 0);
    // The offset is restored after this build has finished, and the page may have been replaced by
    // then. The weak handle turns the deferred call into a no-op in that case, and the offset is
    // copied because the stored value can change meanwhile.
    vaq::engine::Weak<ScrollContainer> scroll = m_detail_scroll;
    call_deferred([scroll, offset] {
      if (scroll) scroll->set_scroll_vertical(static_cast<float>(offset));
    });
  }
}

// Draws the draft's material cells, an arrow and the expected result. Portrait puts the result
// above the materials, landscape puts it to the right of them.
void workshop_view::diagram(Node& body) {
  vaq::shell::main& s = shell();
  const std::int64_t slot = s.workshop_slot;
  Json& rows = drafts::rows(s.workshop_drafts, slot);
  const Json preview = known_preview();
  // The preview has three forms: an object with failed_mark for a combination that failed before,
  // a card record for a known product, and an empty object for an unknown one. Failure is tested
  // first because its object is not empty either and would otherwise pass as a card.
  const bool failed = preview.is_object() && vaq::model::get_bool(preview, "failed_mark", false);
  const bool known = preview.is_object() && !preview.empty() && !failed;
  const auto result = [&](Node& parent, const Rect2& r) {
    if (failed) {
      _failure_ghost(parent, r);
    } else if (known) {
      Control& c = face(parent, preview, r, [this] { navigate("products"); });
      c.set_tooltip_text("已发现配方的历史成品，实际结果以当前结算为准。");
      for (const auto& child : parent.children())
        if (auto* card = dynamic_cast<vaq::ui::memory_card*>(child.get())) card->set_opacity(narrow ? 0.35f : 0.5f);
    } else {
      auto& unknown = button(parent, narrow ? "?\n未知的记忆" : "?\n未知产物", r, kit_action([this] { navigate("products"); }));
      unknown.set_name("WorkshopUnknownResult");
      auto& hint = text_at(parent, "点击选择\n已解锁产物", {r.position.x, r.position.y + r.size.y + 6, r.size.x, 70}, 22, MUTED());
      hint.set_horizontal_alignment(TextAlign::Center);
    }
  };
  // At least three cells are drawn, and a draft with fewer rows is padded with empty ones. A draft
  // of five rows gives one line of three and one of two.
  const std::size_t count = std::max<std::size_t>(3, rows.size());
  bool any = false;
  for (const Json& row : rows)
    if (row.is_object() && !row.empty()) any = true;
  const float width = modal_content_width();
  if (narrow) {
    Control& top = block(body, 420);
    top.set_name("WorkshopResult");
    result(top, {width / 2 - 90, 0, 180, 320});
    // A quarter turn lines the arrow up with the vertical layout, between the materials below and
    // the result above.
    _doodle(top, "arrow-right", {width / 2 - 30, 340, 60, 60}).set_rotation(static_cast<float>(-M_PI / 2));
    const float cw = (width - 40) / 3, ch = cw * CARD_RATIO + 150;
    for (std::size_t i = 0; i < count; i += 3) {
      Control& line = block(body, ch);
      for (std::size_t k = i; k < std::min(i + 3, count); ++k)
        material_cell(line, static_cast<std::int64_t>(k), k < rows.size() ? rows[k] : Json::object(),
                      {static_cast<float>(k - i) * (cw + 20), 0, cw, ch - 10});
    }
  } else {
    // Empty cells need just the add button, so the line is shorter until at least one material is
    // chosen and its note and buttons need the extra room.
    const float h = any ? 520 : 365;
    Control& line = block(body, h);
    line.set_name("WorkshopResult");
    const float rw = 185, arrow = 80;
    // The 60 stands for the three gaps of 20 after the cells. At width 1000 a cell is (1000 - 185
    // - 80 - 60) / 3 = 225 wide, the arrow starts at 735 and the result runs from 815 to exactly
    // 1000. Wider pages stop at 260 a cell.
    const float cw = std::min(260.0f, (width - rw - arrow - 60) / 3);
    for (std::size_t k = 0; k < std::min<std::size_t>(count, 3); ++k)
      material_cell(line, static_cast<std::int64_t>(k), k < rows.size() ? rows[k] : Json::object(),
                    {static_cast<float>(k) * (cw + 20), 0, cw, h - 10});
    const float ax = 3 * (cw + 20);
    _doodle(line, "arrow-right", {ax, 120, arrow - 10, 60});
    // The 80 held back leaves room for the hint under an unknown result. In the short line of 365
    // the button is at most 285 high, and the hint starts 6 below it and is 70 tall, so it ends at
    // 361.
    result(line, {ax + arrow, 0, rw, std::min(h - 80, rw * CARD_RATIO)});
    // More than three rows (a recipe with more units) wrap under the first three.
    for (std::size_t i = 3; i < count; i += 3) {
      Control& more = block(body, h);
      for (std::size_t k = i; k < std::min(i + 3, count); ++k)
        material_cell(more, static_cast<std::int64_t>(k), k < rows.size() ? rows[k] : Json::object(),
                      {static_cast<float>(k - i) * (cw + 20), 0, cw, h - 10});
    }
  }
}

// Draws one draft row: an add button if it is empty, otherwise the card, a note on holdings, and
// the replace and remove buttons. The index is the row's position in the draft and is what the
// picker and _remove use to find it again.
void workshop_view::material_cell(Node& parent, std::int64_t index, const Json& row, const Rect2& r) {
  const float x = r.position.x, y = r.position.y, w = r.size.x;
  if (!row.is_object() || row.empty()) {
    auto& add = button(parent, narrow ? "＋\n选择卡牌" : "＋\n选择材料", {x, y, w, std::min(r.size.y, w * CARD_RATIO)},
                       kit_action([this, index] { open_picker(index); }));
    // Empty and filled cells carry the same name, so a cell can be found by its index without
    // knowing its state.
    add.set_name("WorkshopMaterial " + n(index));
    add.set_disabled(foreground_busy());
    return;
  }
  // Landscape text is drawn at 32 at least: the note gets two full lines, and the two buttons
  // stack when a cell is too narrow for both side by side.
  const float note_h = narrow ? 70 : 100;
  const float bw = (w - 10) / 2;
  const bool stacked = bw < 120;
  const float buttons_h = stacked ? 190 : 90;
  // The card gives way to the text and buttons. In a landscape cell 260 wide and 510 high the
  // buttons fit side by side and the card gets at most 510 - 100 - 90 - 12 = 308. At 225 wide each
  // button would be 107, so they stack and the card is held to 208.
  const float card_h = std::min(w * CARD_RATIO, r.size.y - note_h - buttons_h - 12);
  const float card_w = card_h / CARD_RATIO;
  const std::string id = get_text(row, "id", "");
  const std::int64_t qty = get_int(row, "qty", 1);
  face(parent, card_record(id), {x + (w - card_w) / 2, y, card_w, card_h}, [this, index] { open_picker(index); })
      .set_name("WorkshopMaterial " + n(index));
  const std::int64_t have = held(id);
  // The shortage is that of this row alone: a quantity of 3 with 1 held shows 2 missing, in red.
  // Holding more than needed gives 0 rather than a negative number.
  const std::int64_t missing = std::max<std::int64_t>(0, qty - have);
  auto& note = text_at(parent, card_name(id) + " × " + n(qty) + "\n拥有 " + n(have) + " · 缺少 " + n(missing),
                       {x, y + card_h + 4, w, note_h}, 22, missing > 0 ? Color::from_hex("c0392b") : INK());
  note.set_name("WorkshopMaterialNote " + n(index));
  note.set_wrap(TextWrap::None);
  note.set_clip_text(true);
  note.set_overrun(TextOverrun::Ellipsis);
  note.set_horizontal_alignment(TextAlign::Center);
  const float by = y + card_h + 8 + note_h;
  const Rect2 swap_rect = stacked ? Rect2(x, by, w, 90) : Rect2(x, by, bw, 90);
  const Rect2 drop_rect = stacked ? Rect2(x, by + 100, w, 90) : Rect2(x + bw + 10, by, bw, 90);
  auto& swap = button(parent, "替换", swap_rect, kit_action([this, index] { open_picker(index); }), false, true);
  swap.set_font_size(22);
  swap.set_name("WorkshopReplace " + n(index));
  auto& drop = button(parent, "移除", drop_rect, kit_action([this, index] { _remove(index); }), false, true);
  drop.set_font_size(22);
  drop.set_name("WorkshopRemove " + n(index));
}

// Checks the draft once more at the moment of submitting, since cards and jobs can change after
// the page was drawn. Each failed check leaves the draft as it is and explains itself in the
// status line.
void workshop_view::_submit() {
  vaq::shell::main& s = shell();
  const std::int64_t slot = s.workshop_slot;
  const Json materials = drafts::materials(s.workshop_drafts, slot);
  if (vaq::model::workshop::material_count(materials) != 3) {
    note_status("每次合成必须投入三张牌。");
    return;
  }
  // The comparison uses the draft's combined materials, so a card chosen in two rows is checked
  // against the holdings with both copies counted.
  for (const auto& [id, count] : materials.items())
    if (get_int(materials, id, 0) > held(id)) {
      note_status("材料不足，请重新选择。");
      return;
    }
  if (!slot_job(slot).empty()) {
    note_status("该栏位已被占用。");
    return;
  }
  _workshop_experiment(s, materials);
}

void workshop_view::_clear() {
  // Writing three fresh empty rows also discards any rows beyond the third that a filled recipe
  // may have brought.
  shell().workshop_drafts[n(shell().workshop_slot)] = Json::array({Json::object(), Json::object(), Json::object()});
  navigate("detail");
}

void workshop_view::_remove(std::int64_t index) {
  Json& rows = drafts::rows(shell().workshop_drafts, shell().workshop_slot);
  // The row is emptied in place instead of erased, so the other materials keep their cells and
  // indexes. An index outside the draft changes nothing, and the page is simply redrawn.
  if (index >= 0 && index < static_cast<std::int64_t>(rows.size())) rows[static_cast<std::size_t>(index)] = Json::object();
  // The position has to be stored before navigating, because detail_panel reads it back when it
  // rebuilds the page.
  remember_scroll();
  navigate("detail");
}

// ---------------------------------------------------------------------- picker and preview

OptionButton& workshop_view::set_choice(Node& parent, const std::string& first, const std::string& current,
                                        const std::string& scope, std::function<void(const std::string&)> chosen) {
  // Builds the set filter used by the book, the product page and the picker. Each item's metadata
  // holds the set id, so the handlers work with ids and don't depend on the item order or the
  // displayed name.
  auto& sets = parent.add<OptionButton>();
  sets.set_font_size(28);
  sets.add_item(first);
  // The explicit std::string is required: the metadata is read back with any_cast<std::string>,
  // which throws if a plain character pointer was stored.
  sets.set_item_metadata(0, std::string("all"));
  const Json list = shell().game->card_sets();
  if (list.is_array())
    for (const auto& set : list) {
      const std::string id = get_text(set, "id", "");
      sets.add_item(get_text(set, "name", id));
      sets.set_item_metadata(sets.item_count() - 1, id);
    }
  // The current choice is selected before the handler is connected, so building the control can't
  // trigger the caller's callback. An id that is no longer in the list matches no item.
  for (int i = 0; i < sets.item_count(); ++i)
    if (std::any_cast<std::string>(sets.item_metadata(i)) == current) sets.select(i);
  // The lambda may hold a reference to the button because the connection belongs to that button's
  // own signal. The callback is moved in, as it must outlive this method.
  sets.item_selected.connect([&sets, chosen = std::move(chosen)](int index) {
    chosen(std::any_cast<std::string>(sets.item_metadata(index)));
  });
  vaq::ui::set_picker::attach(sets);
  // The memory is bound last, when the items and the handler are in place, and not while an action
  // is running. The scope string keeps the different filters apart.
  if (!is_busy()) vaq::shell::selection_memory::bind(sets, scope);
  return sets;
}

// Opens the material choice for one row of the draft. The controls are built once, and filters,
// search and paging then refill just the card list through _picker_cards, so the search field
// keeps its focus while typing.
void workshop_view::open_picker(std::int64_t index) {
  if (foreground_busy()) return;
  remember_scroll();
  // The row is remembered here because the pick arrives much later: _choose writes to this index,
  // and the list uses it when working out how many copies are available.
  picker_index = index;
  set_meta("picker_open", true);
  VBoxContainer& body = modal("选择材料");
  // Closing the picker leads back to the detail page. During a foreground action the button does
  // nothing.
  if (auto* close = dynamic_cast<Button*>(find_child("CloseModal", true)))
    close->on_pressed = [this] {
      if (!foreground_busy()) navigate("detail");
    };
  const float width = modal_content_width();
  Control& filters = block(body, narrow ? 170 : 90);
  OptionButton& sets = set_choice(filters, "全部套牌", m_picker_set, "workshop_view/open_picker/set_picker",
                                  [this](const std::string& id) {
                                    m_picker_set = id;
                                    _picker_cards();
                                  });
  sets.set_name("WorkshopPickerSet");
  sets.set_rect(narrow ? Rect2(0, 0, width, 72) : Rect2(0, 0, width / 2 - 10, 72));
  auto& variant = filters.add<OptionButton>();
  variant.set_name("WorkshopPickerVariant");
  variant.set_font_size(28);
  for (const char* item : {"全部版本", "普通", "镭射"}) variant.add_item(item);
  variant.set_rect(narrow ? Rect2(0, 90, width, 72) : Rect2(width / 2 + 10, 0, width / 2 - 10, 72));
  // The stored word is turned back into an item index, and anything unknown falls to 0, all
  // versions. The handler below uses the same order, so a new item must be added in both places.
  variant.select(m_picker_variant == "normal" ? 1 : m_picker_variant == "foil" ? 2 : 0);
  variant.item_selected.connect([this](int i) {
    m_picker_variant = i == 1 ? "normal" : i == 2 ? "foil" : "all";
    _picker_cards();
  });
  vaq::shell::selection_memory::bind(variant, "workshop_view/open_picker/variant");
  auto& field = body.add<LineEdit>();
  field.set_name("WorkshopPickerSearch");
  field.set_placeholder("搜索卡名");
  field.set_font_size(28);
  field.set_custom_minimum_size({width, 72});
  // Typing stores the text and sets the delay again with every change instead of refiltering on
  // each key. Submitting the field clears the delay and refreshes at once.
  field.text_changed.connect([this](const std::string& text) {
    m_picker_query = text;
    m_search_due = 0.18;
  });
  field.text_submitted.connect([this, &field](const std::string& text) {
    m_picker_query = text;
    m_search_due = -1;
    field.release_focus();
    _picker_cards();
  });
  const int columns = narrow ? 3 : 5;
  const float cw = (width - 20.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  // Rounds up to whole rows: a page of 16 cards in five columns would need (16 + 4) / 5 = 4. The
  // list gets the height of a full page, so the paging buttons stay put when the last page is
  // short.
  const int rows = (PICKER_PAGE + columns - 1) / columns;
  Control& list = block(body, static_cast<float>(rows) * (cw * CARD_RATIO + picker_text_height()));
  list.set_name("WorkshopPickerList");
  m_picker_list = &list;
  Control& paging = block(body, 80);
  // The step may leave the valid range, because fill_picker_list clamps the page. Passing false
  // keeps the page; the default refresh would go back to the first one.
  m_picker_prev = &button(paging, "上一页", {0, 0, 200, 70}, kit_action([this] {
                            --m_picker_page;
                            _picker_cards(false);
                          }));
  m_picker_prev->set_name("WorkshopPickerPrev");
  auto& page_field = paging.add<LineEdit>();
  page_field.set_name("WorkshopPickerPage");
  page_field.set_rect({220, 0, 110, 70});
  page_field.set_font_size(28);
  page_field.text_submitted.connect([this, &page_field](const std::string& typed) {
    // Input that gives no page leaves the current one unchanged. The refresh then writes the real
    // page number back into the field, replacing whatever was typed.
    if (auto wanted = vaq::ui::page_number(typed, m_picker_pages)) m_picker_page = *wanted;
    page_field.release_focus();
    _picker_cards(false);
  });
  m_picker_field = &page_field;
  m_picker_count = &text_at(paging, "/ 1", {345, 0, 120, 70}, 28);
  m_picker_next = &button(paging, "下一页", {480, 0, 200, 70}, kit_action([this] {
                            ++m_picker_page;
                            _picker_cards(false);
                          }));
  m_picker_next->set_name("WorkshopPickerNext");
  // The first fill comes last, because fill_picker_list uses the list, both paging buttons, the
  // page field and the count without checking them.
  _picker_cards();
}

// Under each card of the picker: its two-line caption and the button, with room for landscape's
// larger text.
float workshop_view::picker_text_height() const { return narrow ? 190 : 220; }

void workshop_view::_picker_cards(bool reset_page) {
  // Without a list there is nothing to refill, so a refresh that arrives before the picker has
  // been opened is ignored.
  if (!m_picker_list) return;
  // A changed filter or search starts again on the first page, since the old page number refers to
  // a different result.
  if (reset_page) m_picker_page = 0;
  fill_picker_list();
}

// Filters the cards by set, version, name and ownership, works out the pages and draws the current
// one.
void workshop_view::fill_picker_list() {
  vaq::shell::main& s = shell();
  // The list's own buttons never refresh it, so its rows can go at once.
  m_picker_list->clear_children();
  // Query and names both go through ascii_lower, so Latin letters match in either case. Spaces
  // around the query are dropped, and a query of nothing but spaces filters nothing.
  const std::string query = ascii_lower(vaq::model::text::trim(m_picker_query));
  std::vector<std::string> found;
  for (const auto& entry : s.game->cards) {
    const Json& card = entry.card;
    if (m_picker_set != "all" && get_text(card, "set_id", "") != m_picker_set) continue;
    const bool foil = vaq::model::get_bool(card, "foil", false);
    if ((m_picker_variant == "foil" && !foil) || (m_picker_variant == "normal" && foil)) continue;
    if (!query.empty() && ascii_lower(get_text(card, "name", "")).find(query) == std::string::npos) continue;
    // The filter asks whether the card is owned, not whether a copy is still available. A card
    // whose copies are all used in drafts therefore stays in the list, with its button marked as
    // occupied.
    if (held(entry.id) < 1) continue;
    found.push_back(entry.id);
  }
  // Rounds up, with a minimum of one page, so an empty result reads "1 / 1" and the clamp below
  // has a valid range.
  m_picker_pages = std::max(1, static_cast<int>((found.size() + PICKER_PAGE - 1) / PICKER_PAGE));
  // The clamp has to come before the buttons, the field and the first index are set from the page.
  // With two pages, a step to index 2 comes back to 1.
  m_picker_page = std::clamp(m_picker_page, 0, m_picker_pages - 1);
  m_picker_prev->set_disabled(m_picker_page == 0);
  m_picker_next->set_disabled(m_picker_page >= m_picker_pages - 1);
  m_picker_field->set_text(n(m_picker_page + 1));
  m_picker_count->set_text("/ " + n(m_picker_pages));
  const float width = modal_content_width();
  const int columns = narrow ? 3 : 5;
  const float cw = (width - 20.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float ch = cw * CARD_RATIO;
  const std::size_t first = static_cast<std::size_t>(m_picker_page) * PICKER_PAGE;
  if (found.empty()) {
    text_at(*m_picker_list, "没有符合筛选的卡牌。", {0, 0, width, 60}, 28, MUTED()).set_name("WorkshopPickerEmpty");
    return;
  }
  const std::int64_t slot = s.workshop_slot;
  for (std::size_t i = first; i < std::min(found.size(), first + PICKER_PAGE); ++i) {
    const std::string id = found[i];
    const int k = static_cast<int>(i - first);
    // Column and row follow from the position on the page: with five columns, the card at position
    // 7 stands in column 2 of row 1, both counted from 0.
    const float x = static_cast<float>(k % columns) * (cw + 20);
    const float y = static_cast<float>(k / columns) * (ch + picker_text_height());
    const float caption_h = narrow ? 80 : 100;
    // Slot and row are passed along to identify the cell being filled. Copies chosen in other
    // drafts reduce the number too, so it can be lower than the holdings.
    const std::int64_t available = drafts::available(s.game->state.value("inventory", Json::object()), s.workshop_drafts, id,
                                                     slot, picker_index);
    face(*m_picker_list, card_record(id), {x, y, cw, ch}, [this, id] { _choose(id); }).set_name("WorkshopPick " + id);
    auto& caption = text_at(*m_picker_list, card_name(id) + "\n可选 " + n(available), {x, y + ch + 4, cw, caption_h}, 22);
    caption.set_name("WorkshopPickCaption " + id);
    caption.set_clip_text(true);
    caption.set_overrun(TextOverrun::Ellipsis);
    // The button must end inside the space that picker_text_height adds under the card: 100 + 8 +
    // 90 = 198 of 220 in landscape, 80 + 8 + 90 = 178 of 190 in portrait. A change to any of these
    // heights has to be checked against that method.
    auto& put = button(*m_picker_list, available > 0 ? "放入" : "已占用", {x, y + ch + caption_h + 8, cw, 90},
                       kit_action([this, id] { _choose(id); }));
    put.set_font_size(24);
    put.set_name("WorkshopPut " + id);
    put.set_disabled(available == 0 || foreground_busy());
  }
}

void workshop_view::_choose(const std::string& id) {
  // The card faces stay clickable during an action, unlike the put buttons, so the check is
  // repeated here.
  if (foreground_busy()) return;
  vaq::shell::main& s = shell();
  // The draft decides whether a copy can still be taken. On refusal the picker stays open with a
  // message, so the player can pick another card.
  if (!drafts::choose(s.game->state.value("inventory", Json::object()), s.workshop_drafts, s.workshop_slot, picker_index, id)) {
    note_status("可用数量不足；其他草稿已选材料也会占用可选数量。");
    return;
  }
  // The picker's state is cleared before the detail page is drawn, so no row counts as being
  // edited any more.
  picker_index = -1;
  remove_meta("picker_open");
  navigate("detail");
}

Json workshop_view::known_preview() {
  return _known_material_preview(drafts::materials(shell().workshop_drafts, shell().workshop_slot));
}

Json workshop_view::_known_material_preview(const Json& materials) const {
  vaq::shell::main& s = shell();
  // Returns a card record for a known product, an object with failed_mark for a known failure, and
  // an empty object otherwise. An incomplete draft counts as unknown, so the result appears once
  // the third material is in.
  if (vaq::model::workshop::material_count(materials) != 3) return Json::object();
  // This rule is worked out from the cards themselves and needs no discovery. It comes first,
  // which is why the "shine:" records can be skipped in the loop below.
  const Json shine = vaq::model::item_cards::shine_recipe(materials, s.game->cards, s.game->Foils);
  if (shine.is_object() && !shine.empty()) return card_record(get_text(shine, "output", ""));
  // Both sides of each comparison go through the same normalization, so the draft and the stored
  // recipes are compared in the same form.
  const Json mine = s.game->Foils.normalized(materials);
  const Json w = own_workshop();
  if (const Json* discovered = vaq::model::get_object(w, "discovered"))
    for (const auto& [id, recipe] : discovered->items()) {
      if (id.rfind("shine:", 0) == 0 || !recipe.is_object()) continue;
      const Json* needs = vaq::model::get_object(recipe, "materials");
      if (needs && vaq::model::workshop::materials_match(s.game->Foils.normalized(*needs), mine))
        return card_record(get_text(recipe, "output", ""));
    }
  // Failures are searched after discoveries, so a combination found in both shows its product.
  if (const Json* failed = vaq::model::get_object(w, "failed_recipes"))
    for (const auto& [id, record] : failed->items()) {
      const Json* needs = vaq::model::get_object(record, "materials");
      if (needs && vaq::model::workshop::materials_match(s.game->Foils.normalized(*needs), mine))
        return Json{{"failed_mark", true}};
    }
  return Json::object();
}

// Gives the text for a running job from the player's own records, not from the job's outcome, so
// an undiscovered recipe stays a surprise. A job without materials takes the path of an incomplete
// draft and reads as unknown.
std::string workshop_view::running_result(const Json& job) const {
  const Json* materials = vaq::model::get_object(job, "materials");
  const Json preview = _known_material_preview(materials ? *materials : Json::object());
  if (vaq::model::get_bool(preview, "failed_mark", false)) return "将合成失败";
  if (preview.contains("name")) return get_text(preview, "name", "未知结果");
  return "未知结果";
}

// Stands in for the product card where the combination is known to have failed. The height is
// capped at card proportions, so the panel keeps a card's shape in the taller portrait area.
void workshop_view::_failure_ghost(Node& parent, const Rect2& rect) {
  auto& ghost = panel(parent, {rect.position, {rect.size.x, std::min(rect.size.y, rect.size.x * CARD_RATIO)}});
  ghost.set_name("WorkshopFailureMark");
  ghost.set_opacity(0.5f);
  ghost.set_tooltip_text("这个组合曾合成失败，实际结果以本次结算为准。");
  auto& text = text_at(ghost, "合成失败", {{0, 0}, ghost.size()}, 28, MUTED());
  text.set_horizontal_alignment(TextAlign::Center);
  text.set_vertical_alignment(VAlign::Center);
}

}  // namespace vaq::features
