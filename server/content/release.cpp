/*
 * Checks a content release before its parts are handed on. read_release_dir loads release.json,
 * passes the parsed document to parse_release, then compares each listed file on disk with its
 * declared size and digest. parse_release fills a Release and ties the catalog to the file list: a
 * card's artwork has to name a listed file. The first defect ends the work with its message, so a
 * non-empty return means `out` may be reset or half filled.
 */
#include "server/content/release.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "server/core/crypto.h"
#include "server/rpc/params.h"

namespace vaq::server {
namespace fs = std::filesystem;

bool is_art_name(const std::string& name)
{
    // The first dot has to sit right after 64 characters. A name without a dot gives npos and
    // fails the same test, so the loop and substr(65) below stay within the string.
    std::size_t dot = name.find('.');
    if (dot != 64) return false;
    for (std::size_t i = 0; i < 64; ++i) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    // Since the first dot is the one at 64, the rest is compared whole: "png" passes, "PNG" and
    // "tar.png" do not.
    std::string ext = name.substr(65);
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "webp";
}

static bool version_text_ok(const std::string& v)
{
    if (v.empty() || v.size() > 64) return false;
    for (char c : v)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

// A card's id for a message; "?" when it has none in text, so the message still names the defect.
static std::string card_label(const Json& card)
{
    auto id = card.find("id");
    return id != card.end() && id->is_string() ? id->get<std::string>() : "?";
}

static std::string check_artwork(const Json& cards, const std::set<std::string>& names)
{
    // The prefix is "{card_art}/", 11 characters; what follows it must equal a listed name
    // exactly.
    const std::string prefix = std::string(kArtPlaceholder) + "/";
    for (const Json& card : cards) {
        if (!card.is_object()) return "a catalog card is not an object";
        auto art = card.find("artwork");
        if (art == card.end() || !art->is_string()) return "card " + card_label(card) + " has no artwork";
        const std::string& a = art->get_ref<const std::string&>();
        if (a.rfind(prefix, 0) != 0 || !names.count(a.substr(prefix.size())))
            return "card " + card_label(card) + " names artwork that is not in files: " + a;
    }
    return {};
}

// Structure is checked before content because operator[] on a const Json needs the key to exist;
// each lookup therefore follows a contains() test. The sections are copied into `out` after the
// last check has passed.
std::string parse_release(const Json& doc, Release& out)
{
    if (!doc.is_object()) return "release.json is not an object";
    // A missing key and a non-text value both become "", which version_text_ok then refuses.
    auto text = [&](const char* k) { return doc.contains(k) && doc[k].is_string() ? doc[k].get<std::string>() : ""; };
    out = Release{};
    out.content_version = text("content_version");
    out.release_id = text("release_id");
    if (!version_text_ok(out.content_version)) return "content_version must be 1-64 letters, digits, '.', '-' or '_'";
    // Version "1.4.2" goes with release_id "content-1.4.2" and no other.
    if (out.release_id != "content-" + out.content_version) return "release_id must be \"content-\" + content_version";
    for (const char* k : {"catalog", "economy", "station_config"})
        if (!doc.contains(k) || !doc[k].is_object()) return std::string(k) + " must be an object";
    if (!doc["catalog"].contains("cards") || !doc["catalog"]["cards"].is_array()) return "catalog.cards must be a list";
    if (!doc.contains("foil_patterns") || !doc["foil_patterns"].is_array()) return "foil_patterns must be a list";
    if (!doc.contains("files") || !doc["files"].is_array()) return "files must be a list";
    // Counts raw entries, before duplicates are dropped below.
    if (doc["files"].size() > kMaxArtFiles) return "more than 5000 files";
    std::set<std::string> names;
    for (const Json& f : doc["files"]) {
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("sha256") ||
            !f["sha256"].is_string() || !f.contains("size"))
            return "a files entry lacks name, sha256 or size";
        ReleaseFile rf{f["name"].get<std::string>(), f["sha256"].get<std::string>(), 0};
        // The size is read with the bounds 1 and kMaxArtBytes (8388608); an empty result makes the
        // entry malformed.
        auto size = whole_number(f["size"], 1, kMaxArtBytes);
        // is_art_name comes first: it proves that the name starts with 64 hex digits, which are
        // then compared with sha256.
        if (!is_art_name(rf.name) || rf.name.substr(0, 64) != rf.sha256 || !size)
            return "files entry " + rf.name + " is malformed";
        rf.size = *size;
        // A repeated name is kept once, with the size of its first entry.
        if (names.insert(rf.name).second) out.files.push_back(rf);
    }
    if (auto e = check_artwork(doc["catalog"]["cards"], names); !e.empty()) return e;
    out.catalog = doc["catalog"];
    out.economy = doc["economy"];
    out.station_config = doc["station_config"];
    out.foil_patterns = doc["foil_patterns"];
    out.document = doc;
    return {};
}

std::string read_release_dir(const std::string& dir, Release& out)
{
    std::ifstream in(fs::path(dir) / "release.json", std::ios::binary);
    if (!in) return "cannot read " + dir + "/release.json";
    std::stringstream s;
    s << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    Json doc = Json::parse(s.str(), nullptr, false);
    if (doc.is_discarded()) return "release.json is not valid JSON";
    if (auto e = parse_release(doc, out); !e.empty()) return e;
    for (const ReleaseFile& f : out.files) {
        // f.name has passed is_art_name, so it holds no path separator and stays inside "files".
        fs::path p = fs::path(dir) / "files" / f.name;
        std::ifstream file(p, std::ios::binary);
        if (!file) return "missing file " + p.string();
        std::stringstream b;
        b << file.rdbuf();
        std::string bytes = b.str();
        // The size is compared before hashing, so a truncated file gets its own message and costs
        // no digest.
        if (static_cast<std::int64_t>(bytes.size()) != f.size) return "size mismatch for " + f.name;
        if (crypto::sha256_hex(bytes) != f.sha256) return "digest mismatch for " + f.name;
    }
    return {};
}

}  // namespace vaq::server
