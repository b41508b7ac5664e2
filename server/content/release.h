#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/core/json.h"

namespace vaq::server {

struct ReleaseFile {
    std::string name;  // <sha256>.<ext>
    std::string sha256;
    std::int64_t size = 0;
};

// A content release as written by the content tool's publish step.
struct Release {
    std::string content_version;
    std::string release_id;
    Json catalog;
    Json economy;
    Json station_config;
    Json foil_patterns;
    std::vector<ReleaseFile> files;
    Json document;  // release.json as read
};

inline constexpr const char* kArtPlaceholder = "{card_art}";
inline constexpr std::int64_t kMaxArtBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxArtFiles = 5000;

// Checks a release document; the message of the first defect, empty when sound.
std::string parse_release(const Json& document, Release& out);
// Reads <dir>/release.json and checks every file of <dir>/files against its size and digest.
std::string read_release_dir(const std::string& dir, Release& out);
// "<64 lower-case hex>.<png|jpg|jpeg|webp>"
bool is_art_name(const std::string& name);

}  // namespace vaq::server
