/*
 * Reads the game model for the station page, decides from it which action buttons can be pressed,
 * and runs the staggered fade after a trip. The layouts hand over their buttons and result cells
 * as weak references, so one that is absent is skipped. While the shell has no game, the readings
 * fall back to zero or an empty object. A trip ends through finish_trip, reached from the timer,
 * from show_all, or at once under reduced motion.
 */
#include "features/station_workshop/station_page.h"

#include <algorithm>

#include "shell/device_settings.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::model::get_bool;
using vaq::model::get_int;

station_surface* station_surface::current(vaq::shell::main& shell) {
  return dynamic_cast<station_surface*>(shell.view("station_view"));
}

Json station_page::station() const { return shell.game ? shell.game->station_status() : Json::object(); }

std::int64_t station_page::packs() const { return get_int(station(), "packs", 0); }

std::int64_t station_page::coins() const { return shell.game ? get_int(shell.game->state, "coins", 0) : 0; }

std::int64_t station_page::price() const { return shell.game ? shell.game->pack_price() : 0; }

std::int64_t station_page::cards_per_pack() const {
  return shell.game ? get_int(shell.game->station_config, "cards_per_pack", 0) : 0;
}

std::int64_t station_page::daily_gift() const {
  return shell.game ? get_int(shell.game->station_config, "daily_demo_packs", 0) : 0;
}

bool station_page::pool_empty() const {
  return !shell.game || !shell.game->pool.is_object() || shell.game->pool.empty();
}

std::vector<std::string> station_page::last() const {
  std::vector<std::string> out;
  const Json record = station();
  // The pointer leads into record, so that local copy must live until the loop is done.
  if (const Json* ids = vaq::model::get_array(record, "last"))
    for (const Json& id : *ids)
      if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

trip_summary station_page::summarize(const std::vector<std::string>& last) {
  trip_summary s;
  s.cards = static_cast<std::int64_t>(last.size());
  s.foils = std::count_if(last.begin(), last.end(), [](const std::string& id) { return id.starts_with("foil:"); });
  return s;
}

void station_page::update_buttons() {
  const bool busy = shell.station_busy || shell.cloud_busy;
  const Json record = station();
  const std::int64_t held = get_int(record, "packs", 0);
  const bool empty = pool_empty();
  // With 7 tickets and a filled pool, the single trip is enabled and the tenfold one is not.
  if (Button* b = trip.get()) b->set_disabled(busy || held < 1 || empty);
  if (Button* b = ten.get()) {
    b->set_disabled(busy || held < 10 || empty);
    const std::string hint = "需要 10 张车票，当前持有 " + std::to_string(held) + " 张";
    if (b->tooltip_text() != hint) b->set_tooltip_text(hint);
  }
  if (Button* b = buy.get()) b->set_disabled(busy || empty || coins() < price());
  if (Button* b = claim.get()) b->set_disabled(busy || get_bool(record, "claimed", false));
}

std::string station_page::footer_text() const {
  const std::string text = shell.status();
  return text.starts_with(station_text::TRIAL_PREFIX) ? std::string() : text;
}

bool station_page::reveal_due() const {
  return shell.station_tab == station_text::RESULTS && shell.station_busy && !shell.cloud_busy &&
         shell.station_completion.done();
}

double station_page::fade_delay(std::size_t index) { return std::min(static_cast<double>(index) * 0.08, 1.2); }

// Outlasts the last fade: 10 cards give 0.8 + 0.25 = 1.05 s, while cell 9 starts at 0.72 s and
// takes 0.18 s. From 15 cards on it stays at 1.45 s.
double station_page::completion_delay(std::size_t count) {
  return std::min(static_cast<double>(count) * 0.08, 1.2) + 0.25;
}

namespace {

// Ends the trip and lets the buttons of whichever station view is shown follow at once.
void finish_trip(vaq::shell::main& shell) {
  // The shell finishes first because update_buttons reads its state. The view is looked up afresh,
  // since the one that started the timer may be gone.
  shell._finish_station_open();
  if (station_surface* view = station_surface::current(shell)) view->update_buttons();
}

}  // namespace

void station_page::reveal(Node& owner) {
  if (vaq::shell::device_settings::reduced()) {
    finish_trip(shell);
    return;
  }
  m_fades = Tween::create(owner);
  m_fades->set_parallel();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Control* cell = cells[i].get();
    if (!cell) continue;
    // Hidden right away, or a cell would be visible until its own delay has passed.
    cell->set_opacity(0.0f);
    m_fades->tween_opacity(*cell, 1.0f, 0.18).from(0.0f).set_delay(fade_delay(i));
  }
  // The callback holds the shell and not this page, which a rebuild replaces.
  vaq::shell::main* host = &shell;
  shell.station_completion = shell.after(completion_delay(last().size()), [host] { finish_trip(*host); });
}

void station_page::show_all() {
  // The fades must stop before the opacities are set, or they would go on changing them.
  if (m_fades) m_fades->kill();
  m_fades.reset();
  for (auto& weak : cells)
    if (Control* cell = weak.get()) cell->set_opacity(1.0f);
  finish_trip(shell);
}

}  // namespace vaq::features
