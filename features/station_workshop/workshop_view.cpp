// The workshop view: its frame, shared widgets, countdowns and per-frame step.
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

workshop_view::workshop_view() {
  set_name("workshop_view");
  pins_footer = true;
}

// ----------------------------------------------------------------------------------- frame

bool workshop_view::is_busy() const { return m_shell && m_shell->busy(); }

// A background sync leaves the picker and the drafts usable; any other request does not.
bool workshop_view::foreground_busy() const { return is_busy() && !shell().background_sync; }

// False until `build` has set the shell.
bool workshop_view::visiting() const { return m_shell && m_shell->page == titles::FRIEND_WORKSHOP; }

Json workshop_view::own_workshop() const {
  const Json* w = vaq::model::get_object(shell().game->state, "workshop");
  return w ? *w : Json::object();
}

Json workshop_view::target_workshop() const {
  if (!visiting()) return own_workshop();
  const Json* w = vaq::model::get_object(shell().friend_workshop_data, "workshop");
  // Until a friend's data has arrived, the page is drawn as a level 1 workshop without jobs.
  return w ? *w : Json{{"level", 1}, {"invested", 0}, {"jobs", Json::array()}};
}

// Creates the entry on first use and returns a reference into the shell's memos, so writes outlive
// this view. `switch_owner` holds two such references at once, so inserting an entry must not move
// the existing ones.
Json& workshop_view::memo(const char* key, const Json& fallback) {
  auto found = shell().memos.find(key);
  if (found == shell().memos.end()) found = shell().memos.emplace(key, fallback).first;
  return found->second;
}

std::int64_t workshop_view::slot_count() const {
  const Json cfg = workshop_settings(shell());
  return vaq::model::workshop::slots(get_int(target_workshop(), "level", 1), cfg);
}

std::int64_t workshop_view::rental_slot() const { return vaq::model::workshop::rental_slot(workshop_settings(shell())); }

bool workshop_view::rental_active() const {
  // At the exact end time the rental counts as over, matching the comparison in `update_timers`.
  return get_int(target_workshop(), "rental_until", 0) > shell().game->workshop_clock();
}

std::int64_t workshop_view::unlock_level(std::int64_t slot) const {
  const Json cfg = workshop_settings(shell());
  const Json* levels = vaq::model::get_array(cfg, "slot_unlock_levels");
  // Slots count from 1 while the list counts from 0: with levels 1, 5 and 10, slot 3 unlocks at
  // 10. A slot outside the list, like an entry that yields no whole number, falls back to level 1.
  if (!levels || slot < 1 || slot > static_cast<std::int64_t>(levels->size())) return 1;
  return vaq::model::whole_of((*levels)[static_cast<std::size_t>(slot - 1)]).value_or(1);
}

std::int64_t workshop_view::held(const std::string& id) const { return shell().game->count_card(id); }

std::string workshop_view::card_name(const std::string& id) const { return workshop_card_name(shell(), id); }

Json workshop_view::card_record(const std::string& id) const {
  const Json* card = shell().game->cards.find(id);
  return card ? *card : Json::object();
}

// Local refusals and hints: the text only, in the colour of the last result, nothing rebuilt.
void workshop_view::note_status(const std::string& text) {
  // The text goes to both the shell's feedback line and this page's own status line, and either
  // may be absent.
  if (shell().feedback) shell().feedback->set_text(text);
  if (Label* line = status()) line->set_text(text);
}

// Each signed-in user has drafts of their own workshop and of each friend's.
void workshop_view::switch_owner() {
  // User u1 gets the key "u1|own" at home and "u1|friend:" plus the friend's code on a visit.
  const std::string owner = shell().cloud->user_id + "|" + (visiting() ? "friend:" + shell().friend_workshop_code : "own");
  Json& current = memo("workshop_draft_owner", "");
  // An ordinary rebuild for the same owner stops here and keeps the drafts and the open panel.
  if (current.is_string() && current.get<std::string>() == owner) return;
  Json& contexts = memo("workshop_context_drafts", Json::object());
  // On the first build the owner is still empty, so there is nothing to file away.
  if (current.is_string() && !current.get<std::string>().empty())
    contexts[current.get<std::string>()] = vaq::model::deep_copy(shell().workshop_drafts);
  // Deep copies in both directions keep later edits of the live drafts from reaching the stored
  // set.
  const Json* kept = vaq::model::get_object(contexts, owner);
  shell().workshop_drafts = kept ? vaq::model::deep_copy(*kept) : Json::object();
  shell().workshop_ui_mode = "overview";
  // Must come last: until here `current` names the previous owner, under whom the old drafts were
  // stored.
  current = owner;
}

void workshop_view::clamp_slot() {
  std::int64_t& slot = shell().workshop_slot;
  // The own rental slot stays current, also once its rental ran out.
  if (!visiting() && slot == rental_slot()) return;
  // The upper bound is at least 1 because std::clamp needs ordered bounds. With two slots, a
  // selected slot 4 becomes 2.
  slot = std::clamp<std::int64_t>(slot, 1, std::max<std::int64_t>(1, slot_count()));
}

void workshop_view::navigate(const std::string& mode, std::int64_t slot) {
  // Any running request blocks navigation, a background sync included.
  if (is_busy()) return;
  // The default of -1 keeps the selected slot. The render that follows builds the page from these
  // two shell fields.
  if (slot > 0) shell().workshop_slot = slot;
  shell().workshop_ui_mode = mode;
  shell()._render();
}

void workshop_view::build(vaq::shell::main& shell) {
  // Needs to be first, since `shell()` dereferences this pointer and the steps below depend on it.
  m_shell = &shell;
  logical_height = PORTRAIT_HEIGHT;
  setup(vaq::ui::shell_host::of(shell));
  m_width = logical_width;
  if (!shell.workshop_drafts.is_object()) shell.workshop_drafts = Json::object();
  if (!shell.workshop_scrolls.is_object()) shell.workshop_scrolls = Json::object();
  // The owner switch may reset the mode and the clamp may move the slot, so both run before the
  // built values are recorded.
  switch_owner();
  clamp_slot();
  built_mode = shell.workshop_ui_mode;
  built_slot = shell.workshop_slot;
  // The overview comes before the panel that lies over it. The timers come after both, because
  // building registers them, and their texts are then filled before the page is first shown.
  build_frame();
  build_overview();
  build_panel();
  update_timers();
  _fit();
}

void workshop_view::build_frame() {
  const bool friend_page = visiting();
  const kit_action back = friend_page ? kit_action::go_to(*host, titles::FRIENDS) : kit_action::go_to(*host, kit_host::HOME);
  const std::string name = get_text(shell().friend_workshop_data, "name", "好友");
  const std::string heading = friend_page ? name + "的余忆台" : std::string(titles::WORKSHOP);
  const Rect2 home = narrow ? Rect2(30, 30, 110, 110) : Rect2(30, 24, 100, 100);
  auto& b = button(*canvas, "", home, back, false, true);
  b.set_name("WorkshopBack");
  b.set_tooltip_text(friend_page ? "返回好友" : "返回主页");
  _doodle(b, "home", {12, 12, home.size.x - 24, home.size.y - 24});
  auto& title = text_at(*canvas, heading, narrow ? Rect2(165, 45, 700, 80) : Rect2(150, 30, m_width - 800, 84),
                        narrow ? 50 : 46);
  title.set_name("WorkshopTitle");
  title.set_clip_text(true);
  title.set_overrun(TextOverrun::Ellipsis);
  // The counters need the wide layout. The title there ends at m_width - 650, which leaves 70
  // units before the first counter at m_width - 580.
  if (!narrow) {
    const Json station = shell().game->station_status();
    _home_counter({m_width - 580, 20, 260, 122}, get_int(shell().game->state, "coins", 0), false, kit_action());
    _home_counter({m_width - 290, 20, 260, 122}, get_int(station, "packs", 0), true,
                  kit_action::go_to(*host, titles::STATION));
  }
  const float foot = narrow ? PORTRAIT_HEIGHT - 75 : 845;
  auto& line = canvas->add<Label>(host->feedback());
  line.set_name("WorkshopStatus");
  line.set_mouse_filter(MouseFilter::Ignore);
  line.set_meta(std::string(vaq::ui::status_style::INLINE_STATUS), true);
  line.set_rect({30, foot, m_width - 60, 48});
  line.set_clip_text(true);
  line.set_overrun(TextOverrun::Ellipsis);
  // `note_status` finds the line again through `status()`.
  set_status(&line);
}

Button& workshop_view::action(Node& parent, const std::string& title, const Rect2& rect, std::function<void()> run,
                              bool primary) {
  Rect2 r = rect;
  // Small buttons grow right and down from the same corner: 90 by 50 becomes 120 by 65. Callers
  // have to leave room for that.
  r.size.x = std::max(r.size.x, 120.0f);
  r.size.y = std::max(r.size.y, 65.0f);
  Button& b = button(parent, title, r, kit_action(std::move(run)), primary);
  b.set_font_size(30);
  // Read once while building, so a button follows the busy state only when it is built again or
  // set elsewhere.
  b.set_disabled(is_busy());
  if (primary)
    for (const char* state : {"normal", "hover", "pressed"}) {
      StyleBox box = StyleBox::flat(Color::from_hex("cfe3c0"), Color::from_hex("7c9a6a"), 2.0f, 22.0f);
      box.content_margin = Margins::symmetric(20, 8);
      b.add_theme_stylebox_override(state, box);
    }
  return b;
}

Label& workshop_view::label(Node& parent, const std::string& text, float font) {
  Label& l = flow_label(parent, text, font);
  l.set_wrap(TextWrap::Word);
  l.set_custom_minimum_size({modal_content_width(), 0});
  return l;
}

Control& workshop_view::block(Node& body, float height) {
  auto& box = body.add<Control>();
  box.set_mouse_filter(MouseFilter::Pass);
  box.set_custom_minimum_size({modal_content_width(), height});
  return box;
}

Control& workshop_view::face(Node& parent, const Json& data, const Rect2& rect, std::function<void()> press) {
  // Works on a copy, so the placeholder name never reaches the caller's data.
  Json shown = data.is_object() ? data : Json::object();
  if (!shown.contains("name")) shown["name"] = std::string(vaq::model::workshop::UNKNOWN_CARD_NAME);
  auto& c = card(parent, shown, rect);
  // The card lets the pointer through. With a handler, an invisible button of the same size lies
  // on top, and that button is returned instead of the card.
  c.set_mouse_filter(MouseFilter::Ignore);
  if (press) {
    auto& over = button(parent, "", rect, kit_action(std::move(press)), false, true);
    over.set_name("CardPress");
    // Zero alpha hides the button without taking away its input.
    over.set_self_modulate(Color(1, 1, 1, 0));
    return over;
  }
  return c;
}

void workshop_view::add_job_timer(Label& text, ProgressBar* bar, const Json& job) {
  timer t;
  t.label = &text;
  if (bar) t.bar = bar;
  t.start = vaq::model::get_number(job, "start", 0.0);
  t.end = vaq::model::get_number(job, "end", 0.0);
  m_timers.push_back(t);
}

void workshop_view::update_timers() {
  const double now = shell().game->workshop_clock();
  for (const timer& t : m_timers) {
    Label* text = t.label.get();
    // The references are weak, so a label removed with its panel is simply skipped.
    if (!text) continue;
    if (t.rental) {
      text->set_text(now < t.end ? "租期 " + workshop_time_text(std::ceil(t.end - now)) : "租期已到期");
      continue;
    }
    // Rounding up makes 0.2 seconds left read as 0:00:01, so the countdown never shows zero. Past
    // the end the text only says that the server's settlement is awaited, since a job's ready
    // state comes from its status and not from this clock.
    text->set_text(now < t.end ? "剩余 " + workshop_time_text(std::ceil(t.end - now)) : "等待服务器结算");
    if (ProgressBar* bar = t.bar.get()) {
      // At least 1, so that a job without duration still gives the bar a usable range. A job from
      // 100 to 160 shows 30 of 60 at time 130. The inner max keeps the clamp bounds ordered if the
      // end lies before the start.
      const double span = std::max(1.0, t.end - t.start);
      bar->set_range(0, span);
      bar->set_value(std::clamp(now - t.start, 0.0, std::max(0.0, t.end - t.start)), false);
    }
  }
}

void workshop_view::tick(vaq::shell::main& shell) {
  // Does nothing when no workshop view is shown.
  if (auto* shown = dynamic_cast<workshop_view*>(shell.view("workshop_view"))) shown->update_timers();
}

void workshop_view::remember_scroll() {
  // Only a built detail panel with no picker open has a position worth keeping.
  if (built_mode != "detail" || picker_index >= 0 || !m_detail_scroll) return;
  // Keyed by the slot that was built, because `navigate` may already have changed the shell's slot
  // for the next page.
  shell().workshop_scrolls[n(built_slot)] = static_cast<std::int64_t>(m_detail_scroll->scroll_vertical());
}

// ---------------------------------------------------------------------------------- per frame

void workshop_view::frame_step(double seconds) {
  landscape_paper::frame_step(seconds);
  const bool open = overlay.get() != nullptr;
  // The flag is written only when it is missing or has changed, not on each frame.
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
  // However the overlay was closed, an open picker index without an overlay is stale and is reset
  // here.
  if (picker_index >= 0 && !open) {
    picker_index = -1;
    remove_meta("picker_open");
  }
  // The typed search waits until this runs below zero, then applies once. A wait of 0.3 fires on
  // the first frame that takes it under 0, and the negative rest then means that none is waiting.
  if (m_search_due >= 0) {
    m_search_due -= seconds;
    if (m_search_due < 0) _picker_cards();
  }
}

}  // namespace vaq::features
