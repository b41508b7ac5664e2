// The update service: manifest rules, the release check against the real backend (a required
// update cached for the next start blocks routine calls there), replies only a scripted server
// gives, artwork lists, the Android release lookup on a loopback listing, and the updater poll.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/io/files.h"
#include "engine/platform/browser.h"
#include "engine/platform/plugins.h"
#include "services/card_art_cache.h"
#include "services/client_version.h"
#include "services/tests/support/backend_process.h"
#include "services/tests/support/client_rig.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::services {
namespace {

using vaq::engine::Files;
using vaq::engine::Json;
using testing::backend_process;
using testing::client_rig;
using testing::scripted_server;

// The service's own waits return nothing; the rig waits for a value.
vaq::engine::Task<bool> done(vaq::engine::Task<void> task) {
  // The parameter owns the task, so it lives in this coroutine's frame until it has finished. The
  // value true means that the wait ended, not that the check succeeded; tests read the outcome
  // from the service's message and flags.
  co_await std::move(task);
  co_return true;
}

// Builds a manifest that is valid for this build's platform and channel as long as min_build does
// not exceed build. The version text follows from the build: 20 gives "1.20.0", the form the
// expected messages contain. The sequence comes first here, but last in the fixture's release().
Json manifest(std::int64_t sequence, std::int64_t build, std::int64_t min_build) {
  return Json{{"manifest_schema", 1},
              {"release_sequence", sequence},
              {"client_build", build},
              {"min_client_build", min_build},
              {"platform", client_version::PLATFORM},
              {"channel", client_version::CHANNEL},
              {"client_version", "1." + std::to_string(build) + ".0"},
              {"notes", "notes"}};
}

// A valid manifest with one more member nested far deeper than any real one: copying or writing
// it overflowed the stack.
std::string deeply_nested(const Json& valid, std::size_t depth) {
  // Takes off the closing brace, appends the member and puts the brace back, so the text stays
  // well-formed and only its depth is unusual. A depth of 2 adds ,"extra":[[]] to the object. The
  // leading comma needs `valid` to have at least one member.
  std::string text = valid.dump();
  text.pop_back();
  return text + R"(,"extra":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// The file has to be in place before attach(), which reads it. Its minimum build of 30 would set
// `required` if it were accepted, so the false flag, the sequence 0 and the empty manifest
// together show that no part of it was taken over.
TEST(ClientUpdateCache, ACacheFileNestedTooDeeplyIsIgnoredAtStart) {
  client_rig rig;
  ASSERT_EQ(Files::write(rig.folder.file(client_updates::CACHE_FILE), deeply_nested(manifest(3, 30, 30), 100'000)), "");
  rig.updates.attach(rig.http, nullptr, nullptr, rig.folder.path());
  EXPECT_FALSE(rig.updates.required);
  EXPECT_EQ(rig.updates.seen_sequence, 0);
  EXPECT_TRUE(rig.updates.manifest.empty());
}

TEST(ClientUpdateManifest, OnlyAWellFormedManifestForThisBuildsPlatformAndChannelIsValid) {
  EXPECT_TRUE(client_updates::valid_manifest(manifest(1, 18, 18)));
  // Notes are the one member shown here to be optional; a manifest without client_version is
  // refused below.
  Json without_notes = manifest(1, 18, 18);
  without_notes.erase("notes");
  EXPECT_TRUE(client_updates::valid_manifest(without_notes));
  Json real_whole = manifest(1, 18, 18);
  real_whole["client_build"] = 18.0;  // a whole number written as a real
  EXPECT_TRUE(client_updates::valid_manifest(real_whole));

  // Each row spoils one member of an otherwise valid manifest, so a refusal can only come from
  // that member. A minimum of 19 fails because it is above the client build of 18. The schema 1.5
  // fails for its fraction, where 18.0 passed above, and the sequence "3" fails because text is
  // not converted to a number.
  const std::pair<const char*, Json> bad[] = {
      {"min_client_build", 19},          {"manifest_schema", 1.5},   {"manifest_schema", 2},
      {"client_build", 1'000'000'000},   {"release_sequence", -1},   {"release_sequence", "3"},
      {"platform", "android-other"},     {"channel", "beta"},        {"client_version", 3},
      {"notes", Json::array()},
  };
  for (const auto& [key, value] : bad) {
    // A fresh copy for each row keeps the defect of one row out of the next.
    Json m = manifest(1, 18, 18);
    m[key] = value;
    EXPECT_FALSE(client_updates::valid_manifest(m)) << key << " = " << value.dump();
  }
  Json missing = manifest(1, 18, 18);
  missing.erase("client_version");
  EXPECT_FALSE(client_updates::valid_manifest(missing));
  EXPECT_FALSE(client_updates::valid_manifest(Json::array()));
}

// --- Against the real backend ---

class ReleaseCheckOnBackend : public ::testing::Test {
 protected:
  // Starts one backend for all tests of the fixture. If it is not available or does not start, the
  // pointer is null afterwards, and SetUp() turns that into a skip instead of a failure.
  static void SetUpTestSuite() {
    if (!backend_process::available()) return;
    backend = new backend_process(testing::test_settings());
    if (!backend->start()) {
      delete backend;
      backend = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete backend;
    backend = nullptr;
  }
  // The skip returns from SetUp() at once, so the lines below never use a null backend, and the
  // test body is not run either. The null arguments of attach() leave out the artwork cache and
  // the browser, which these checks do without.
  void SetUp() override {
    if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
    rig.connect(backend->url(), backend->publishable_key());
    rig.updates.attach(rig.http, nullptr, nullptr, rig.folder.path());
  }
  // Publishes a release through the backend's command line; release(20, 10, 1) offers version
  // 1.20.0 with a minimum build of 10. A failed assertion leaves only this helper, so the calling
  // test goes on and then fails at its next check_until().
  void release(int build, int min_build, int sequence) {
    ASSERT_EQ(backend->command({"release", "--platform", std::string(client_version::PLATFORM), "--build",
                                std::to_string(build), "--min-build", std::to_string(min_build), "--version",
                                "1." + std::to_string(build) + ".0", "--sequence", std::to_string(sequence)}),
              0);
  }
  // The server notices a new manifest within two seconds: checks until the message is `expected`.
  bool check_until(client_rig& r, const std::string& expected) {
    // Six seconds leave room for three of the server's two-second intervals. The loop checks at
    // least once, and another message is no error before the time is up, since the server may
    // still be giving the earlier manifest. The steady clock keeps changes of the system time out
    // of the limit.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    do {
      r.run(done(r.updates.check(*r.cloud)));
      if (r.updates.message == expected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < give_up);
    return false;
  }

  // Shared by the whole suite, while each test gets its own rig and with it an empty cache folder.
  static inline backend_process* backend = nullptr;
  client_rig rig;
};

// The steps depend on their order: the first check needs a backend without any release, and the
// later ones need the sequence to rise from 1 to 3. Another test that published to the shared
// backend earlier would break the first step.
TEST_F(ReleaseCheckOnBackend, NoReleaseThenANewerOptionalBuildThenARequiredOneThatBlocksTheNextStart) {
  rig.run(done(rig.updates.check(*rig.cloud)));
  EXPECT_EQ(rig.updates.message, "暂未发布客户端更新。");
  EXPECT_FALSE(rig.updates.checking);
  EXPECT_FALSE(Files::exists(rig.updates.cache_path()));

  // The minimum of 10 is below this build and 20 is above it, so the update is offered but not
  // required.
  release(20, 10, 1);
  ASSERT_TRUE(check_until(rig, "发现新版本：1.20.0")) << rig.updates.message;
  EXPECT_FALSE(rig.updates.required);
  EXPECT_EQ(rig.updates.seen_sequence, 1);
  EXPECT_TRUE(Files::exists(rig.updates.cache_path()));

  // This build is 18: a minimum of 19 makes the update required here, and the minimum of 18 in the
  // last release no longer does.
  release(21, 19, 2);
  ASSERT_TRUE(check_until(rig, client_updates::UPDATE_REQUIRED_TEXT)) << rig.updates.message;
  EXPECT_TRUE(rig.updates.required);
  EXPECT_EQ(rig.updates.manifest["client_build"], 21);

  // The next start: the cached manifest alone refuses routine calls before any check.
  client_rig next;
  next.connect(backend->url(), backend->publishable_key());
  // The new rig has a folder of its own, so the cached manifest is copied over, and that before
  // attach() reads it. An empty result from write() means success.
  ASSERT_TRUE(Files::write(next.folder.file(client_updates::CACHE_FILE), Files::read(rig.updates.cache_path()).value)
                  .empty());
  next.updates.attach(next.http, nullptr, nullptr, next.folder.path());
  EXPECT_TRUE(next.updates.required);
  EXPECT_EQ(next.updates.seen_sequence, 2);
  // Signing in still works while an update is required. With a session in place, the refusal of
  // sync_game() comes from the flag and not from a missing sign-in.
  EXPECT_TRUE(next.sign_up_and_in(testing::fresh_email("update")));
  EXPECT_EQ(next.run(next.cloud->sync_game()), client_updates::UPDATE_REQUIRED_TEXT);

  // A manifest that no longer requires it clears the flag.
  release(22, 18, 3);
  ASSERT_TRUE(check_until(next, "发现新版本：1.22.0")) << next.updates.message;
  EXPECT_FALSE(next.updates.required);
  // Any other result will do: the test fixes only that the update no longer stops the call.
  EXPECT_NE(next.run(next.cloud->sync_game()), client_updates::UPDATE_REQUIRED_TEXT);
}

// --- Replies only a scripted server gives ---

class UpdateServiceScripted : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.connect(server.url(), "anon-key");
    art = card_art_cache::service(rig.tree, &rig.http);
    rig.updates.attach(rig.http, art, &browser, rig.folder.path());
    // Release lookups go to the scripted server, while the last member is the web address that the
    // package links made by download() start with.
    rig.updates.listing = {server.url(), "owner", "repo", "https://code.example/owner/repo"};
  }
  std::string download(const std::string& tag) const {
    return "https://code.example/owner/repo/releases/download/" + tag + "/VaqCard-Android.apk";
  }
  // The notes file comes first in the assets, so the lookup has to choose the package by its name
  // and cannot simply take the first asset. Without with_asset, the release has no package to
  // offer.
  Json release_entry(const std::string& tag, bool with_asset = true, bool draft = false, bool pre = false) const {
    Json assets = Json::array({Json{{"name", "notes.txt"}, {"browser_download_url", "https://x/notes.txt"}}});
    if (with_asset) assets.push_back(Json{{"name", "VaqCard-Android.apk"}, {"browser_download_url", download(tag)}});
    return Json{{"tag_name", tag}, {"draft", draft}, {"prerelease", pre}, {"assets", assets}};
  }

  // Declared before the rig and so destroyed after it: the server is still there while the rig is
  // taken down.
  scripted_server server;
  client_rig rig;
  card_art_cache* art = nullptr;
  vaq::engine::RecordingBrowser browser;
};

TEST_F(UpdateServiceScripted, AnOlderSequenceIsIgnoredAndTheCheckSendsOnlyTheKey) {
  server.always(scripted_server::reply(200, manifest(5, 18, 18).dump()));
  rig.run(done(rig.updates.check(*rig.cloud)));
  EXPECT_EQ(rig.updates.message, "当前已是最新版本。");
  // The first request recorded is the one from the check above. A header that was not sent reads
  // as empty text.
  const auto first = server.requests().front();
  EXPECT_EQ(first.target, "/rest/v1/rpc/vaq_client_update");
  EXPECT_EQ(first.header("apikey"), "anon-key");
  EXPECT_EQ(first.header("Authorization"), "");
  EXPECT_EQ(Json::parse(first.body), (Json{{"p_platform", client_version::PLATFORM}, {"p_channel", "stable"}}));

  // Sequence 4 is below the 5 already seen. Its minimum build of 30 would block this client, so
  // the flag that stays false shows that the manifest was dropped before it had any effect.
  server.always(scripted_server::reply(200, manifest(4, 30, 30).dump()));
  rig.run(done(rig.updates.check(*rig.cloud)));
  EXPECT_EQ(rig.updates.message, "暂时无法检查更新，可稍后重试。");
  EXPECT_FALSE(rig.updates.required);
  EXPECT_EQ(rig.updates.seen_sequence, 5);
  // Each of these replies must leave the manifest with sequence 5 in place. The last one carries
  // sequence 6 and would replace it if its nesting were accepted; a depth of 60,000 adds 120,000
  // brackets to the text.
  for (const auto& failing : {scripted_server::reply(500, "{}"), scripted_server::reply(200, "[]"),
                              scripted_server::reply(200, "not json"),
                              // Within the check's reply limit.
                              scripted_server::reply(200, deeply_nested(manifest(6, 30, 30), 60'000))}) {
    server.always(failing);
    rig.run(done(rig.updates.check(*rig.cloud)));
    EXPECT_EQ(rig.updates.message, "暂时无法检查更新，可稍后重试。");
    EXPECT_EQ(rig.updates.manifest["release_sequence"], 5);
  }
}

TEST_F(UpdateServiceScripted, TheNewestListedPackageAboveThisBuildIsOpened) {
  // Build 20 has to win although 19 comes after it. Every higher number has one defect: 21 has no
  // package, 22 is a draft, 23 is a prerelease, 24 has a version of two parts and 25 is for
  // another platform. The bare text "junk" must be passed over without failing the whole lookup.
  const Json listing = Json::array({release_entry("android-1.1.0-b17"), release_entry("android-1.4.0-b20"),
                                    release_entry("android-1.3.0-b19"), release_entry("android-1.5.0-b21", false),
                                    release_entry("android-1.6.0-b22", true, true), "junk",
                                    release_entry("android-1.7.0-b23", true, false, true),
                                    release_entry("android-1.7-b24"), release_entry("ios-1.0.0-b25")});
  server.always(scripted_server::reply(200, listing.dump()));
  rig.run(done(rig.updates.download_latest_apk()));
  ASSERT_EQ(browser.opened().size(), 1u);
  EXPECT_EQ(browser.opened()[0], download("android-1.4.0-b20"));
  EXPECT_EQ(rig.updates.content_message, "已打开新版 APK 下载，请在下载完成后确认安装。");
  EXPECT_FALSE(rig.updates.checking_apk);
  const auto asked = server.requests().front();
  EXPECT_EQ(asked.target, "/repos/owner/repo/releases?per_page=100");
  EXPECT_EQ(asked.header("Accept"), "application/vnd.github+json");
  EXPECT_EQ(asked.header("User-Agent"), "VaqCard");

  // Build 18 equals this build and is therefore not newer.
  server.always(scripted_server::reply(200, Json::array({release_entry("android-1.0.0-b18")}).dump()));
  rig.run(done(rig.updates.download_latest_apk()));
  EXPECT_EQ(rig.updates.content_message, "已经是最新版本了。");
  // An error status and a body that is no list count as a failed lookup; neither may be reported
  // as being up to date.
  for (const auto& failing : {scripted_server::reply(404, "[]"), scripted_server::reply(200, "{}")}) {
    server.always(failing);
    rig.run(done(rig.updates.download_latest_apk()));
    EXPECT_EQ(rig.updates.content_message, "暂时无法检查新版，请检查网络后重试。");
  }
  // Still the one address from the first lookup: none of the later ones opened anything.
  EXPECT_EQ(browser.opened().size(), 1u);
}

TEST_F(UpdateServiceScripted, ABrowserThatCannotOpenTheDownloadIsReported) {
  struct refusing_browser final : vaq::engine::Browser {
    // The returned text is the error, and it alone makes the service report a failure.
    std::string open_url(const std::string&) override { return "no browser"; }
  } refusing;
  // Attaching again replaces the browser that SetUp() passed in.
  rig.updates.attach(rig.http, art, &refusing, rig.folder.path());
  server.always(scripted_server::reply(200, Json::array({release_entry("android-2.0.0-b40")}).dump()));
  rig.run(done(rig.updates.download_latest_apk()));
  EXPECT_EQ(rig.updates.content_message, "无法打开下载，请稍后重试。");
}

TEST_F(UpdateServiceScripted, AnArtworkListReachesTheCacheOnlyForTheVersionStillInUse) {
  const std::string digest(64, 'a');
  const Json files = Json::array(
      {Json{{"url", server.url() + "/storage/v1/object/public/card-art/" + digest + ".png"}, {"sha256", digest}, {"size", 10}}});
  server.always(scripted_server::reply(200, Json{{"content_version", "v1"}, {"release_id", "content-v1"}, {"files", files}}.dump()));
  // The version in use and the request mark are set by hand, as the fetch compares its own version
  // with the one in use. After a good list the mark stays at v1.
  rig.updates.content_version = "v1";
  rig.cloud->resources_requested = "v1";
  rig.run(done(rig.updates.fetch_content_resources(*rig.cloud, "v1")));
  EXPECT_EQ(art->batch.size(), 1u);
  EXPECT_EQ(Json::parse(server.requests().front().body), (Json{{"p_content_version", "v1"}}));
  EXPECT_EQ(rig.cloud->resources_requested, "v1");

  // A newer record arrived meanwhile: the list is dropped; the request mark stays for the newer one.
  art->batch.clear();
  rig.updates.content_version = "v2";
  rig.cloud->resources_requested = "v2";
  rig.run(done(rig.updates.fetch_content_resources(*rig.cloud, "v1")));
  EXPECT_TRUE(art->batch.empty());
  EXPECT_EQ(rig.cloud->resources_requested, "v2");

  // A refused list clears the mark so the next record asks again.
  server.always(scripted_server::reply(200, Json{{"content_version", "v2"}, {"release_id", "content-v1"}, {"files", files}}.dump()));
  rig.run(done(rig.updates.fetch_content_resources(*rig.cloud, "v2")));
  EXPECT_TRUE(rig.cloud->resources_requested.empty());
  EXPECT_EQ(rig.updates.content_message, "卡牌数据清单暂未下载成功，下次同步会自动重试。");
  // The summary is the version line, then the last message, then the progress of the artwork
  // cache.
  EXPECT_EQ(rig.updates.summary(), "内容版本：v2\n卡牌数据清单暂未下载成功，下次同步会自动重试。\n" + art->progress_text());
}

TEST_F(UpdateServiceScripted, TheUpdaterIsAskedEveryQuarterSecondAndOnlyNewStatesAreKept) {
  vaq::engine::TestAppUpdater updater;
  int changes = 0;
  rig.updates.changed.connect([&] { ++changes; });
  updater.state = R"({"phase":"downloading"})";
  // Elapsed time adds up over the calls: 0.1 s is below the quarter second, and with 0.16 s more
  // it reaches 0.26 s and the updater is asked.
  rig.updates.poll_installer(0.1, updater);
  EXPECT_EQ(updater.polls, 0);
  rig.updates.poll_installer(0.16, updater);
  EXPECT_EQ(updater.polls, 1);
  EXPECT_EQ(rig.updates.installer_state["phase"], "downloading");
  // This poll reads the same state again, so `changed` is not emitted a second time.
  rig.updates.poll_installer(0.3, updater);
  EXPECT_EQ(changes, 1);
  // Text that cannot be parsed keeps the last good state and emits nothing.
  updater.state = "not json";
  rig.updates.poll_installer(0.3, updater);
  EXPECT_EQ(rig.updates.installer_state["phase"], "downloading");
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace vaq::services
