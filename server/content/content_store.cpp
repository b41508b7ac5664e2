/*
 * Reads and writes three tables: releases by content version, the pointer to the current release
 * as one row of meta, and client manifests by platform and channel. Writes are upserts, so
 * repeating one replaces the row instead of failing. Nothing here commits; the callers that write
 * do so through their own transaction. Parameters are numbered from 1 and result columns from 0.
 */
#include "server/content/content_store.h"

namespace vaq::server {

// Gives the stored document text unparsed, or nothing when the version was never stored.
std::optional<std::string> ContentStore::release(Connection& c, const std::string& content_version)
{
    auto st = c.prepare("SELECT release FROM content_releases WHERE content_version = ?");
    st.bind(1, content_version);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

// Storing a version again replaces both its document and its publication time.
void ContentStore::put_release(Connection& c, const std::string& content_version, const std::string& document,
                               std::int64_t now)
{
    c.prepare("INSERT INTO content_releases (content_version, release, published_at) VALUES (?, ?, ?) "
              "ON CONFLICT (content_version) DO UPDATE SET release = excluded.release, "
              "published_at = excluded.published_at")
        .bind(1, content_version)
        .bind(2, document)
        .bind(3, now)
        .run();
}

// An empty string means that nothing has been made current yet; ContentService::current() tests
// for exactly that.
std::string ContentStore::current_version(Connection& c)
{
    auto st = c.prepare("SELECT value FROM meta WHERE key = 'current_release'");
    return st.step() ? st.text(0) : std::string();
}

// Doesn't check that the release exists. ContentService::publish stores the document first in the
// same transaction, so the pointer and its release become visible together.
void ContentStore::set_current_version(Connection& c, const std::string& content_version)
{
    c.prepare("INSERT INTO meta (key, value) VALUES ('current_release', ?) "
              "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .bind(1, content_version)
        .run();
}

std::optional<std::string> ContentStore::manifest(Connection& c, const std::string& platform,
                                                  const std::string& channel)
{
    auto st = c.prepare("SELECT manifest FROM client_manifests WHERE platform = ? AND channel = ?");
    st.bind(1, platform).bind(2, channel);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

// The sequence has its own column, so the next one can be worked out without parsing the manifest.
std::optional<std::int64_t> ContentStore::manifest_sequence(Connection& c, const std::string& platform,
                                                            const std::string& channel)
{
    auto st = c.prepare("SELECT release_sequence FROM client_manifests WHERE platform = ? AND channel = ?");
    st.bind(1, platform).bind(2, channel);
    if (!st.step()) return std::nullopt;
    return st.int64(0);
}

// Overwrites whatever sequence is stored, even a higher one. The rule that it may not go down is
// kept by ManifestService::release, which compares before calling this.
void ContentStore::put_manifest(Connection& c, const std::string& platform, const std::string& channel,
                                std::int64_t sequence, const std::string& manifest)
{
    c.prepare("INSERT INTO client_manifests (platform, channel, release_sequence, manifest) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (platform, channel) DO UPDATE SET release_sequence = excluded.release_sequence, "
              "manifest = excluded.manifest")
        .bind(1, platform)
        .bind(2, channel)
        .bind(3, sequence)
        .bind(4, manifest)
        .run();
}

}  // namespace vaq::server
