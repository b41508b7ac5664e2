/*
 * Publishes card releases and serves the current one from memory. publish() puts the art files on
 * disk first and then stores the release document and the current version in one transaction.
 * current() polls that version, and when it changes parses the document and has build() render the
 * addresses and print the large texts once for all callers. mutex_ guards the cached release, its
 * version and the time of the last poll.
 */
#include "server/content/content_service.h"

#include <filesystem>
#include <fstream>

#include "server/content/content_store.h"

namespace vaq::server {
namespace fs = std::filesystem;

namespace {
std::optional<Json> stored_release(Connection& c, const std::string& version)
{
    auto text = ContentStore::release(c, version);
    if (!text) return std::nullopt;
    // With exceptions turned off a parse error gives a discarded value, so a broken document looks
    // to callers like a missing one.
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}
}  // namespace

ContentService::ContentService(Database& db, std::string data_dir, std::string public_url)
    : db_(db), data_dir_(std::move(data_dir)), art_prefix_(std::move(public_url) + "/storage/v1/object/public/card-art")
{
}

// The addresses are rendered into the cached texts, so the cache has to go with the old prefix.
// The version must be cleared too: current() returns current_ as it stands when the version is
// unchanged, which would be nothing after the reset. resources() renders with art_prefix_ outside
// the lock, so call this before requests arrive.
void ContentService::set_public_url(const std::string& public_url)
{
    std::lock_guard lock(mutex_);
    art_prefix_ = public_url + "/storage/v1/object/public/card-art";
    current_.reset();
    current_version_.clear();
}

Json ContentService::render_files(const Release& r) const
{
    Json files = Json::array();
    for (const ReleaseFile& f : r.files)
        files.push_back({{"url", art_prefix_ + "/" + f.name}, {"sha256", f.sha256}, {"size", f.size}});
    return files;
}

std::shared_ptr<const CurrentContent> ContentService::build(const Release& r) const
{
    auto c = std::make_shared<CurrentContent>();
    c->release = r;
    c->catalog = r.catalog;
    const std::string placeholder = kArtPlaceholder;
    for (Json& card : c->catalog["cards"]) {
        std::string art = card["artwork"].get<std::string>();
        // Swaps the placeholder at the front for the real prefix. No slash is added, unlike in
        // render_files, so the rest of the string must bring its own, and each artwork must be a
        // string at least as long as the placeholder.
        card["artwork"] = art_prefix_ + art.substr(placeholder.size());
    }
    c->files = render_files(r);
    c->catalog_text = c->catalog.dump();
    c->economy_text = r.economy.dump();
    c->station_text = r.station_config.dump();
    Json boot = {{"content_version", r.content_version}, {"release_id", r.release_id}, {"catalog", c->catalog},
                 {"economy", r.economy},                 {"station_config", r.station_config}, {"files", c->files},
                 // Beyond what the content step reads: the pattern list the server's base_id and mint use.
                 {"foil_patterns", r.foil_patterns}};
    c->bootstrap_text = boot.dump();
    Json res = {{"content_version", r.content_version}, {"release_id", r.release_id}, {"files", c->files}};
    c->resources_text = res.dump();
    return c;
}

std::string ContentService::current_version_in_store()
{
    auto lease = db_.acquire();
    return ContentStore::current_version(*lease);
}

std::shared_ptr<const CurrentContent> ContentService::current()
{
    // Held through the store read and the build, so one thread builds a new release while the
    // others wait and then share it.
    std::lock_guard lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    // A publish from another process is noticed within a second.
    if (now - checked_ < std::chrono::seconds(1) && current_) return current_;
    checked_ = now;
    std::string version = current_version_in_store();
    if (version.empty() || version == current_version_) return current_;
    auto lease = db_.acquire();
    auto doc = stored_release(*lease, version);
    Release r;
    // parse_release answers with an empty text on success. A release that can't be read leaves the
    // previous one in service, and because current_version_ stays as it was, the next poll tries
    // again.
    if (!doc || !parse_release(*doc, r).empty()) return current_;
    current_ = build(r);
    current_version_ = version;
    return current_;
}

std::optional<std::string> ContentService::resources(const std::string& version)
{
    // current() has released the lock by the time it returns. The current version is answered from
    // its printed text; an older one is read and rendered anew each time, with the same three
    // fields as in build().
    auto cur = current();
    if (cur && cur->release.content_version == version) return cur->resources_text;
    auto lease = db_.acquire();
    auto doc = stored_release(*lease, version);
    Release r;
    if (!doc || !parse_release(*doc, r).empty()) return std::nullopt;
    Json res = {{"content_version", r.content_version}, {"release_id", r.release_id}, {"files", render_files(r)}};
    return res.dump();
}

std::string ContentService::art_path(const std::string& raw_name) const
{
    std::string name = raw_name;
    std::size_t dot = name.find('.');
    // Only the part before the first dot is lowercased: AB12.png becomes ab12.png, while AB12.PNG
    // keeps its ending. Without a dot the whole name is lowercased.
    for (std::size_t i = 0; i < name.size() && i < dot; ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    // Only bare content-addressed names: nothing with a "/" or ".." can reach the file system.
    if (!is_art_name(name)) return {};
    fs::path p = fs::path(data_dir_) / "card-art" / name;
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p.string() : std::string();
}

std::string ContentService::publish(Database& db, const std::string& data_dir, const Release& release,
                                    const std::string& source_dir, std::int64_t now)
{
    fs::path art = fs::path(data_dir) / "card-art";
    std::error_code ec;
    fs::create_directories(art, ec);
    if (ec) return "cannot create " + art.string();
    for (const ReleaseFile& f : release.files) {
        fs::path target = art / f.name;
        // A file already there with the expected size is kept, so publishing again after a failure
        // copies only what is left.
        if (fs::exists(target, ec) && static_cast<std::int64_t>(fs::file_size(target, ec)) == f.size) continue;
        fs::path tmp = target;
        tmp += ".tmp";
        // The copy goes to a .tmp name beside the target and is then renamed, so a request never
        // finds a half-written file under the served name.
        fs::copy_file(fs::path(source_dir) / "files" / f.name, tmp, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(tmp, target, ec);
        if (ec) return "cannot store " + f.name + ": " + ec.message();
    }
    // Every file is in place by now. An earlier return leaves the store untouched, so the old
    // release stays current.
    std::string document = release.document.dump();
    run_write(db, [&](WriteTransaction& tx) {
        ContentStore::put_release(tx.conn(), release.content_version, document, now);
        ContentStore::set_current_version(tx.conn(), release.content_version);
        tx.commit();
    });
    return {};
}

}  // namespace vaq::server
