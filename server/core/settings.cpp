/*
 * Turns the data folder into a Settings value and back. open_data_dir creates the folder, writes a
 * default settings.json when it cannot read one, and parses it through Settings::from_json, which
 * overlays the keys found on the built-in defaults. Then the caller's store choice is applied, and
 * with an empty store the token secret is read or created. Range and type errors travel as
 * exceptions up to open_data_dir, which turns them into SettingsResult::error.
 */
#include "server/core/settings.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "server/core/crypto.h"

namespace vaq::server {
namespace fs = std::filesystem;

namespace {

// Copies one key into its field. An absent or null key leaves the default standing; a value of an
// unfit type, such as text for a number, throws from get<T>().
template <typename T>
void take(const Json& j, const char* key, T& into)
{
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // A number the field cannot hold stops the start instead of wrapping or overflowing.
        bool fits = true;
        // Tested before is_number_integer, which is true for unsigned values as well; read as
        // int64, a value above 2^63 - 1 would turn negative. For an int field, 3000000000 exceeds
        // 2147483647 and is refused.
        if (it->is_number_unsigned()) {
            fits = it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        } else if (it->is_number_integer()) {
            // This branch sees the signed values. Comparing as unsigned is valid once v >= 0 is
            // known; a negative number needs a signed field and its minimum, so -1 for a size_t is
            // refused.
            std::int64_t v = it->get<std::int64_t>();
            fits = v >= 0 ? static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : std::is_signed_v<T> && v >= static_cast<std::int64_t>(std::numeric_limits<T>::min());
        } else if (it->is_number_float()) {
            double v = it->get<double>();
            // The bound is 2^digits, 2^31 for int. A power of two is exact in a double, whereas
            // the maximum of a 64-bit type would be rounded up, hence the strict comparison.
            double bound = std::ldexp(1.0, std::numeric_limits<T>::digits);
            // Conversion drops the fraction, so an unsigned field accepts -0.5 (it becomes 0) but
            // not -1.0.
            fits = v < bound && (std::is_signed_v<T> ? v >= -bound : v > -1.0);
        }
        if (!fits) throw std::runtime_error(std::string(key) + " is out of range");
    }
    into = it->get<T>();
}

bool read_file(const fs::path& p, std::string& out)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Writes a sibling file and renames it over `p`, so a reader finds either the old text or the
// whole new one. Being in the same folder keeps the rename within one filesystem.
bool write_private_file(const fs::path& p, const std::string& text)
{
    fs::path tmp = p;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the mode change and the rename; the flush
        // brings a write error to light while the old file is still in place.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) return false;
    }
    ::chmod(tmp.c_str(), 0600);
    std::error_code ec;
    // The mode is set before this step, so the new file does not wait for it under its final name.
    fs::rename(tmp, p, ec);
    return !ec;
}

}  // namespace

// Throws when a value is out of range, has the wrong type or the tarot section reports an error.
// Unknown keys are ignored. A new setting needs a line here and one in to_json, or it is lost on
// one of the two ways.
Settings Settings::from_json(const Json& j)
{
    Settings s;
    take(j, "listen", s.listen);
    take(j, "public_url", s.public_url);
    take(j, "publishable_key", s.publishable_key);
    take(j, "threads", s.threads);
    take(j, "access_token_seconds", s.access_token_seconds);
    take(j, "refresh_grace_seconds", s.refresh_grace_seconds);
    take(j, "argon2_opslimit", s.argon2_opslimit);
    take(j, "argon2_memlimit", s.argon2_memlimit);
    take(j, "require_email_confirmation", s.require_email_confirmation);
    take(j, "min_password_length", s.min_password_length);
    take(j, "auth_rate_limit", s.auth_rate_limit);
    take(j, "auth_rate_window_seconds", s.auth_rate_window_seconds);
    take(j, "request_timeout_ms", s.request_timeout_ms);
    take(j, "max_body_bytes", s.max_body_bytes);
    take(j, "rpc_body_bytes", s.rpc_body_bytes);
    take(j, "ws_queue_limit", s.ws_queue_limit);
    take(j, "ws_queue_bytes", s.ws_queue_bytes);
    take(j, "ws_write_timeout_ms", s.ws_write_timeout_ms);
    take(j, "ws_message_bytes", s.ws_message_bytes);
    take(j, "ws_topics_per_socket", s.ws_topics_per_socket);
    take(j, "ws_topic_bytes", s.ws_topic_bytes);
    take(j, "max_connections", s.max_connections);
    take(j, "max_connections_per_address", s.max_connections_per_address);
    take(j, "request_id_keep_seconds", s.request_id_keep_seconds);
    take(j, "sqlite_synchronous", s.sqlite_synchronous);
    take(j, "store", s.store);
    take(j, "files_dir", s.files_dir);
    take(j, "trusted_proxies", s.trusted_proxies);
    // Without a "tarot" key the parser is given a null value and decides on the result itself.
    tarot::TarotSettingsLoad tarot = tarot::parse_tarot_settings(j.contains("tarot") ? j["tarot"] : Json());
    if (!tarot.error.empty()) throw std::runtime_error(tarot.error);
    s.tarot = tarot.settings;
    // Zero or a negative count is raised to 1 rather than refused.
    if (s.threads < 1) s.threads = 1;
    return s;
}

// The keys match those from_json reads, since open_data_dir writes this text as the first
// settings.json. token_secret and data_dir are left out on purpose: the secret has its own storage
// and the folder is known from the call.
Json Settings::to_json() const
{
    return Json{{"listen", listen},
                {"public_url", public_url},
                {"publishable_key", publishable_key},
                {"threads", threads},
                {"access_token_seconds", access_token_seconds},
                {"refresh_grace_seconds", refresh_grace_seconds},
                {"argon2_opslimit", argon2_opslimit},
                {"argon2_memlimit", argon2_memlimit},
                {"require_email_confirmation", require_email_confirmation},
                {"min_password_length", min_password_length},
                {"auth_rate_limit", auth_rate_limit},
                {"auth_rate_window_seconds", auth_rate_window_seconds},
                {"request_timeout_ms", request_timeout_ms},
                {"max_body_bytes", max_body_bytes},
                {"rpc_body_bytes", rpc_body_bytes},
                {"ws_queue_limit", ws_queue_limit},
                {"ws_queue_bytes", ws_queue_bytes},
                {"ws_write_timeout_ms", ws_write_timeout_ms},
                {"ws_message_bytes", ws_message_bytes},
                {"ws_topics_per_socket", ws_topics_per_socket},
                {"ws_topic_bytes", ws_topic_bytes},
                {"max_connections", max_connections},
                {"max_connections_per_address", max_connections_per_address},
                {"request_id_keep_seconds", request_id_keep_seconds},
                {"sqlite_synchronous", sqlite_synchronous},
                {"store", store},
                {"files_dir", files_dir},
                {"trusted_proxies", trusted_proxies},
                {"tarot", tarot.to_json()}};
}

// Compares whole key names. A name that is not listed, even an unknown one, counts as shared.
bool is_process_setting(const std::string& key)
{
    static const char* own[] = {"listen",    "public_url",         "threads",
                                "store",     "files_dir",          "sqlite_synchronous",
                                "trusted_proxies", "max_connections", "max_connections_per_address"};
    for (const char* k : own)
        if (key == k) return true;
    return false;
}

// Failures are reported in `error`, and the settings in the result are then not complete. The
// order matters: the folder must exist before files are written, and the store must be settled
// before the secret is handled.
SettingsResult open_data_dir(const std::string& dir, const std::optional<std::string>& store)
{
    SettingsResult r;
    std::error_code ec;
    // An existing folder is no error here, so later starts take the same path.
    fs::create_directories(dir, ec);
    if (ec) {
        r.error = "cannot create data folder " + dir + ": " + ec.message();
        return r;
    }
    ::chmod(dir.c_str(), 0700);
    fs::path secret_path = fs::path(dir) / "token_secret";
    fs::path settings_path = fs::path(dir) / "settings.json";

    std::string text;
    if (!read_file(settings_path, text)) {
        // The text just written is also the text parsed below, so a first start goes through the
        // same checks as later ones.
        text = Settings{}.to_json().dump(2) + "\n";
        if (!write_private_file(settings_path, text)) {
            r.error = "cannot write " + settings_path.string();
            return r;
        }
    }
    Json j = Json::parse(text, nullptr, false);
    // A discarded parse result is not an object either, so this one test covers both broken JSON
    // and a wrong top-level type.
    if (!j.is_object()) {
        r.error = settings_path.string() + " is not a JSON object";
        return r;
    }
    try {
        r.settings = Settings::from_json(j);
    } catch (const std::exception& e) {
        r.error = settings_path.string() + ": " + e.what();
        return r;
    }
    // Set after from_json, which builds a fresh Settings and would lose it.
    r.settings.data_dir = dir;
    // A given but empty `store` also wins over the file and selects the SQLite store.
    if (store) r.settings.store = *store;
    // A shared store keeps the secret itself, so every process signs with the same one.
    if (!r.settings.store.empty()) return r;
    std::string secret;
    if (!read_file(secret_path, secret)) {
        // 32 random bytes become 64 hex digits; the newline added to the file is stripped again
        // below.
        secret = crypto::hex(crypto::random_bytes(32));
        if (!write_private_file(secret_path, secret + "\n")) {
            r.error = "cannot write " + secret_path.string();
            return r;
        }
    }
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    // Counts characters after trimming, so an empty or shortened file stops the start instead of
    // being used as a key.
    if (secret.size() < 32) {
        r.error = secret_path.string() + " holds no usable secret";
        return r;
    }

    r.settings.token_secret = secret;
    return r;
}

// The first variable that is set and not empty decides: VAQ_DATA_DIR=/srv/vaq gives
// /srv/vaq/server, and XDG_DATA_HOME=/x gives /x/vaqcard/server. Without HOME the path starts at
// the current folder.
std::string default_data_dir()
{
    if (const char* d = std::getenv("VAQ_DATA_DIR"); d && *d) return std::string(d) + "/server";
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vaqcard/server";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/vaqcard/server";
}

}  // namespace vaq::server
