// Sign-in and sign-up, the completion of a sign-in, sign-out, the settings page's entry and the
// device preference handler.
#include "services/text_trim.h"
#include "shell/main.h"

namespace vaq::shell {

Task<void> main::_cloud_auth(std::string email, std::string password, bool signup) {
  // Ignored until startup is ready, and while another request runs.
  if (!updates().startup_ready || cloud_busy) co_return;
  if (vaq::services::trim_edges(email).empty() || password.empty()) {
    _result("请填写邮箱和密码。", "");
    co_return;
  }
  cloud_busy = true;
  _render();
  std::string error;
  if (signup) {
    error = co_await cloud->sign_up(email, password);
  } else {
    // The client gets the stored preference before signing in, because the session it receives is
    // handled according to it.
    cloud->auto_login = device_settings::value_bool("auto_login");
    error = co_await cloud->sign_in(email, password);
  }
  // The handler keeps no copy of the password once the client has it.
  std::fill(password.begin(), password.end(), '\0');
  password.clear();
  // Must fall before _complete_login, which returns at once while cloud_busy is set.
  cloud_busy = false;
  if (!signup && error.empty()) {
    co_await _complete_login();
    co_return;
  }
  // Only an accepted sign-up turns the signup memo off; after an error it stays on for another
  // try.
  if (signup && error.empty()) memos["signup"] = false;
  _result(error, "注册请求已提交，请验证邮箱后登录。");
}

// Turns a fresh session into a playable state: sync, load the record into a new model, then swap
// that model in and go to the home page.
Task<void> main::_complete_login() {
  if (!updates().startup_ready || cloud_busy || cloud->user_id.empty()) co_return;
  cloud_busy = true;
  set_status("正在同步收藏…");
  _render();
  std::string error = co_await cloud->sync_game();
  if (error.empty()) {
    // The record goes into a separate model first. If creating or filling it fails, the current
    // game and page stay as they were and only the error is shown.
    auto fresh = new_model("unused_server_profile.json");
    error = fresh.error;
    if (error.empty()) error = fresh.model->apply_server(cloud->game_data);
    if (error.empty()) {
      // The families' account hooks run while game still points to the old model, just before the
      // swap.
      for (const auto& module : pages.modules())
        if (module->account_switch) module->account_switch(*this);
      game = std::move(fresh.model);
      // The old account's profile is emptied before the new one is requested. The outcome of that
      // request is ignored, so a profile that fails to load does not fail the sign-in.
      home_profile = Json::object();
      (void)co_await cloud->profile_action();
      page = HOME;
    }
  }
  cloud_busy = false;
  std::string success;
  // A session warning takes precedence over the note that automatic sign-in was saved, which in
  // turn needs both the preference and a refresh token.
  if (!cloud->session_warning.empty()) success = "登录成功；" + cloud->session_warning;
  else if (cloud->auto_login && !cloud->refresh_token.empty()) success = "登录成功，收藏已同步；自动登录已保存。";
  else success = "登录成功，收藏已同步。";
  _result(error, success);
}

// Asks the server to end the session, then signs out on this device whatever the answer was.
Task<void> main::_logout_to_login() {
  if (cloud_busy) co_return;
  cloud_busy = true;
  std::string error;
  if (!cloud->token.empty()) {
    const auto reply = co_await cloud->_request("/auth/v1/logout?scope=local", "POST", Json::object(), true);
    error = reply.error;
  }
  // Must be lowered first, as _cloud_logout does nothing while cloud_busy is set.
  cloud_busy = false;
  _cloud_logout();
  if (!error.empty()) {
    // Replaces the success text that _cloud_logout has just put on the status line.
    set_status("已清除本机登录状态，未能确认服务器会话撤销。");
    _render();
  }
}

void main::_cloud_logout() {
  if (cloud_busy) return;
  memos["signup"] = false;
  home_profile = Json::object();
  // Each family's per-account state: chat, tarot drafts, the duel's room.
  for (const auto& module : pages.modules())
    if (module->sign_out) module->sign_out(*this);
  if (sound) sound->forget_account();

  // The trial save is loaded before the client signs out, so if it cannot be read the function
  // returns with the session and the current game still in place.
  auto local = new_model(vaq::model::TRIAL_SAVE_FILE);
  if (!local.error.empty()) {
    _result(local.error, "");
    return;
  }
  cloud->sign_out();
  game = std::move(local.model);
  page = LOGIN;
  // The second round of hooks, signed_out, sees the finished state: client signed out, trial game
  // loaded, login page chosen.
  for (const auto& module : pages.modules())
    if (module->signed_out) module->signed_out(*this);
  _result("", "已退出登录，云端收藏仍然保留。");
}

void main::_open_settings() {
  // Remembers where closing the page leads: home with a server session, the login page without
  // one.
  settings_return = server_mode() ? HOME : LOGIN;
  _go_to(SETTINGS);
}

void main::_close_settings() {
  if (cloud_busy) return;
  page = settings_return;
  _render();
}

void main::_device_change(const std::string& key, const Json& value) {
  // The client takes this switch before it is stored. If it refuses, nothing is written and the
  // reason is shown.
  if (key == "auto_login") {
    const std::string refused = cloud->set_auto_login(value.is_boolean() && value.get<bool>());
    if (!refused.empty()) {
      set_status(refused);
      _render();
      return;
    }
  }
  const std::string error = preferences->change(key, value);
  // When storing fails, the client is set back to the value still on disk so that the two agree.
  if (key == "auto_login" && !error.empty()) (void)cloud->set_auto_login(device_settings::value_bool("auto_login"));
  set_status(error.empty() ? "设置已保存在这台设备。" : error);
  if (error.empty() && (key == "sfx" || key == "notification") && sound) sound->preview(key);
  // Worked out again from the stored settings after each change: home motion is on only with
  // "motion" on and "reduced" off.
  memos["home_motion"] = device_settings::value_bool("motion") && !device_settings::value_bool("reduced");
  memos["dream_reduced_motion"] = device_settings::reduced();
  if (key == "remember" && !device_settings::value_bool("remember")) login_email.clear();
}

}  // namespace vaq::shell
