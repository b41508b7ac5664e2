#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "server/content/release.h"
#include "server/http/body_encoding.h"
#include "server/core/clock.h"
#include "server/store/database.h"

namespace vaq::server {

// The current release as served: artwork addresses rendered, the large parts pre-printed.
struct CurrentContent {
    Release release;
    Json catalog;  // with artwork addresses
    Json files;    // [{url, sha256, size}]
    std::string catalog_text, economy_text, station_text;
    // Made once per release, for peers that take gzip.
    DeflateMemo catalog_deflated{9}, economy_deflated{9}, station_deflated{9};
    std::string bootstrap_text, resources_text;
};

class ContentService {
public:
    ContentService(Database& db, std::string data_dir, std::string public_url);

    // Before serving: where artwork addresses point (the client's project address, exactly).
    void set_public_url(const std::string& public_url);
    // The release made current by the last publish; nothing before the first one.
    std::shared_ptr<const CurrentContent> current();
    // The artwork list of any published version; nothing when unknown.
    std::optional<std::string> resources(const std::string& content_version);
    // Path of a stored art file, empty when the name is not one we serve.
    std::string art_path(const std::string& name) const;

    // Copies the files, stores the release and makes it current. Empty on success.
    static std::string publish(Database& db, const std::string& data_dir, const Release& release,
                               const std::string& source_dir, std::int64_t now);

private:
    std::shared_ptr<const CurrentContent> build(const Release& r) const;
    Json render_files(const Release& r) const;
    std::string current_version_in_store();

    Database& db_;
    std::string data_dir_;
    std::string art_prefix_;
    std::mutex mutex_;
    std::shared_ptr<const CurrentContent> current_;
    std::string current_version_;
    std::chrono::steady_clock::time_point checked_{};
};

}  // namespace vaq::server
