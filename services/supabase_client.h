#pragma once
// The backend client: one long-lived object, the shell's child "cloud". It holds the connection
// settings, the signed-in session and the last game record, and passes every backend request
// through one pipeline (update gate, token refresh, stale checks, one exchange at a time,
// time-outs, body limit, error table). Sections and their sources:
//   connection and pipeline ....... supabase_client.cpp, request_pipeline.cpp
//   sign-in, sign-out, restore .... account_session.cpp, saved_sign_in.cpp
//   token refresh ................. token_refresh.cpp
//   game routine .................. game_routine.cpp
//   feature routines .............. feature_routines.cpp, auction_browse.cpp, feature_functions.cpp
// Fields named as the rest of the client reads them are public: the shell reads and, on an
// abandoned restore, writes some of them itself.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/io/json.h"
#include "engine/net/http_client.h"
#include "services/android_session_store.h"
#include "services/connection_file.h"
#include "services/feature_caches.h"
#include "services/request_result.h"

namespace vaq::services {

class client_updates;
class login_diagnostics;

// The outcome of one exchange to `path` (nothing: the wait ran out). The time-out and failure
// texts tell whether the server may have acted.
request_result read_reply(std::string_view path, const std::optional<vaq::engine::HttpResponse>& completion);

class supabase_client : public vaq::engine::Node, public feature_caches {
 public:
  // Time limits of one exchange; tests shorten them to provoke the exchange's own time-out.
  struct limits {
    double exchange_seconds = 15.0;
    double upload_seconds = 60.0;
    double wait_margin_seconds = 2.0;
    std::int64_t refresh_wait_ms = 20'000;
    std::int64_t body_bytes = 2'097'152;
  };

  supabase_client(const vaq::engine::Clock& clock, vaq::engine::HttpClient& http, client_updates& updates,
                  login_diagnostics& diagnostics, vaq::engine::VaqSessionStore* session_store);
  std::string_view type_name() const override { return "supabase_client"; }

  // --- Connection ---
  std::string project_url;
  std::string public_key;
  // Reads the connection file; done once when the client enters the tree.
  void start();
  // Uses these settings instead of the files (tools and tests that know their service).
  void start(connection_settings settings);
  limits limit;

  // --- Pipeline state ---
  bool busy = false;
  // The exchange in flight; invalid when none is.
  vaq::engine::HttpExchange active_http;
  std::uint64_t request_generation = 0;
  std::uint64_t session_generation = 0;

  vaq::engine::Task<request_result> _request(std::string path, std::string method,
                                             vaq::engine::Json body = vaq::engine::Json::object(),
                                             bool authenticated = true);
  vaq::engine::Task<request_result> _http_request(std::string path, std::string method,
                                                  vaq::engine::Json body = vaq::engine::Json::object(),
                                                  bool authenticated = true);
  vaq::engine::Task<std::optional<vaq::engine::HttpResponse>> _wait_http(vaq::engine::HttpExchange request,
                                                                          double seconds);

  // --- Session ---
  std::string token;
  std::string refresh_token;
  double token_expires_at = 0;
  std::string user_id;
  std::string user_email;
  bool auto_login = false;
  std::string session_warning;
  bool refreshing = false;
  std::string refresh_error;
  android_session_store session_store;
  vaq::engine::Signal<std::string> login_restore_stage;

  vaq::engine::Task<std::string> sign_in(std::string email, std::string password);
  vaq::engine::Task<std::string> sign_up(std::string email, std::string password);
  void sign_out();
  std::string set_auto_login(bool enabled);
  vaq::engine::Task<std::string> restore_session();
  std::string _persist_session();
  vaq::engine::Task<std::string> _refresh_if_needed();
  void cancel_pending_requests();

  // --- Game routine ---
  vaq::engine::Json game_data = vaq::engine::Json::object();
  std::int64_t game_revision = -1;
  std::string content_version;
  std::string resources_requested;

  vaq::engine::Task<std::string> sync_game();
  vaq::engine::Task<std::string> game_action(std::string action,
                                             vaq::engine::Json args = vaq::engine::Json::object());
  vaq::engine::Task<std::string> _game_request(vaq::engine::Json body);
  std::string _accept_game_data(const vaq::engine::Json& data);
  std::string _new_request_id() const;

  // --- Feature routines (each returns the error text; the reply becomes the feature's cache) ---
  vaq::engine::Task<std::string> profile_action(std::string code = "", std::string action = "view",
                                                std::string kind = "", std::int64_t expected = -1);
  vaq::engine::Task<std::string> profile_upload(std::string kind, std::string bytes, std::int64_t expected);
  vaq::engine::Task<std::string> social_action(std::string action = "overview",
                                               vaq::engine::Json args = vaq::engine::Json::object());
  vaq::engine::Task<std::string> market_action(std::string action = "browse",
                                               vaq::engine::Json args = vaq::engine::Json::object(),
                                               std::int64_t page_index = 0);
  vaq::engine::Task<std::string> echo_action(std::string action = "overview",
                                             vaq::engine::Json args = vaq::engine::Json::object());
  vaq::engine::Task<std::string> auction_action(std::string action = "browse",
                                                vaq::engine::Json args = vaq::engine::Json::object(),
                                                std::int64_t page_index = 0);
  vaq::engine::Task<std::string> dream_action(std::string action, std::string room_id = "",
                                              vaq::engine::Json args = vaq::engine::Json::object());
  vaq::engine::Task<std::string> tarot_action(std::string action = "overview", std::string question = "");
  vaq::engine::Task<std::string> tarot_interpret(std::string reading_id);
  vaq::engine::Task<request_result> leaderboard(std::string kind, std::int64_t page_index = 0);
  vaq::engine::Task<std::string> _auction_filtered_browse(vaq::engine::Json filters, std::int64_t page_index);

  client_updates& updates() { return updates_; }
  const vaq::engine::Clock& clock() const { return clock_; }

 protected:
  void on_enter_tree() override;

 private:
  // The texts of the stale checks, empty while both generations are unchanged.
  std::string stale_text(std::uint64_t session_at_start, std::uint64_t request_at_start) const;
  void adopt_session(const vaq::engine::Json& reply);
  void drop_account_data();
  void erase_saved_sign_in();
  vaq::engine::Task<vaq::engine::Json> load_saved_session();
  bool signed_in_reply_valid(const vaq::engine::Json& reply) const;
  double wall_seconds() const { return static_cast<double>(clock_.unix_seconds()); }

  const vaq::engine::Clock& clock_;
  vaq::engine::HttpClient& http_;
  client_updates& updates_;
  login_diagnostics& diagnostics_;
  bool started_ = false;
  std::uint64_t exchange_serial_ = 0;  // names the exchange in active_http
  friend class exchange_scope;
};

}  // namespace vaq::services
