#pragma once
// The shell `main`: the root controller of the window and the host of every page view. It owns
// the application state and the long-lived services, starts the program, swaps models at sign-in
// and sign-out, navigates and renders, dispatches the card economy and polls every timed duty
// once per frame. Sources by section:
//   state, start-up, restore ........ main.cpp, main_startup.cpp
//   sign-in, sign-out, preferences .. main_login.cpp
//   navigation, escape, render ...... main_navigation.cpp, main_render.cpp
//   dispatch, results, dialogs ...... main_dispatch.cpp
//   card economy and station ........ main_economy.cpp, main_bag.cpp
//   frame loop and background sync .. main_frame.cpp (the families' polls come from `pages`)
//   gift codes, clipboard ............ main_settings.cpp
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/platform/clipboard.h"
#include "model/game_state.h"
#include "services/supabase_client.h"
#include "shell/device_settings.h"
#include "shell/network_activity.h"
#include "services/card_art_cache.h"
#include "services/content_store.h"
#include "services/dream_realtime.h"
#include "shell/shell_deps.h"
#include "shell/game_audio.h"
#include "shell/feature_registry.h"
#include "shell/fields/account_fields.h"
#include "shell/fields/collection_fields.h"
#include "shell/fields/duel_fields.h"
#include "shell/fields/market_fields.h"
#include "shell/fields/names_fields.h"
#include "shell/fields/social_fields.h"
#include "shell/fields/station_fields.h"
#include "shell/fields/tarot_fields.h"
#include "shell/fields/workshop_fields.h"
#include "shell/page_titles.h"

namespace vaq::shell {

using Json = vaq::engine::Json;
using vaq::engine::Task;

// A record built outside any coroutine body (g++ 12 mis-compiles brace-initialised JSON records
// inside coroutines).
Json fields(std::string_view k1, Json v1);
Json fields(std::string_view k1, Json v1, std::string_view k2, Json v2);
Json fields(std::string_view k1, Json v1, std::string_view k2, Json v2, std::string_view k3, Json v3);

// A game model made by the shell, or the reason it could not be made.
struct model_result {
  std::unique_ptr<vaq::model::game_state> model;
  std::string error;
};

// Each family's fields live in a struct of its own (shell/fields/), so the names stay
// `shell.<field>` while this header stays the shell's.
class main : public vaq::engine::Node,
             public account_fields,
             public collection_fields,
             public station_fields,
             public workshop_fields,
             public names_fields,
             public market_fields,
             public duel_fields,
             public tarot_fields,
             public social_fields {
 public:
  static constexpr const char* HOME = titles::HOME;
  static constexpr const char* LOGIN = titles::LOGIN;
  static constexpr const char* SETTINGS = titles::SETTINGS;
  static constexpr const char* BUSY_TEXT = "正在结算，请稍候。";
  static constexpr double WIDE_RATIO = 1.15;

  explicit main(shell_deps deps);
  ~main() override;
  std::string_view type_name() const override { return "main"; }

  // --- Services (children unless said otherwise) ---
  device_settings* preferences = nullptr;
  game_audio* sound = nullptr;
  network_activity* caption = nullptr;
  vaq::services::supabase_client* cloud = nullptr;
  vaq::services::dream_realtime* chat_live = nullptr;
  vaq::services::dream_realtime* dream_live = nullptr;
  std::unique_ptr<vaq::model::game_state> game;  // a plain object; replaced at sign-in and sign-out
  // The shared confirmation dialog and the rename dialog: the kit's confirmation sheets for the run.
  confirmation* dialog = nullptr;
  confirmation* name_dialog = nullptr;
  // The program's registry: every family's module with its pages (feature_registry.h).
  feature_registry pages;
  // The system clipboard, set by the program; null: an in-memory one (headless runs).
  vaq::engine::Clipboard* clipboard = nullptr;

  // --- Fields the views read and write (the families' fields come from the structs above) ---
  std::string page = HOME;
  bool cloud_busy = false;
  bool background_sync = false;
  vaq::engine::Label* feedback = nullptr;  // the status line
  Json home_profile = Json::object();
  vaq::engine::Button* chat_notice = nullptr;

  // Shell-internal state.
  double auto_sync_next = 0;
  int auto_sync_failures = 0;
  // The failure of the player's last action and when it was reported: a background sync failing
  // right after it leaves that line in place, so the player learns why the action did nothing.
  std::string action_failure;
  double action_failure_at = -1.0;
  std::string auto_render_page;
  bool returning_home = false;
  std::uint64_t navigation_generation = 0;
  std::string pending_home_resign, home_resign_owner;
  bool home_resign_running = false;
  double home_resign_next = 0;
  std::uint64_t login_restore_attempt = 0;
  std::function<void()> pending;
  std::map<std::string, vaq::engine::Button*> nav;
  // Keyed memos that survive renders ("scroll_context", "signup", "home_motion" …).
  std::map<std::string, Json> memos;

  // --- Views of the page shown ---
  vaq::engine::Control* view(const std::string& field) const;
  void set_view(const std::string& field, vaq::engine::Control* view);

  // --- Start-up (main_startup.cpp) ---
  Task<void> _startup_updates();
  Task<void> _restore_login();
  void _login_restore_stage(const std::string& message);
  // The text of the start-up data error, empty when the model loaded.
  const std::string& startup_error() const { return m_startup_error; }

  // --- Sign-in (main_login.cpp) ---
  Task<void> _cloud_auth(std::string email, std::string password, bool signup);
  Task<void> _complete_login();
  Task<void> _logout_to_login();
  void _cloud_logout();
  void _open_settings();
  void _close_settings();
  void _device_change(const std::string& key, const Json& value);

  // --- Settings page (main_settings.cpp) ---
  Task<void> _redeem_submit();
  vaq::engine::Clipboard& _clipboard();

  // --- Navigation and render (main_navigation.cpp, main_render.cpp) ---
  void _go_to(const std::string& target);
  Task<void> _force_return_home(bool resign = false, std::string target = HOME);
  Task<void> _finish_home_resign();
  void _render();
  bool is_wide() const;

  // --- Dispatch and results (main_dispatch.cpp) ---
  Task<std::string> _perform(std::string action, Json args = Json::object());
  Task<std::string> _perform_core(std::string action, Json args = Json::object());
  void _result(const std::string& error, const std::string& success);
  void _confirm(const std::string& message, std::function<void()> action);
  void _show_reward_notice(const std::string& title, const std::string& message,
                           const Json& card_data = Json::object());
  vaq::engine::Label& _label(vaq::engine::Node& parent, const std::string& text, float font_size = 17,
                             vaq::engine::Color color = vaq::engine::Color::from_hex("30332f"));
  vaq::engine::Button& _button(vaq::engine::Node& parent, const std::string& text, std::function<void()> action);
  // Applies the client's game record after a refused or successful reply (runner step 6).
  std::string apply_cloud_record();
  bool _trade_unlocked() const;

  // --- Card economy and station (main_economy.cpp, main_bag.cpp) ---
  Task<void> _buy(std::string id);
  void _ask_sell(const std::string& id);
  void _ask_collect(const std::string& set_id = "0", const std::string& variant = "normal");
  void _select_set(const std::string& kind, const std::string& set_id);
  Task<void> _station_claim();
  void _station_buy();
  Task<void> _station_buy_confirmed(std::int64_t price);
  Task<void> _station_open(std::int64_t count = 1);
  void _finish_station_open();
  void _edit_name();
  Task<void> _save_name();
  std::string _mint_message(const std::string& action, const std::string& fallback_id) const;
  void _bag_confirm_decompose(Json ids);
  Task<void> _bag_decompose(Json ids);
  Task<void> _album_collect_patterns(std::string set_id, Json selection);

  // --- Frame loop (main_frame.cpp) ---
  void _frame_update();
  void _auto_sync_tick();
  Task<void> _auto_sync_page();
  bool _auto_sync_interacting() const;

  // --- Helpers ---
  double now() const { return m_deps.clock->monotonic_seconds(); }
  bool server_mode() const { return game && game->server_mode; }
  // A request of the shell or of the backend client runs (each duty adds its own conditions).
  bool busy() const;
  // The view of `field` is shown and carries the metadata flag `key` set to true.
  bool view_flag(const std::string& field, const char* key) const;
  void set_status(const std::string& text);
  std::string status() const;
  // A fresh model from the packaged data with its save at `save_name` in the data folder.
  model_result new_model(const std::string& save_name) const;
  vaq::engine::HttpClient& http() const { return *m_deps.http; }
  vaq::services::client_updates& updates() const { return *m_deps.updates; }
  const shell_deps& deps() const { return m_deps; }
  // What the start-up content step is given: this shell's client, model and art cache.
  vaq::services::content_host content_host();
  // The per-user data folder's path of a file.
  std::string user_file(const std::string& name) const { return m_deps.data_dir + "/" + name; }

 protected:
  void on_enter_tree() override;

 private:
  void startup();
  void _build_shell();
  void build_theme();
  void build_legacy_column();
  void free_views();
  void resize_step();
  std::string scroll_context() const;
  Task<void> restore_deadline(std::uint64_t attempt);
  Task<void> run_pending_confirm();
  std::string sync_snapshot() const;
  void register_own_duties();
  void run_duty(const feature_poll& poll);

  shell_deps m_deps;
  std::unique_ptr<vaq::services::content_store> m_content_store;
  std::string m_startup_error;
  bool m_started = false;
  vaq::engine::Control* m_legacy = nullptr;
  vaq::engine::Control* m_legacy_content = nullptr;
  vaq::engine::Label* m_wallet = nullptr;
  vaq::engine::LineEdit* m_name_field = nullptr;
  vaq::engine::Label* m_name_error = nullptr;
  std::map<std::string, vaq::engine::Weak<vaq::engine::Control>> m_views;
  vaq::engine::ConnectionId m_stage_connection = 0;
  bool m_stage_connected = false;
};

}  // namespace vaq::shell
