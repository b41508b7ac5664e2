/*
 * Takes the connection settings when the client enters the tree and words the stale checks. A
 * caller passes stale_text the two counters it noted at its start; the empty text means that
 * neither has moved since.
 */
#include "services/supabase_client.h"

#include "engine/io/paths.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "services/request_id.h"

namespace vaq::services {

supabase_client::supabase_client(const vaq::engine::Clock& clock, vaq::engine::HttpClient& http, client_updates& updates,
                                 login_diagnostics& diagnostics, vaq::engine::VaqSessionStore* session_store)
    : vaq::engine::Node("cloud"),
      session_store(session_store, diagnostics, clock),
      clock_(clock),
      http_(http),
      updates_(updates),
      diagnostics_(diagnostics) {}

void supabase_client::on_enter_tree() { start(); }

void supabase_client::start() {
  // Settings handed over before the client enters the tree are kept: the files are not read then.
  if (started_) return;
  start(read_connection_file(vaq::engine::Paths::user_file("supabase_connection.json"),
                             vaq::engine::Paths::resolve("res://config/supabase.json")));
}

void supabase_client::start(connection_settings settings) {
  started_ = true;
  project_url = std::move(settings.project_url);
  public_key = std::move(settings.public_key);
}

std::string supabase_client::stale_text(std::uint64_t session_at_start, std::uint64_t request_at_start) const {
  // Tested first, so when both counters have moved, the abandoned request is reported rather than
  // the account switch.
  if (request_generation != request_at_start) return "已停止等待，请同步确认上次操作结果。";
  if (session_generation != session_at_start) return "账号已切换，请重新操作。";
  return {};
}

std::string supabase_client::_new_request_id() const { return new_request_id(); }

}  // namespace vaq::services
