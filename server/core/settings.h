#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/json.h"
#include "server/tarot/tarot_settings.h"

namespace vaq::server {

// The fixed, non-secret publishable key of the local service; config/supabase.json carries the same.
inline constexpr const char* kDefaultPublishableKey =
    "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJ2YXEtbG9jYWwiLCJyb2xlIjoiYW5vbiIsInJlZiI6ImxvY2FsIn0."
    "dmFxLWxvY2FsLXB1Ymxpc2hhYmxlLWtleQ";

// Everything an operator may change lives in <data>/settings.json; absent keys take these values.
struct Settings {
    std::string listen = "127.0.0.1:54321";
    std::string public_url = "http://127.0.0.1:54321";
    std::string publishable_key = kDefaultPublishableKey;
    int threads = 8;
    std::int64_t access_token_seconds = 3600;
    std::int64_t refresh_grace_seconds = 30;
    std::uint64_t argon2_opslimit = 2;
    std::uint64_t argon2_memlimit = 64ull * 1024 * 1024;
    bool require_email_confirmation = false;
    int min_password_length = 6;
    int auth_rate_limit = 30;
    int auth_rate_window_seconds = 300;
    int request_timeout_ms = 30000;
    std::size_t max_body_bytes = 4 * 1024 * 1024;
    std::size_t rpc_body_bytes = 1024 * 1024;
    std::size_t ws_queue_limit = 256;
    std::size_t ws_queue_bytes = 1024 * 1024;
    int ws_write_timeout_ms = 10000;
    std::size_t ws_message_bytes = 64 * 1024;
    std::size_t ws_topics_per_socket = 16;
    std::size_t ws_topic_bytes = 256;
    // Lowered at start to what the descriptor limit leaves room for.
    std::size_t max_connections = 4096;
    // Connections from one peer address; trusted_proxies count only towards the total.
    std::size_t max_connections_per_address = 256;
    std::int64_t request_id_keep_seconds = 48 * 3600;
    std::string sqlite_synchronous = "NORMAL";
    // Empty: the SQLite file of the data folder. postgresql://user@host:port/db: a database that
    // several processes share; the token secret and the shared settings then live in it too.
    std::string store;
    // The folder that holds card-art/ (empty: the data folder); processes sharing one store
    // share it as well.
    std::string files_dir;
    // Peers whose X-Forwarded-For names the client (a load balancer in front of the service).
    std::vector<std::string> trusted_proxies;
    // The "tarot" section: who writes interpretations, and how the queue runs.
    tarot::TarotSettings tarot;

    // Not in the file: the signing secret is kept apart (mode 0600).
    std::string token_secret;
    std::string data_dir;

    static Settings from_json(const Json& j);
    Json to_json() const;
    // The folder card-art/ lives in.
    std::string files_root() const { return files_dir.empty() ? data_dir : files_dir; }
};

// Keys each process keeps for itself; every other key is shared through a shared store.
bool is_process_setting(const std::string& key);

struct SettingsResult {
    Settings settings;
    std::string error;  // empty on success
};

// Creates the data folder (and its settings file, and with the SQLite store its secret) on first
// start, then reads them. `store` (from the command line) wins over the file's key.
SettingsResult open_data_dir(const std::string& dir, const std::optional<std::string>& store = std::nullopt);

// The default data folder: $VAQ_DATA_DIR or $XDG_DATA_HOME/vaqcard (~/.local/share/vaqcard), + "/server".
std::string default_data_dir();

}  // namespace vaq::server
