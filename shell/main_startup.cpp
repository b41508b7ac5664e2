// Start-up order, the content gate, the release check and the restore of a stored sign-in.
#include "engine/core/scene_tree.h"
#include "services/login_diagnostics.h"
#include "services/content_bootstrap.h"
#include "services/client_version.h"
#include "shell/content_gate.h"
#include "shell/main.h"

namespace vaq::shell {

using namespace vaq::engine;

namespace {
constexpr double RESTORE_DEADLINE_SECONDS = 25.0;
constexpr const char* RESTORE_TIMEOUT_TEXT = "自动登录未能完成，请检查网络后重新登录。已保存的登录状态会保留。";

// The manifest names a newer build than this one.
bool newer_build(const vaq::services::client_updates& updates) {
  // A manifest with no client_build, or with one that is not an integer, counts as nothing new,
  // and so does an equal build: with BUILD at 40, the number 41 passes while 40 and the text "41"
  // do not.
  const auto it = updates.manifest.find("client_build");
  return it != updates.manifest.end() && it->is_number_integer() &&
         it->get<long long>() > static_cast<long long>(vaq::services::client_version::BUILD);
}
}  // namespace

void main::startup() {
  auto settings = std::make_unique<device_settings>(user_file(device_settings::FILE_NAME), m_deps.mixer);
  settings->is_fullscreen = m_deps.is_fullscreen;
  settings->set_fullscreen = m_deps.set_fullscreen;
  settings->mobile = tree()->platform_family() == PlatformFamily::Android;
  preferences = settings.get();
  add_child(std::move(settings));
  sound = &add<game_audio>(m_deps.mixer, *m_deps.clock, game_audio::load_config());
  sound->read_page = [this] { return page; };
  // The sound node is built before the client, so cloud can still be null here; an empty record
  // stands in until it is set.
  sound->read_room = [this] { return cloud ? cloud->dream_data.value("room", Json()) : Json(); };
  sound->read_duel_server = [this] { return dream_server; };
  sound->read_duel_received = [this] { return dream_received; };
  login_email = device_settings::value_bool("remember") ? device_settings::value_text("email") : "";
  page = LOGIN;

  auto client = std::make_unique<vaq::services::supabase_client>(
      *m_deps.clock, *m_deps.http, *m_deps.updates, *m_deps.diagnostics, m_deps.session_store);
  client->set_name("cloud");
  if (m_deps.connection) client->start(*m_deps.connection);
  cloud = client.get();
  add_child(std::move(client));
  cloud->auto_login = device_settings::value_bool("auto_login");
  // Remote pictures may come from the project's own loopback address as well as over https.
  if (m_deps.ui.remote_pictures) m_deps.ui.remote_pictures(*m_deps.http, cloud->project_url);
  if (auto* art = vaq::services::card_art_cache::service(*tree())) art->set_project_url(cloud->project_url);
  m_deps.diagnostics->record("startup provider-fix8 auto=" +
                             vaq::services::login_diagnostics::flag(cloud->auto_login) +
                             " native=" + vaq::services::login_diagnostics::flag(cloud->session_store.supported()));

  caption = &add<network_activity>();
  network_activity_host watched;
  watched.cloud_busy = [this] { return cloud_busy; };
  watched.backend_busy = [this] { return cloud->busy; };
  watched.page = [this] { return page; };
  watched.login_restoring = [this] { return login_restoring; };
  watched.feedback = [this] { return feedback; };
  watched.server_mode = [this] { return server_mode(); };
  watched.view = [this](const std::string& field) { return view(field); };
  watched.reduced = [] { return device_settings::reduced(); };
  // dream_live is only assigned further down, so the closure tests it on each call and gives an
  // empty status until then.
  watched.duel_status = [this] { return dream_live ? dream_live->status : std::string(); };
  // Loaded means a non-empty object under the view's metadata key; a missing view, missing
  // metadata or an empty record all count as still reading.
  watched.profile_loaded = [this] {
    Control* space = view("profile_view");
    const Json* profile = space ? space->meta_as<Json>(network_activity::PROFILE_META) : nullptr;
    return profile && profile->is_object() && !profile->empty();
  };
  watched.footer = m_deps.ui.footer;
  watched.safe_area = m_deps.ui.safe_area;
  watched.fit_footer = m_deps.ui.fit_footer;
  if (m_deps.ui.footer_font) watched.font = m_deps.ui.footer_font();
  caption->build(std::move(watched));

  chat_live = &add<vaq::services::dream_realtime>("chat_live");
  chat_live->changed.connect([this] { chat_next = 0; });
  dream_live = &add<vaq::services::dream_realtime>("dream_live");
  // Only ever brings dream_next forward, so a burst of signals cannot keep pushing it back: with
  // it at 10.0, signals at 4.0 and 4.1 give 4.3, then min(4.3, 4.4) = 4.3.
  dream_live->changed.connect([this] { dream_next = std::min(dream_next, now() + 0.3); });

  auto loaded = new_model(vaq::model::TRIAL_SAVE_FILE);
  m_startup_error = loaded.error;
  game = std::move(loaded.model);
  _build_shell();
  // The shell is built even when the model fails to load, so the error has somewhere to appear;
  // the early return then leaves navigation disabled and starts neither the frame update nor the
  // startup task.
  if (!m_startup_error.empty()) {
    set_status(m_startup_error);
    for (auto& [title, button] : nav) button->set_disabled(true);
    return;
  }
  set_status("");
  _render();
  auto self = weak<main>();
  tree()->window_resized.connect([self](Vec2) {
    if (auto* shell = self.get()) shell->resize_step();
  });
  set_process_callback([this](double) { _frame_update(); });
  call_deferred([this] { start(_startup_updates()); });
}

Task<void> main::_startup_updates() {
  auto& service = updates();
  if (!find_child("ContentGate", false)) {
    auto& gate = add<content_gate>();
    gate.set_name("ContentGate");
    gate.build(*this, service);
  }
  const bool ready = co_await vaq::services::content_bootstrap::run(content_host(), service);
  // Without ready content the gate stays up, and neither the release check nor the sign-in restore
  // runs.
  if (!ready) co_return;
  if (Node* gate = find_child("ContentGate", false)) gate->queue_free();
  _render();

  co_await service.check(*cloud);
  if (service.required) {
    set_status("请更新客户端后继续游戏。可在设置 → 关于中检查更新。");
    _show_reward_notice("需要更新", service.message + "\n请在设置 → 关于 → 检查更新中查看发行说明与下载入口。");
    co_return;
  }
  // Tested after two awaits, since a sign-in or another request may have begun meanwhile and a
  // restore would clash with it.
  if (device_settings::value_bool("auto_login") && cloud->session_store.supported() && cloud->user_id.empty() &&
      !cloud_busy)
    co_await _restore_login();
  if (!cloud_busy && (page == HOME || page == LOGIN) && newer_build(service))
    _show_reward_notice("发现新版本",
                        service.message + "\n可继续游戏，稍后在设置 → 关于 → 检查更新中查看说明与下载入口。");
}

vaq::services::content_host main::content_host() {
  vaq::services::content_host host;
  host.project_url = cloud->project_url;
  host.public_key = cloud->public_key;
  host.http = m_deps.http;
  host.clock = m_deps.clock;
  host.art = vaq::services::card_art_cache::service(*tree(), m_deps.http);
  if (host.art) host.art->set_project_url(cloud->project_url);
  host.new_model = [this](const std::string& save_path) {
    model_result made = new_model(save_path);
    return vaq::services::content_model{std::move(made.model), std::move(made.error)};
  };
  // Looks game up at each call, so a replaced model is found, and yields null once the shell is
  // destroyed.
  auto self = weak<main>();
  host.current_model = [self]() -> vaq::model::game_state* {
    auto* shell = self.get();
    return shell ? shell->game.get() : nullptr;
  };
  if (vaq::services::client_version::DESKTOP_BUILD) {
    // The shell owns the store and makes it once, so later calls hand out the same pointer, which
    // must not be used after the shell is gone.
    if (!m_content_store) m_content_store = std::make_unique<vaq::services::content_store>(m_deps.data_dir);
    host.store = m_content_store.get();
  }
  host.data_dir = m_deps.data_dir;
  return host;
}

Task<void> main::_restore_login() {
  if (!updates().startup_ready || cloud_busy) co_return;
  // Each restore takes a fresh number, and the deadline raises it too. If attempt 4 times out, the
  // counter becomes 5, and the late reply still holding 4 leaves at the check after the await
  // without touching state that a newer action may own.
  const std::uint64_t attempt = ++login_restore_attempt;
  login_restoring = true;
  cloud->auto_login = true;
  cloud_busy = true;
  set_status("正在读取已保存的登录状态…");
  _render();
  start(restore_deadline(attempt));
  if (!m_stage_connected) {
    m_stage_connected = true;
    cloud->login_restore_stage.connect([this](std::string message) { _login_restore_stage(message); });
  }
  const std::string error = co_await cloud->restore_session();
  if (attempt != login_restore_attempt) co_return;
  login_restoring = false;
  cloud_busy = false;
  // Three outcomes: a user id with no error finishes the sign-in, an error is reported, and
  // neither means nothing was restored, so the player is asked to sign in.
  if (error.empty() && !cloud->user_id.empty()) {
    co_await _complete_login();
  } else if (!error.empty()) {
    _result(error, "");
  } else {
    set_status("请登录一次，以保存这台设备的自动登录状态。");
    _render();
  }
}

Task<void> main::restore_deadline(std::uint64_t attempt) {
  co_await seconds(RESTORE_DEADLINE_SECONDS);
  if (!login_restoring || attempt != login_restore_attempt) co_return;
  // Raised before the cancel, so a restore resumed by it already finds itself outdated. That
  // restore then skips its own clean-up, which is why the busy flags are cleared here.
  ++login_restore_attempt;
  login_restoring = false;
  cloud->cancel_pending_requests();
  ++cloud->session_generation;
  cloud->refreshing = false;
  cloud->busy = false;
  cloud_busy = false;
  _result(RESTORE_TIMEOUT_TEXT, "");
}

void main::_login_restore_stage(const std::string& message) {
  // A stage message arriving after the restore ended or timed out must not overwrite the result on
  // the status line.
  if (!login_restoring) return;
  set_status(message);
  _render();
}

}  // namespace vaq::shell
