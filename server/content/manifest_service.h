#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/core/json.h"
#include "server/store/database.h"

namespace vaq::server {

struct ManifestFields {
    std::string platform;
    std::string channel = "stable";
    std::int64_t client_build = -1;
    std::int64_t min_client_build = -1;
    std::string client_version;
    std::optional<std::string> notes;
    std::optional<std::int64_t> release_sequence;  // next after the stored one when absent
};

// Client release manifests per platform and channel; the release sequence never goes down.
class ManifestService {
public:
    explicit ManifestService(Database& db) : db_(db) {}
    Json manifest(const std::string& platform, const std::string& channel);  // {} when none
    std::optional<std::int64_t> min_build(const std::string& platform);     // channel "stable", cached briefly
    // Stores a new manifest; the message of the first defect, empty on success.
    static std::string release(Database& db, const ManifestFields& fields, Json* stored = nullptr);

private:
    Database& db_;
    std::mutex mutex_;
    struct Cached {
        std::optional<std::int64_t> value;
        std::chrono::steady_clock::time_point at;
    };
    std::map<std::string, Cached> cache_;
};

}  // namespace vaq::server
