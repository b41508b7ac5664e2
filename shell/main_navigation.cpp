// Choosing a page, the escape to the home page and leaving a duel room left behind.
#include "shell/main.h"

namespace vaq::shell {

namespace {

// The duel reply's room status, empty when it holds no room.
std::string room_status(const Json& dream_data) {
  // A missing room and one that is not an object, such as null, both give an empty status.
  const auto it = dream_data.find("room");
  if (it == dream_data.end() || !it->is_object()) return "";
  return it->value("status", "");
}

std::string room_id(const Json& dream_data) {
  const auto it = dream_data.find("room");
  if (it == dream_data.end() || !it->is_object()) return "";
  return it->value("id", "");
}

}  // namespace

// Opens a page, or hands over to _force_return_home when a room or a running request stands in the
// way.
void main::_go_to(const std::string& requested) {
  if (returning_home) return;
  // The duel page stays closed until _finish_home_resign has settled the room left earlier.
  if (requested == titles::DUEL && !pending_home_resign.empty()) {
    set_status("正在退出上一间房间，请稍候。");
    return;
  }
  const std::string status = room_status(cloud->dream_data);
  // Leaving the duel page with a room still held must also give up that room. It counts as held if
  // dream_room is set or the last reply shows it waiting or playing.
  if (page == titles::DUEL && requested != page && (!dream_room.empty() || status == "waiting" || status == "playing")) {
    if (requested == HOME && status == "playing") {
      _confirm("确认认输并返回主页吗？认输后将结束本场对战，收藏与背包卡牌不会消耗。",
               [this, requested] { start(_force_return_home(true, requested)); });
    } else {
      start(_force_return_home(true, requested));
    }
    return;
  }
  // Going home does not wait for running work: the escape cancels it. Other pages are refused
  // below while a foreground request runs.
  if (requested == HOME &&
      (busy() || cloud->refreshing || station_busy || dream_refreshing || tarot_refreshing)) {
    start(_force_return_home(false));
    return;
  }
  if (cloud_busy && !background_sync) return;
  std::string target = requested;
  // Without a server session only the login and settings pages are open; a request for another
  // page leads to the login page.
  if (!server_mode() && target != LOGIN && target != SETTINGS) target = LOGIN;
  // A page whose view is not built yet cannot be opened: the page shown stays.
  if (!pages.has(target)) return;
  page = target;
  // Makes a background sync due at once for the page just opened.
  auto_sync_next = 0;
  const feature_module* family = pages.module_of(target);
  // on_enter runs before the render, so what it sets is already in the page built; after_enter
  // follows the render and needs a server session.
  if (family && family->on_enter) family->on_enter(*this, target);
  _render();
  if (server_mode() && family && family->after_enter) family->after_enter(*this, target);
}

Task<void> main::_force_return_home(bool resign, std::string target) {
  if (returning_home) co_return;
  // While this is set _go_to ignores requests and _frame_update runs only the duties up to the
  // escape step.
  returning_home = true;
  ++navigation_generation;
  if (resign) {
    // The room and its owner are saved before the duel state is cleared below. A next time of 0
    // lets the first attempt start as soon as nothing is busy.
    pending_home_resign = !dream_room.empty() ? dream_room : room_id(cloud->dream_data);
    home_resign_owner = cloud->user_id;
    home_resign_next = 0;
  }
  cloud->cancel_pending_requests();
  dream_refreshing = false;
  tarot_refreshing = false;
  // Gives the cancelled requests a few frames to wind down before the flags are reset, so that
  // what they set on their way out is overwritten here.
  co_await vaq::engine::frames(3);
  cloud_busy = background_sync = station_busy = chat_busy = ranking_loading = mail_polling = false;
  cloud->busy = false;
  cloud->refreshing = false;
  auto_render_page.clear();
  // Drops the action waiting for confirmation along with its dialog, so it cannot run after the
  // escape.
  pending = nullptr;
  if (dialog) dialog->hide();
  if (name_dialog) name_dialog->hide();
  if (resign) {
    dream_room.clear();
    dream_pick = Json::array();
    dream_deck = Json::array();
    dream_round = -1;
    cloud->dream_data = Json::object();
    if (dream_live) dream_live->stop();
  }
  page = server_mode() ? HOME : LOGIN;
  set_status(resign ? "已离开房间，正在同步退出状态。" : "已返回首页，正在确认最新进度。");
  auto_sync_next = 0;
  mail_next = now() + 5.0;
  // Must fall before the _go_to below, which returns at once while it is set. The room data is
  // already cleared and the page is no longer the duel, so that call does not start a second
  // escape.
  returning_home = false;
  _render();
  if (target != HOME) _go_to(target);
}

// Makes one attempt to leave the room on the server: check the lobby, view the room, then resign
// or leave. A failed step keeps the room pending, and the frame duty tries again.
Task<void> main::_finish_home_resign() {
  home_resign_running = true;
  // Set before the requests, so the next attempt starts no sooner than ten seconds after this one
  // began.
  home_resign_next = now() + 10.0;
  const std::string room = pending_home_resign;
  const std::string owner = home_resign_owner;
  // Checked after the replies, because the account may change during an await and these calls must
  // not act for another player.
  const auto same_owner = [&] { return cloud->user_id == owner; };
  const auto call = [this](std::string action, Json args) -> Task<vaq::services::request_result> {
    Json body = {{"p_action", std::move(action)}, {"p_args", std::move(args)}};
    co_return co_await cloud->_request("/rest/v1/rpc/vaq_dream", "POST", std::move(body));
  };
  bool done = false;
  auto lobby = co_await call("lobby", fields("page", 0));
  if (lobby.ok() && same_owner()) {
    // If the lobby no longer names this room as the active one, there is nothing left to leave.
    const bool active = lobby.data.is_object() && lobby.data.value("active_id", Json()) == Json(room);
    if (!active) {
      done = true;
    } else {
      auto view = co_await call("view", fields("room_id", room));
      if (view.ok() && same_owner()) {
        const std::string status = view.data.is_object() ? room_status(view.data) : "";
        if (status == "playing" || status == "waiting") {
          // A running match is resigned and a waiting room is left; any other status means the
          // room is already over.
          auto left = co_await call(status == "playing" ? "resign" : "leave", fields("room_id", room));
          done = left.ok();
        } else {
          done = true;
        }
      }
    }
  }
  // Clears the debt only if it is still the one this attempt was started for; a newer escape may
  // have stored another room in the meantime.
  if (done && same_owner() && pending_home_resign == room && home_resign_owner == owner) pending_home_resign.clear();
  home_resign_running = false;
}

}  // namespace vaq::shell
