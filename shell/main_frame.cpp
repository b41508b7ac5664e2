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

const char* const AUTO_SYNCED[] = {"主页", "随身记忆", "定型屋", "神秘车站", "记忆集卡册", "好友", "个人空间", "回响名"};

bool is_auto_synced(const std::string& page) {
  for (const char* p : AUTO_SYNCED)
    if (page == p) return true;
  return false;
}

bool meta_on(const vaq::engine::Node& node, const char* key) {
  const bool* on = node.meta_as<bool>(key);
  return on && *on;
}

}  // namespace

void main::_frame_update() {
  // The first-craft reward notices check here once the workshop module provides them.
  if (returning_home) return;
  if (!pending_home_resign.empty()) {
    if (cloud->user_id != home_resign_owner) {
      pending_home_resign.clear();
    } else if (!home_resign_running && !cloud_busy && !cloud->busy && now() >= home_resign_next) {
      start(_finish_home_resign());
    }
  }
  if (!cloud_busy && auto_render_page == page && !_auto_sync_interacting()) {
    auto_render_page.clear();
    _render();
  }
  const bool client_idle = !cloud_busy && !cloud->busy;
  if (page == HOME && server_mode() && client_idle && !mail_polling && now() >= mail_next)
    start(_mail_badge_refresh());
  if (page == "排行榜" && server_mode() && client_idle && !ranking_loading && now() >= ranking_next)
    start(_ranking_refresh());
  _auto_sync_tick();
  _chat_tick();
  if (page == "余忆台" || page == "好友余忆台") {
    auto* workshop = view("workshop_view");
    const bool picker_open = workshop && meta_on(*workshop, "picker_open");
    if (!cloud_busy && !cloud->busy && !dialog->visible() && !picker_open && workshop_ui_mode != "deposit" &&
        now() >= workshop_next) {
      workshop_next = now() + 15.0;
      start(page == "好友余忆台" ? _friend_workshop_run("view") : _workshop_sync());
    }
  }
  if (page == "每日占卜" && server_mode() && client_idle && now() >= tarot_next) {
    tarot_next = now() + 5.0;
    start(_tarot_run("overview", true));
  }
  if (page != "梦境对战" || !server_mode()) {
    if (!dream_live->scope.empty()) dream_live->stop();
    return;
  }
  dream_live->configure(cloud->project_url, cloud->public_key, cloud->token, dream_room, "vaq_dream_events", "room_id");
  const Json room = cloud->dream_data.value("room", Json());
  if (!dream_clock.empty() && room.is_object() && room.value("deadline", Json()).is_number()) {
    const double left = room["deadline"].get<double>() - dream_server - (now() - dream_received);
    const int secs = static_cast<int>(std::max(0.0, std::ceil(left)));
    dream_clock = secs > 0 ? "剩余 " + std::to_string(secs) + " 秒" : "云端正在结算…";
  }
  if (now() >= dream_next && client_idle) {
    dream_next = now() + (dream_room.empty() ? 10.0 : 3.0);
    start(_dream_run(dream_room.empty() ? "lobby" : "view", Json::object(), true));
  }
}

void main::_auto_sync_tick() {
  if (!server_mode() || cloud->token.empty() || cloud_busy || cloud->busy || chat_busy) return;
  if (!is_auto_synced(page) || station_busy || _auto_sync_interacting() || now() < auto_sync_next) return;
  auto_sync_next = now() + 45.0;
  start(_auto_sync_page());
}

std::string main::sync_snapshot() const {
  return Json::array({cloud->content_version, game->state, cloud->social_data, cloud->echo_data, cloud->profile_data})
      .dump();
}

Task<void> main::_auto_sync_page() {
  const std::string shown = page;
  const std::string owner = cloud->user_id;
  const std::string before = sync_snapshot();
  cloud_busy = true;
  background_sync = true;
  std::string error;
  if (shown == "好友") error = co_await cloud->social_action("overview");
  else if (shown == "个人空间") error = co_await cloud->profile_action(profile_code);
  else if (shown == "回响名") error = co_await cloud->echo_action("overview");
  else error = co_await cloud->sync_game();
  background_sync = false;
  if (cloud->user_id != owner) {
    cloud_busy = false;
    co_return;
  }
  if (error.empty() && shown != "个人空间") error = game->apply_server(cloud->game_data);
  cloud_busy = false;
  if (!error.empty()) {
    auto_sync_failures = std::min(auto_sync_failures + 1, 4);
    auto_sync_next = now() + std::min(60.0, 4.0 * std::pow(2.0, auto_sync_failures - 1));
    set_status("暂时无法更新，将自动重试。");
    co_return;
  }
  auto_sync_failures = 0;
  if (page != shown || sync_snapshot() == before) co_return;
  if (_auto_sync_interacting()) auto_render_page = page;
  else _render();
}

bool main::view_has_overlay(const char* field) const {
  auto* v = view(field);
  return v && meta_on(*v, "overlay_open");
}

bool main::_auto_sync_interacting() const {
  if (find_child("RewardNotice", false)) return true;
  for (const char* field : {"shop_view", "bag_view", "album_view", "station_view"})
    if (auto* v = view(field); v && v->find_child("AlbumCardDetail")) return true;
  if (find_child("RenameMobile", false) || find_child("ProfileCropMobile", false)) return true;
  for (const char* field : {"market_view", "station_view", "album_view", "friends_view", "profile_view", "name_view",
                            "bag_view", "workshop_view"})
    if (view_has_overlay(field)) return true;
  if (auto* w = view("workshop_view"); w && meta_on(*w, "picker_open")) return true;
  // The pattern choice asked for opens at the end of this frame; a re-read landing first would
  // rebuild the page without it.
  if (auto* a = view("album_view"); a && a->has_meta("open_patterns")) return true;
  if ((dialog && dialog->visible()) || (name_dialog && name_dialog->visible()) || profile_editing) return true;
  if (tree() && tree()->gui()) {
    auto* focus = tree()->gui()->focus_owner();
    if (dynamic_cast<vaq::engine::LineEdit*>(focus) || dynamic_cast<vaq::engine::TextEdit*>(focus)) return true;
    if (tree()->gui()->has_popup()) return true;
  }
  for (const auto& child : children())
    if (meta_on(*child, "system_window") && child->visible()) return true;
  return false;
}

}  // namespace vaq::shell
