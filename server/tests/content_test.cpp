// Content bootstrap, artwork lists, client manifests and the card-art bucket.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "server/content/manifest_service.h"
#include "server/content/release.h"
#include "server/core/crypto.h"
#include "server/tests/support/fixture_release.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// Drives content from three sides: HTTP calls against a running test server, direct calls into the
// release parser and manifest service, and the server binary run as a command. Tests on the
// fixture get a server and a client of their own; the client is made from the server, so the
// server member has to come first. The commands write to the data directory the running server
// reads, and the next HTTP call shows their effect. The release checks need no server: they damage
// a fixture release that was first read without complaint.
class ContentTest : public ::testing::Test {
protected:
    TestServer server;
    HttpClient http = server.client();
};

TEST_F(ContentTest, BootstrapListsEveryArtworkAndEachDownloadsToItsDigest)
{
    auto r = http.rpc("vaq_content_bootstrap", Json::object());
    ASSERT_EQ(r.status, 200) << r.body;
    const Json& j = r.json;
    std::string version = j["content_version"];
    EXPECT_EQ(j["release_id"], "content-" + version);
    EXPECT_TRUE(j["economy"]["workshop"].is_object());
    EXPECT_TRUE(j["station_config"].is_object());
    EXPECT_TRUE(j["foil_patterns"].is_array());

    std::string prefix = server.base_url() + "/storage/v1/object/public/card-art/";
    std::set<std::string> listed;
    for (const Json& f : j["files"]) {
        std::string url = f["url"];
        ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
        listed.insert(url);
        auto art = http.get(url);
        ASSERT_EQ(art.status, 200) << url;
        EXPECT_EQ(crypto::sha256_hex(art.body), f["sha256"]);
        // The name is content-addressed: the 64 hex characters after the prefix are the SHA-256 of
        // the bytes, so changed artwork needs a new URL.
        EXPECT_EQ(url.substr(prefix.size(), 64), f["sha256"]);
        EXPECT_EQ(static_cast<std::int64_t>(art.body.size()), f["size"].get<std::int64_t>());
        EXPECT_EQ(art.headers["content-type"], "image/png");
    }
    // Without a foil card in the fixture the loop would pass with no variant's artwork checked, so
    // one must turn up.
    bool saw_variant = false;
    for (const Json& card : j["catalog"]["cards"]) {
        EXPECT_TRUE(listed.count(card["artwork"].get<std::string>())) << card.dump();
        saw_variant = saw_variant || card.value("foil", false);
    }
    EXPECT_TRUE(saw_variant);

    auto res = http.rpc("vaq_content_resources", {{"p_content_version", version}});
    ASSERT_EQ(res.status, 200);
    EXPECT_EQ(res.json["files"], j["files"]);
    EXPECT_EQ(res.json["release_id"], "content-" + version);
    EXPECT_EQ(http.rpc("vaq_content_resources", {{"p_content_version", "nope"}}).json.value("code", ""), "P0001");
}

TEST_F(ContentTest, CardArtServesOnlyStoredContentAddressedNames)
{
    auto boot = http.rpc("vaq_content_bootstrap", Json::object());
    std::string url = boot.json["files"][0]["url"];
    std::string name = url.substr(url.rfind('/') + 1);
    std::string upper = name;
    // Only the 64 digest characters change and the extension stays lower case; toupper leaves the
    // digits alone, so just a to f differ.
    for (std::size_t i = 0; i < 64; ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    EXPECT_EQ(http.get("/storage/v1/object/public/card-art/" + upper).status, 200);

    // A file outside the bucket, to prove traversal cannot reach it.
    std::ofstream(server.data_dir() + "/data/secret.png") << "x";
    // Traversal appears both plain and percent-encoded, since the two spellings can take different
    // ways through URL parsing. The rest are an empty name, a well-formed name that is not stored
    // and one too short to be a digest.
    const char* bad[] = {
        "/storage/v1/object/public/card-art/../secret.png",
        "/storage/v1/object/public/card-art/..%2Fsecret.png",
        "/storage/v1/object/public/card-art/%2e%2e/token_secret",
        "/storage/v1/object/public/card-art/",
        "/storage/v1/object/public/card-art/0000000000000000000000000000000000000000000000000000000000000000.png",
        "/storage/v1/object/public/card-art/x.png",
    };
    for (const char* path : bad) EXPECT_EQ(http.get(path).status, 404) << path;
    std::string other_ext = name.substr(0, 64) + ".gif";
    EXPECT_EQ(http.get("/storage/v1/object/public/card-art/" + other_ext).status, 404);
}

TEST_F(ContentTest, ClientUpdateAnswersTheManifestOrNothing)
{
    auto none = http.rpc("vaq_client_update", {{"p_platform", "android"}, {"p_channel", "stable"}});
    ASSERT_EQ(none.status, 200);
    EXPECT_EQ(none.json, Json::object());

    ManifestFields f;
    f.platform = "android";
    f.client_build = 18;
    f.min_client_build = 18;
    f.client_version = "1.0.0";
    f.notes = "首个版本";
    ASSERT_EQ(ManifestService::release(server.app().db(), f), "");
    // No sequence was given, so the service numbers the release itself: 0 for the first, then 1
    // for build 19 below.
    auto m = http.rpc("vaq_client_update", {{"p_platform", "android"}, {"p_channel", "stable"}}).json;
    EXPECT_EQ(m["manifest_schema"], 1);
    EXPECT_EQ(m["release_sequence"], 0);
    EXPECT_EQ(m["client_build"], 18);
    EXPECT_EQ(m["min_client_build"], 18);
    EXPECT_EQ(m["platform"], "android");
    EXPECT_EQ(m["channel"], "stable");
    EXPECT_EQ(m["notes"], "首个版本");

    f.client_build = 19;
    ASSERT_EQ(ManifestService::release(server.app().db(), f), "");
    EXPECT_EQ(http.rpc("vaq_client_update", {{"p_platform", "android"}}).json["release_sequence"], 1);
    // The stored sequence is 1 by now, so an explicit 0 would step back. The reset afterwards
    // matters: with the 0 still set, the next refusal would not show that the minimum build, 20
    // against build 19, is the cause.
    f.release_sequence = 0;
    EXPECT_NE(ManifestService::release(server.app().db(), f), "");  // never goes down
    f.release_sequence.reset();
    f.min_client_build = 20;
    EXPECT_NE(ManifestService::release(server.app().db(), f), "");  // above the build

    // The command line does the same.
    std::string cmd = std::string(VAQ_SERVER_BINARY) + " release --platform linux-x64 --build 21 --min-build 18" +
                      " --version 1.3.0 --notes 'x y' --data " + server.data_dir() + "/data >/dev/null";
    // The command is a separate process; the HTTP call after it shows that the running server
    // needs no restart to see the manifest.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto desktop = http.rpc("vaq_client_update", {{"p_platform", "linux-x64"}, {"p_channel", "stable"}}).json;
    EXPECT_EQ(desktop["client_build"], 21);
    EXPECT_EQ(desktop["min_client_build"], 18);
    EXPECT_EQ(desktop["notes"], "x y");
    std::string bad = std::string(VAQ_SERVER_BINARY) + " release --platform linux-x64 --build 5 --min-build 6" +
                      " --version 1 --data " + server.data_dir() + "/data 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
}

TEST(ReleaseCheck, DefectiveReleasesAreRefused)
{
    std::string dir = write_fixture_release(make_temp_dir("vaq-release-"));
    Release ok;
    ASSERT_EQ(read_release_dir(dir, ok), "");
    Json doc = ok.document;

    // An empty message from parse_release means accepted, so any text counts as a refusal.
    auto refused = [](Json d) {
        Release r;
        return !parse_release(d, r).empty();
    };
    // Copying doc again before each change undoes the last defect; otherwise a later refusal could
    // come from an earlier one.
    Json d = doc;
    d["release_id"] = "content-other";
    EXPECT_TRUE(refused(d));
    d = doc;
    // The name is well formed, 64 hex characters and an extension, but no entry in files carries
    // it: the reference fails, not its form.
    d["catalog"]["cards"][0]["artwork"] = "{card_art}/" + std::string(64, 'a') + ".png";
    EXPECT_TRUE(refused(d));
    d = doc;
    d["files"][0]["name"] = "../../etc/passwd";
    EXPECT_TRUE(refused(d));
    d = doc;
    // One byte over 8 MiB, 8388609. Only the document is parsed here, so the declared number
    // itself must be refused.
    d["files"][0]["size"] = 8 * 1024 * 1024 + 1;
    EXPECT_TRUE(refused(d));
    d = doc;
    d.erase("foil_patterns");
    EXPECT_TRUE(refused(d));

    // A card whose id is not text still gets the check's own message, never the JSON library's.
    for (const Json& id : {Json(5), Json(nullptr), Json::array(), Json::object()}) {
        d = doc;
        d["catalog"]["cards"][0]["id"] = id;
        // With the artwork gone the message has to name the card, and a question mark stands in
        // for an id that is not text.
        d["catalog"]["cards"][0].erase("artwork");
        Release r;
        EXPECT_EQ(parse_release(d, r), "card ? has no artwork") << id.dump();
        d["catalog"]["cards"][0]["artwork"] = "{card_art}/missing.png";
        EXPECT_EQ(parse_release(d, r), "card ? names artwork that is not in files: {card_art}/missing.png") << id.dump();
    }

    // A file whose bytes don't match its digest fails the directory check.
    std::ofstream(dir + "/files/" + ok.files[0].name, std::ios::binary | std::ios::trunc) << "tampered";
    Release r;
    EXPECT_NE(read_release_dir(dir, r), "");
    std::filesystem::remove_all(dir);
}

// Publishes from another process while the server runs: the new version becomes current without a
// restart and its files download.
TEST(ContentPublish, TheCommandMakesANewReleaseCurrent)
{
    TestServer server;
    HttpClient http = server.client();
    std::string before = http.rpc("vaq_content_bootstrap", Json::object()).json["content_version"];
    std::string dir = write_fixture_release(server.data_dir() + "/second", "v2");
    std::string cmd = std::string(VAQ_SERVER_BINARY) + " publish " + dir + " --data " + server.data_dir() + "/data >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a running server looks again after a second
    auto after = http.rpc("vaq_content_bootstrap", Json::object()).json;
    EXPECT_NE(after["content_version"], before);
    for (const Json& f : after["files"]) EXPECT_EQ(http.get(f["url"].get<std::string>()).status, 200);
    // The older version's list stays available for clients that still hold it.
    EXPECT_EQ(http.rpc("vaq_content_resources", {{"p_content_version", before}}).status, 200);
}

}  // namespace
}  // namespace vaq::server::testing
