/*
 * Stores one update manifest per platform and channel and answers what clients ask about it.
 * release() checks the fields, picks the sequence and writes the manifest in one transaction.
 * min_build() reads the stable manifest through a short-lived cache guarded by mutex_, so a new
 * minimum can take up to about two seconds to show.
 */
#include "server/content/manifest_service.h"

#include "server/content/content_store.h"

namespace vaq::server {

namespace {
constexpr std::int64_t kMaxWhole = 999999999;

// The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
bool label_ok(const std::string& s)
{
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}
}  // namespace

Json ManifestService::manifest(const std::string& platform, const std::string& channel)
{
    auto lease = db_.acquire();
    auto text = ContentStore::manifest(*lease, platform, channel);
    if (!text) return Json::object();
    Json j = Json::parse(*text, nullptr, false);
    // Missing, broken and non-object manifests all come back as an empty object, so callers can
    // look up fields without checking first.
    return j.is_object() ? j : Json::object();
}

std::optional<std::int64_t> ManifestService::min_build(const std::string& platform)
{
    auto now = std::chrono::steady_clock::now();
    {
        // The lock is dropped before the store is read, so a slow read doesn't hold up other
        // platforms. Two threads may then read the same manifest, and the later one simply
        // overwrites the entry.
        std::lock_guard lock(mutex_);
        auto it = cache_.find(platform);
        if (it != cache_.end() && now - it->second.at < std::chrono::seconds(2)) return it->second.value;
    }
    Json m = manifest(platform, "stable");
    std::optional<std::int64_t> value;
    // A minimum that is missing or not an integer gives no value, and that answer is cached too.
    if (m.contains("min_client_build") && m["min_client_build"].is_number_integer())
        value = m["min_client_build"].get<std::int64_t>();
    std::lock_guard lock(mutex_);
    // Keeps the map bounded whatever platform names are asked for: it grows to 65 entries at most
    // and is emptied before the next insert.
    if (cache_.size() > 64) cache_.clear();
    cache_[platform] = {value, now};
    return value;
}

std::string ManifestService::release(Database& db, const ManifestFields& f, Json* stored)
{
    if (!label_ok(f.platform)) return "--platform must be 1-32 letters, digits, '-', '_' or '.'";
    if (!label_ok(f.channel)) return "--channel must be 1-32 letters, digits, '-', '_' or '.'";
    if (f.client_build < 0 || f.client_build > kMaxWhole) return "--build must be 0..999999999";
    if (f.min_client_build < 0 || f.min_client_build > f.client_build) return "--min-build must be 0..build";
    if (f.client_version.empty()) return "--version is required";
    // The return type is spelled out because the lambda returns literals, strings and {}, from
    // which no single type can be deduced.
    return run_write(db, [&](WriteTransaction& tx) -> std::string {
    std::int64_t previous = ContentStore::manifest_sequence(tx.conn(), f.platform, f.channel).value_or(-1);
    // With nothing stored previous is -1, so the first sequence is 0. With 7 stored the default is
    // 8, an explicit 7 replaces the manifest under the same number, and 6 is refused.
    std::int64_t sequence = f.release_sequence.value_or(previous + 1);
    if (sequence < previous) return "--sequence may not go below " + std::to_string(previous);
    // Also catches an explicit -1 when nothing is stored, and a default that steps past the
    // maximum.
    if (sequence < 0 || sequence > kMaxWhole) return "--sequence must be 0..999999999";
    Json m = {{"manifest_schema", 1},
              {"release_sequence", sequence},
              {"client_build", f.client_build},
              {"min_client_build", f.min_client_build},
              {"platform", f.platform},
              {"channel", f.channel},
              {"client_version", f.client_version}};
    if (f.notes) m["notes"] = *f.notes;
    ContentStore::put_manifest(tx.conn(), f.platform, f.channel, sequence, m.dump());
    tx.commit();
    // Filled only after the commit, so a refused release leaves the caller's object alone; null
    // means the caller doesn't want it.
    if (stored) *stored = m;
    return {};
    });
}

}  // namespace vaq::server
