/*
 * Declares the static calls behind published content, working on the caller's Connection so that a
 * release and the pointer to it can be written in one transaction. Documents and manifests pass
 * through as plain text; parsing is left to the callers.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

// SQL of content releases, the current release and client manifests; nothing else.
class ContentStore {
public:
    static std::optional<std::string> release(Connection& c, const std::string& content_version);
    static void put_release(Connection& c, const std::string& content_version, const std::string& document,
                            std::int64_t now);
    // Empty before the first publish, unlike the lookups here that answer with an optional.
    static std::string current_version(Connection& c);
    static void set_current_version(Connection& c, const std::string& content_version);

    static std::optional<std::string> manifest(Connection& c, const std::string& platform, const std::string& channel);
    static std::optional<std::int64_t> manifest_sequence(Connection& c, const std::string& platform,
                                                         const std::string& channel);
    static void put_manifest(Connection& c, const std::string& platform, const std::string& channel,
                             std::int64_t sequence, const std::string& manifest);
};

}  // namespace vaq::server
