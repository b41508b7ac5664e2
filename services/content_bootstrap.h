#pragma once
// The start-up content step: fetch the current content without signing in, validate it on a
// throw-away model, have every card picture it names downloaded and verified, keep a local copy,
// and only then install the content into the caller's game model. Nothing partial is adopted.
// Progress goes through the update service's content fields.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/task.h"
#include "engine/io/json.h"
#include "engine/net/http_client.h"
#include "model/game_state.h"

namespace vaq::services {

class card_art_cache;
class client_updates;
class content_store;

// What a throw-away model needs to be built: the model, or the packaged data's error.
struct content_model {
  std::unique_ptr<vaq::model::game_state> model;
  std::string error;
};

// What the step is given by the program that runs it (the shell, a tool, a test).
struct content_host {
  std::string project_url;
  std::string public_key;
  vaq::engine::HttpClient* http = nullptr;
  const vaq::engine::Clock* clock = nullptr;
  card_art_cache* art = nullptr;
  // A model initialised from the packaged data whose trial save path is `save_path` (never written).
  std::function<content_model(const std::string& save_path)> new_model;
  // The model that takes the content, looked up when the step installs it (null: none).
  std::function<vaq::model::game_state*()> current_model;
  // The desktop build's store; null on the Android build, which writes the encrypted copy.
  content_store* store = nullptr;
  // The per-user data folder; empty means the default one.
  std::string data_dir;
  // Told each step's text as it starts (the command-line tool prints them).
  std::function<void(const std::string&)> on_step;
};

class content_bootstrap {
 public:
  static constexpr const char* LOCAL_COPY = "content-current.vqd";
  static constexpr std::int64_t REPLY_BYTES = 8'388'608;
  static constexpr std::int64_t ART_WAIT_MS = 600'000;

  static vaq::engine::Task<bool> run(content_host host, client_updates& updates);
  // The JSON of a 200 reply, or nothing.
  static vaq::engine::Task<std::optional<vaq::engine::Json>> request(vaq::engine::HttpClient& http, std::string url,
                                                                     std::vector<std::string> headers,
                                                                     std::string method = "GET",
                                                                     std::string body = "");
  static bool fail(client_updates& updates, const std::string& message);
  // Why a reply cannot be adopted (checked on `scratch`, a throw-away model), empty when it can.
  static std::string reply_defect(const std::optional<vaq::engine::Json>& reply, vaq::model::game_state& scratch);
  // Writes the encrypted copy {content_version, catalog, economy, station_config}; the error text.
  static std::string write_local_copy(const std::string& data_dir, const vaq::engine::Json& reply);
  // write_local_copy in two halves: the sealed copy written beside the current one, then moved
  // over it; each gives the error text. `durable` false: neither waits for the disk (the
  // caller syncs the copy and its folder later).
  static std::string prepare_local_copy(const std::string& data_dir, const vaq::engine::Json& reply,
                                        bool durable = true);
  static std::string commit_local_copy(const std::string& data_dir, bool durable = true);
  // The build's pass phrase for the encrypted copy.
  static std::string passphrase();

  // The preparing gate's status line: the content message above the art cache's progress line.
  static std::string gate_status(const client_updates& updates, const card_art_cache* art);
  // The gate's retry button is hidden while a step runs.
  static bool gate_retry_visible(const client_updates& updates);
};

}  // namespace vaq::services
