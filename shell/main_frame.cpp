// The per-frame update: every timed duty in its order, and the background synchronisation of
// the page shown with its back-off.
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/text_edit.h"
#include "shell/main.h"

namespace vaq::shell {

namespace {

// How long a background sync's failure leaves an action's failure on the status line.
constexpr double ACTION_FAILURE_SHOWN = 10.0;

// A missing key counts as off.
bool meta_on(const vaq::engine::Node& node, const char* key) {
  const bool* on = node.meta_as<bool>(key);
  return on && *on;
}

bool on_page(const feature_poll& poll, const std::string& page) {
  // A poll that lists no pages applies on every page.
  if (poll.pages.empty()) return true;
  for (const std::string& shown : poll.pages)
    if (shown == page) return true;
  return false;
}

}  // namespace

// Covers both the shell's own flag and the client's, since a request can be running in the client
// without the shell having raised cloud_busy.
bool main::busy() const { return cloud_busy || (cloud && cloud->busy); }

bool main::view_flag(const std::string& field, const char* key) const {
  const auto* shown = view(field);
  return shown && meta_on(*shown, key);
}

// The shell's own steps of the frame order, between the families' polls.
void main::register_own_duties() {
  feature_module own;
  own.name = "shell";
  feature_poll resign;
  resign.order = frame_order::HOME_RESIGN;
  // Keeps trying to leave a room the player escaped from. If another account is signed in the debt
  // is dropped, as the room belonged to the old one. Otherwise an attempt starts when none is
  // running, nothing is busy and home_resign_next has passed.
  resign.every_frame = [](main& self) {
    if (self.pending_home_resign.empty()) return;
    if (self.cloud->user_id != self.home_resign_owner) {
      self.pending_home_resign.clear();
    } else if (!self.home_resign_running && !self.busy() && self.now() >= self.home_resign_next) {
      self.start(self._finish_home_resign());
    }
  };
  own.polls.push_back(std::move(resign));
  feature_poll owed;
  owed.order = frame_order::OWED_RENDER;
  // Makes up a render that _render or _auto_sync_page put off. It waits until the request is over
  // and the player is not in the middle of something, and applies only if the same page is still
  // shown.
  owed.every_frame = [](main& self) {
    if (!self.cloud_busy && self.auto_render_page == self.page && !self._auto_sync_interacting()) {
      self.auto_render_page.clear();
      self._render();
    }
  };
  own.polls.push_back(std::move(owed));
  feature_poll sync;
  sync.order = frame_order::AUTO_SYNC;
  sync.every_frame = [](main& self) { self._auto_sync_tick(); };
  own.polls.push_back(std::move(sync));
  pages.add(std::move(own));
}

// Runs one duty for this frame. A closed gate or another page leads to the elsewhere hook alone;
// otherwise every_frame runs each time, and run only when its idle, due and timer conditions hold.
void main::run_duty(const feature_poll& poll) {
  // Three levels: any is always open, server_mode needs a server session, and the remaining case
  // needs a token as well.
  const bool gate = poll.gate == poll_gate::any ||
                    (server_mode() && (poll.gate == poll_gate::server_mode || !cloud->token.empty()));
  if (!gate || !on_page(poll, page)) {
    if (poll.elsewhere) poll.elsewhere(*this);
    return;
  }
  if (poll.every_frame) poll.every_frame(*this);
  if (!poll.run || (poll.idle && busy()) || (poll.due && !poll.due(*this))) return;
  if (poll.next) {
    // A reference to the poll's own timer. It is moved on before run starts, so run can still set
    // another time itself: at 100 with an interval of 5 it becomes 105. Without an interval,
    // moving the timer is left to run.
    double& next = poll.next(*this);
    if (now() < next) return;
    if (poll.interval) next = now() + poll.interval(*this);
  }
  poll.run(*this);
}

void main::_frame_update() {
  // Returning at the first later step relies on polls() listing the duties in ascending order.
  for (const feature_poll* poll : pages.polls()) {
    // While an escape to the home page is under way only the steps before it run.
    if (returning_home && poll->order > frame_order::ESCAPE) return;
    run_duty(*poll);
  }
}

void main::_auto_sync_tick() {
  if (!server_mode() || cloud->token.empty() || busy() || chat_busy) return;
  const page_entry* shown = pages.entry_of(page);
  if (!shown || !shown->auto_synced || station_busy || _auto_sync_interacting() || now() < auto_sync_next) return;
  // Set before the sync starts, so the next one is due 45 seconds from now unless a failure, an
  // action error or a page change brings it forward.
  auto_sync_next = now() + 45.0;
  start(_auto_sync_page());
}

// Flattens the data a background sync can change into one string, so that two moments can be
// compared without knowing which part differs.
std::string main::sync_snapshot() const {
  return Json::array({cloud->content_version, game->state, cloud->social_data, cloud->echo_data, cloud->profile_data})
      .dump();
}

Task<void> main::_auto_sync_page() {
  // Page, account and data are copied now because each may change while the request is awaited;
  // the checks below compare against these copies.
  const std::string shown = page;
  const std::string owner = cloud->user_id;
  const std::string before = sync_snapshot();
  // cloud_busy keeps other actions out, while background_sync tells page changes that they need
  // not wait.
  cloud_busy = true;
  background_sync = true;
  // The page's own request (its family's overview), else a full game sync.
  const page_entry* entry = pages.entry_of(shown);
  const bool own_request = entry && entry->background_request;
  std::string error;
  if (own_request) error = co_await entry->background_request(*this);
  else error = co_await cloud->sync_game();
  background_sync = false;
  // The account changed during the request, so the reply is neither applied nor reported.
  if (cloud->user_id != owner) {
    cloud_busy = false;
    co_return;
  }
  // The game record is applied after a full sync, or after a page's own request that is marked as
  // bringing one.
  if (error.empty() && (!own_request || entry->background_record)) error = game->apply_server(cloud->game_data);
  cloud_busy = false;
  if (!error.empty()) {
    // The wait doubles with each failure in a row: 4, 8, 16, then 32 seconds. The count stops at
    // 4, so later retries stay at 32.
    auto_sync_failures = std::min(auto_sync_failures + 1, 4);
    auto_sync_next = now() + std::min(60.0, 4.0 * std::pow(2.0, auto_sync_failures - 1));
    // An action's failure reported in the last 10 seconds stays readable; the retries go on.
    const bool action_shown = !action_failure.empty() && now() - action_failure_at < ACTION_FAILURE_SHOWN &&
                              status() == action_failure;
    if (!action_shown) set_status("暂时无法更新，将自动重试。");
    co_return;
  }
  auto_sync_failures = 0;
  // Unchanged data causes no render, so a quiet sync does not rebuild the page under the player.
  if (page != shown || sync_snapshot() == before) co_return;
  // With a dialog, popup or text field in use the render is only noted; the owed-render duty
  // carries it out later.
  if (_auto_sync_interacting()) auto_render_page = page;
  else _render();
}

// True while a rebuild of the page would disturb the player: an open notice, overlay, dialog or
// popup, profile editing, or the focus in a text field.
bool main::_auto_sync_interacting() const {
  if (find_child("RewardNotice", false)) return true;
  if (find_child("RenameMobile", false) || find_child("ProfileCropMobile", false)) return true;
  // The families' overlays: card details, modal sheets, pickers.
  for (const auto& module : pages.modules())
    if (module->interacting && module->interacting(*this)) return true;
  if ((dialog && dialog->visible()) || (name_dialog && name_dialog->visible()) || profile_editing) return true;
  if (tree() && tree()->gui()) {
    // With no focused control both casts give null, so the check simply falls through to the
    // popups.
    auto* focus = tree()->gui()->focus_owner();
    if (dynamic_cast<vaq::engine::LineEdit*>(focus) || dynamic_cast<vaq::engine::TextEdit*>(focus)) return true;
    if (tree()->gui()->has_popup()) return true;
  }
  for (const auto& child : children())
    if (meta_on(*child, "system_window") && child->visible()) return true;
  return false;
}

}  // namespace vaq::shell
