// Sections: build and memory · synchronisation · the portrait page · fitting and per frame.
#include "features/tarot/tarot_view.h"

#include <algorithm>

#include "engine/gui/option_button.h"
#include "model/text.h"
#include "shell/device_settings.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// Canvas height for the portrait page; its lowest part, the footer, ends at 3030.
constexpr float PORTRAIT_HEIGHT = 3060.0f;

// The first `count` characters of a text.
std::string first_characters(const std::string& text, std::size_t count) {
  // Counted in decoded characters, so the cut cannot fall inside a multi-byte one.
  const auto points = vaq::model::text::decode(text);
  return vaq::model::text::encode(points, 0, std::min(count, points.size()));
}

}  // namespace

tarot_view::tarot_view() { set_name("tarot_view"); }

// ------------------------------------------------------------------------- build and memory

void tarot_view::build(vaq::shell::main& owner) {
  shell = &owner;
  logical_height = PORTRAIT_HEIGHT;
  setup(vaq::ui::shell_host::of(owner));
  if (mobile_landscape) set_meta("mobile_landscape", true);
  // Before `sync()`, which may build the spread from the memory: another player's turned cards
  // must be gone by then.
  check_owner();
  sync();
}

// Repairs the memo on each access, so callers can index `revealed` without a check. The reference
// points into the shell's memos.
Json& tarot_view::memory() {
  Json& m = shell->memos[MEMORY];
  if (!m.is_object()) m = Json::object();
  if (!m.contains("revealed") || !m["revealed"].is_object()) m["revealed"] = Json::object();
  return m;
}

// The memory of turned cards belongs to one signed-in player.
void tarot_view::check_owner() {
  const std::string owner = "cloud:" + (shell->cloud ? shell->cloud->user_id : std::string());
  Json& stored = shell->memos[MEMORY_OWNER];
  if (stored.is_string() && stored.get<std::string>() == owner) return;
  stored = owner;
  // A different owner, or none stored yet, starts with an empty memory.
  shell->memos[MEMORY] = Json::object();
}

// A reading asked for the first time gets an empty list in the memory, so asking already writes.
// Entries that are not integers are passed over.
std::vector<int> tarot_view::remembered_turns(const std::string& reading_id) {
  Json& revealed = memory()["revealed"];
  if (!revealed.contains(reading_id) || !revealed[reading_id].is_array()) revealed[reading_id] = Json::array();
  std::vector<int> out;
  for (const Json& index : revealed[reading_id])
    if (index.is_number_integer()) out.push_back(index.get<int>());
  return out;
}

// Each index is kept once, however often the same card is shown face up; a reading without an id
// is not remembered.
void tarot_view::remember_turn(int index) {
  const std::string id = vaq::model::get_text(reading, "id", "");
  if (id.empty()) return;
  Json& list = memory()["revealed"][id];
  if (!list.is_array()) list = Json::array();
  for (const Json& known : list)
    if (known == index) return;
  list.push_back(index);
}

// ------------------------------------------------------------------------- synchronisation

bool tarot_view::today_on_view() const { return shell->tarot_selected_day.empty(); }

// The reading's day, else the reply's.
std::string tarot_view::shown_day() const {
  if (reading.is_object()) return vaq::model::get_text(reading, "day", "");
  return vaq::model::get_text(reply, "day", "");
}

void tarot_view::sync() {
  // Read before a rebuild, since `build_spread()` uses it to choose between opening and turning
  // the cards.
  reduce = vaq::shell::device_settings::reduced();
  memory()["reduce"] = reduce;
  reply = shell->cloud ? shell->cloud->tarot_data : Json::object();
  reading = Json();
  const std::string& day = shell->tarot_selected_day;
  if (day.empty()) {
    if (const Json* today = vaq::model::get_object(reply, "today")) reading = *today;
  } else if (const Json* history = reply.is_object() && reply.contains("history") ? &reply["history"] : nullptr;
             history && history->is_array()) {
    // With two records for the day the later one stays; with none `reading` stays null and the
    // spread closed.
    for (const Json& item : *history)
      if (item.is_object() && item.contains("day") && item["day"].is_string() && item["day"].get<std::string>() == day)
        reading = item;
  }

  const bool signed_in = shell->server_mode() && shell->cloud && !shell->cloud->token.empty();
  // What demands a new page: sign-in, an empty reply, the reply's day, the chosen day, the
  // reading's id and the orientation. A reading that goes from pending to ready under the same id
  // changes only the detail key, and the turned cards stay.
  const std::string layout = Json::array({signed_in, !reply.is_object() || reply.empty(),
                                          vaq::model::get_text(reply, "day", ""), day,
                                          vaq::model::get_text(reading, "id", ""), portrait()})
                                 .dump();
  if (layout != layout_key) {
    layout_key = layout;
    // A slot chosen in the previous reading would point at an unrelated card in the new one.
    chosen.reset();
    rebuild_page();
  }
  const std::string detail = Json::array({reading, chosen ? Json(*chosen) : Json(),
                                          shell->cloud ? shell->cloud->tarot_needs_sync : true})
                                 .dump();
  if (detail != detail_key) {
    detail_key = detail;
    build_detail();
  }
  // An empty `chosen` equals no index, so all labels then take the plain colour.
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (Label* label = slots[i].label.get())
      label->set_font_color(chosen == i ? Color::from_hex("738360") : INK());
  update_busy();
  _fit();
}

// The day is part of the layout key, so `sync()` rebuilds the page when it changes.
void tarot_view::select_day(const std::string& day) {
  shell->tarot_selected_day = day;
  if (page_scroll) page_scroll->set_scroll_vertical(0);
  sync();
}

void tarot_view::clear_page() {
  // Animations are killed before the slots go, because their callbacks index `slots`.
  for (slot& s : slots)
    if (s.animation) s.animation->kill();
  slots.clear();
  if (canvas) canvas->queue_free_children();
  close_modal();
  // An empty key matches no dump, so `sync()` builds the panel anew in the fresh column.
  detail_key.clear();
  question_field = nullptr;
  counter = nullptr;
  draw_button = nullptr;
  retry_button = nullptr;
  detail_scroll = nullptr;
  detail_column = nullptr;
}

void tarot_view::rebuild_page() { portrait_page(); }

// ------------------------------------------------------------------------- the portrait page

void tarot_view::portrait_page() {
  // Places are canvas units in a column from x 40 to 860: the spread ends at 1470, the panel runs
  // from 1500 to 2950. The panel's content follows later, when `sync()` calls `build_detail()`.
  clear_page();
  header("每日占卜", "每天北京时间零点更新 · 留一个问题，听记忆回应。");
  build_day_menu({40, 230, 820, 80});
  text_at(*canvas, today_on_view() ? "今天的六块记忆" : "那天留下的牌", {40, 340, 820, 60}, 42).set_name("TarotHeading");
  text_at(*canvas, shown_day() + " · 北京时间 00:00 开启新一天", {40, 405, 820, 44}, 26, MUTED()).set_name("TarotDay");
  build_spread({40, 470, 820, 1000}, 205, 28);
  detail_width = 820;
  detail_area({40, 1500, 820, 1450});
  footer({40, 2980, 820, 50});
}

void tarot_view::build_day_menu(const Rect2& rect) {
  auto& menu = canvas->add<OptionButton>();
  menu.set_name("TarotDayMenu");
  menu.set_font_size(30);
  menu.add_item("今日占卜");
  // The empty string stands for today, as it does in `tarot_selected_day`.
  menu.set_item_metadata(0, std::string());
  int chosen_item = 0;
  const Json* history = reply.is_object() && reply.contains("history") ? &reply["history"] : nullptr;
  if (history && history->is_array()) {
    for (const Json& item : *history) {
      if (!item.is_object()) continue;
      const std::string day = vaq::model::get_text(item, "day", "");
      menu.add_item(day + " · " + first_characters(vaq::model::get_text(item, "question", ""), 22));
      menu.set_item_metadata(menu.item_count() - 1, day);
      // A chosen day missing from the history leaves the first item selected.
      if (!shell->tarot_selected_day.empty() && day == shell->tarot_selected_day) chosen_item = menu.item_count() - 1;
    }
  }
  menu.select(chosen_item);
  menu.set_disabled(busy());
  place(*canvas, menu, rect);
  vaq::shell::selection_memory::bind(menu, DAY_MENU_SCOPE);
  // The remembered day comes back once, with the first reply; after that every rebuild records
  // the day on view, so that a day chosen elsewhere (today's button, a draw) is not undone. Only a
  // changed day is written: the memo is a file, and a rebuild should not wait for the disk.
  const bool replied = reply.is_object() && !reply.empty();
  if (replied && m_day_restored &&
      vaq::shell::selection_memory::remembered(DAY_MENU_SCOPE) != vaq::shell::selection_memory::identity(menu, chosen_item))
    menu.item_selected.emit(chosen_item);
  // Not set on an empty reply: the menu then holds today alone, and recording it would overwrite
  // the remembered day.
  if (replied) m_day_restored = true;
  OptionButton* control = &menu;
  // Connected after the emission above, which therefore does not come back here as a day choice.
  menu.item_selected.connect([this, control](int index) {
    const auto* day = std::any_cast<std::string>(&control->item_metadata(index));
    // Deferred: the choice rebuilds the page, this drop-down with it.
    const std::string chosen_day = day ? *day : std::string();
    call_deferred([this, chosen_day] {
      // Compared when the call runs, as the day may have changed since; choosing the day on view
      // rebuilds nothing.
      if (chosen_day != shell->tarot_selected_day) select_day(chosen_day);
    });
  });
}

void tarot_view::detail_area(const Rect2& rect) {
  auto& scroll = canvas->add<ScrollContainer>();
  scroll.set_name("TarotDetail");
  scroll.set_horizontal_enabled(false);
  scroll.set_rect(rect);
  auto& column = scroll.add<VBoxContainer>();
  column.set_name("TarotDetailColumn");
  column.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  column.set_separation(22);
  column.set_custom_minimum_size({rect.size.x, 0});
  detail_scroll = &scroll;
  detail_column = &column;
  vaq::ui::touch_scroll::queue_configure(scroll);
}

void tarot_view::footer(const Rect2& rect) {
  auto& line = canvas->add<Label>(shell->status());
  line.set_name("TarotStatus");
  line.set_mouse_filter(MouseFilter::Ignore);
  line.set_rect(rect);
  set_status(&line);
}

// ------------------------------------------------------------------------- fitting and per frame

void tarot_view::_fit() {
  if (!canvas || !extent) return;
  if (vaq::ui::is_wide_window(size())) {
    // The landscape class draws wide windows: one re-render builds it.
    if (!render_asked) {
      // `sync()` fits each time it runs, so without the flag a wide window would ask again at each
      // call.
      render_asked = true;
      request_render();
    }
    return;
  }
  social_paper::_fit();
}

void tarot_view::frame_step(double seconds) {
  social_mobile_paper::frame_step(seconds);
  // Polled each frame, because a background run sets and clears `tarot_refreshing` without a
  // render when its reply brings nothing new.
  update_busy();
}

}  // namespace vaq::features
