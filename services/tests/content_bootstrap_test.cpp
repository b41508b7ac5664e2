// The start-up content step: against the real backend service with a release of real pictures
// (download, verification, the disk cache on a second start, the local copies), and against a
// scripted loopback server for the replies the backend would never send. Every failure must
// leave the model, the start-up flag and the local copy as they were.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "engine/io/encrypted_file.h"
#include "engine/io/files.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "services/tests/support/content_rig.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::services {
namespace {

using vaq::engine::Files;
using vaq::engine::Json;
using testing::art_release;
using testing::backend_process;
using testing::content_rig;
using testing::scripted_server;

// The message of a completed step, also passed to on_step as its last text.
constexpr const char* READY = "卡牌数据已是最新。";

// One backend for the suite, with the picture release published before it starts.
class ContentStepOnBackend : public ::testing::Test {
 protected:
  // The release is written into the backend's data folder and published before the server starts.
  // If publishing or starting fails, the backend pointer goes back to null and every test is
  // skipped; the release object stays until the suite ends.
  static void SetUpTestSuite() {
    if (!backend_process::available()) return;
    backend = new backend_process(testing::test_settings());
    release = new art_release(testing::write_art_release(backend->data_dir() + "/art-release"));
    if (backend->command({"publish", release->dir}) != 0 || !backend->start()) {
      delete backend;
      backend = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete backend;
    delete release;
    backend = nullptr;
    release = nullptr;
  }
  void SetUp() override {
    if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
  }
  // Runs the step against the suite's backend. With `desktop` false it takes the Android path,
  // which keeps its local copy in another place and form.
  bool run_step(bool desktop = true) {
    return rig.run_step(backend->url(), backend->publishable_key(), desktop);
  }

  // The backend and the release are shared and the tests only read from them; what a test changes
  // lies in its own rig.
  static inline backend_process* backend = nullptr;
  static inline art_release* release = nullptr;
  content_rig rig;
};

TEST_F(ContentStepOnBackend, EveryPictureIsDownloadedVerifiedAndCachedBeforeTheContentIsInstalled) {
  std::vector<std::string> steps;
  auto host = rig.host(backend->url(), backend->publishable_key());
  // Set before the host is handed to run(), so the very first message is recorded too.
  host.on_step = [&](const std::string& text) { steps.push_back(text); };
  // Comparing with an optional that holds true also fails when the rig returns no value at all.
  ASSERT_EQ(rig.run(content_bootstrap::run(host, rig.updates)), std::optional<bool>(true))
      << rig.updates.content_message;

  EXPECT_TRUE(rig.updates.startup_ready);
  EXPECT_FALSE(rig.updates.syncing_content);
  EXPECT_EQ(rig.updates.content_message, READY);
  EXPECT_EQ(rig.updates.content_version, release->content_version);
  EXPECT_EQ(steps.front(), "正在检查卡牌数据…");
  EXPECT_EQ(steps.back(), READY);

  // Pairs each picture's address on this backend with the bytes the release was written from, so
  // the cache is compared with the source and not with itself.
  const auto pictures = testing::release_pictures(*release, backend->url());
  ASSERT_EQ(rig.art->batch.size(), pictures.size());
  for (const auto& [url, bytes] : pictures) {
    EXPECT_TRUE(rig.art->completed.contains(url)) << url;
    EXPECT_EQ(Files::read(rig.art->disk_path(rig.art->content_hash(url))).value, bytes);
  }
  // One download for each picture: none was fetched twice and none needed a second try.
  EXPECT_EQ(rig.art->downloads_started, static_cast<std::int64_t>(pictures.size()));
  const std::string n = std::to_string(pictures.size());
  EXPECT_TRUE(rig.art->progress_text().starts_with("卡牌数据 " + n + " / " + n + " · ")) << rig.art->progress_text();

  // The five content fields came from the release, every card naming one of its pictures.
  ASSERT_FALSE(rig.game->cards.empty());
  // A card without artwork yields an empty address, which is not among the completed ones, so such
  // a card fails here as well.
  for (const auto& entry : rig.game->cards)
    EXPECT_TRUE(rig.art->completed.contains(entry.card.value("artwork", ""))) << entry.id;
  EXPECT_TRUE(Files::exists(rig.store.path()));
  EXPECT_FALSE(Files::exists(rig.folder.file("content-validation-unused.json")));
}

TEST_F(ContentStepOnBackend, ASecondStartTakesThePicturesFromDiskAndADamagedOneIsFetchedAgain) {
  ASSERT_TRUE(run_step()) << rig.updates.content_message;
  const auto pictures = testing::release_pictures(*release, backend->url());
  const std::int64_t first_downloads = rig.art->downloads_started;

  // As after a restart: nothing in memory; one file on disk damaged.
  rig.art->textures.clear();
  // Both the textures and the completed marks are cleared, since either could make the cache treat
  // a picture as present without looking at the disk.
  rig.art->completed.clear();
  const std::string damaged = rig.art->disk_path(rig.art->content_hash(pictures.front().first));
  Files::write(damaged, "bit rot");
  ASSERT_TRUE(run_step()) << rig.updates.content_message;
  // The damaged file no longer matches the digest in the list, so that one picture is fetched
  // again and the intact ones are not. With 5 pictures, the count would go from 5 to 6.
  EXPECT_EQ(rig.art->downloads_started, first_downloads + 1);
  EXPECT_EQ(Files::read(damaged).value, pictures.front().second);

  // All on disk and verified: no picture crosses the network.
  rig.art->textures.clear();
  rig.art->completed.clear();
  ASSERT_TRUE(run_step()) << rig.updates.content_message;
  // The same total as after the second run, so the third one added no download.
  EXPECT_EQ(rig.art->downloads_started, first_downloads + 1);
}

TEST_F(ContentStepOnBackend, TheAndroidBuildKeepsAnEncryptedCopyOfTheContentOnly) {
  ASSERT_TRUE(run_step(/*desktop=*/false)) << rig.updates.content_message;
  const std::string copy = rig.folder.file(content_bootstrap::LOCAL_COPY);
  // The copy is written under this temporary name first; after a success, nothing may remain
  // there.
  EXPECT_FALSE(Files::exists(rig.folder.file("content-current.part")));
  // The desktop store is not used on this path.
  EXPECT_FALSE(Files::exists(rig.store.path()));
  const auto sealed = Files::read(copy);
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(sealed.value.find("catalog"), std::string::npos);  // not readable as it lies
  // The same file opens with the step's passphrase, so the missing word above is due to encryption
  // and not to missing content.
  const auto plain = vaq::engine::EncryptedFile::read(copy, content_bootstrap::passphrase());
  ASSERT_TRUE(plain.ok()) << plain.error;
  const Json saved = Json::parse(plain.value);
  // The version and the three content parts are kept. The picture list and the release id of the
  // reply are not.
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved["content_version"], release->content_version);
  for (const char* key : {"catalog", "economy", "station_config"}) EXPECT_TRUE(saved[key].is_object()) << key;
  // Copies already on a device open only with the passphrase they were written with, so a change
  // to it would make them unreadable.
  EXPECT_EQ(content_bootstrap::passphrase().size(), 35u);
}

TEST_F(ContentStepOnBackend, ASecondStartWhileOneRunsReturnsFalseAndChangesNothing) {
  // The first run is started as a task and not waited for, so the second call meets it halfway.
  auto first = rig.tree.tasks().spawn(content_bootstrap::run(rig.host(backend->url(), backend->publishable_key()),
                                                            rig.updates));
  // The flag may be set as soon as the task is spawned or only after some steps of the tree;
  // either will do.
  ASSERT_TRUE(rig.updates.syncing_content || rig.step_until([&] { return rig.updates.syncing_content; }));
  const std::string message = rig.updates.content_message;
  EXPECT_FALSE(content_bootstrap::gate_retry_visible(rig.updates));
  // False here means that this call did nothing, not that the step failed, which is why the
  // message has to stay the first run's.
  EXPECT_EQ(rig.run(content_bootstrap::run(rig.host(backend->url(), backend->publishable_key()), rig.updates)),
            std::optional<bool>(false));
  EXPECT_TRUE(rig.updates.syncing_content);
  EXPECT_EQ(rig.updates.content_message, message);
  // Waits for the first run, which shows that the second call did not disturb it and that no task
  // is left running when the test ends.
  ASSERT_TRUE(rig.step_until([&] { return rig.updates.startup_ready; }));
}

// --- Replies the backend never sends ---

class ContentStepRefusals : public ::testing::Test {
 protected:
  void SetUp() override {
    release = testing::write_art_release(files.path() + "/release");
    reply = testing::bootstrap_reply(release, server.url());
    for (auto& [url, bytes] : testing::release_pictures(release, server.url())) pictures[url] = bytes;
    // Answers the content call from `bootstrap` and any other target from `pictures`, with 404 for
    // an address not listed there. Tests change both while the server runs, so the handler takes
    // the lock for each request.
    server.on_request([this](const scripted_server::received& r) {
      std::lock_guard lock(mutex);
      if (r.target == "/rest/v1/rpc/vaq_content_bootstrap") return bootstrap;
      // Comes after the content reply has been returned, so the hold begins with the first picture
      // and the step still receives its list.
      if (hold_pictures) server.hold_replies();
      const auto found = pictures.find(server.url() + r.target);
      return found == pictures.end() ? scripted_server::reply(404) : scripted_server::reply(200, found->second);
    });
    // No waiting before the second and third tries, so a picture that keeps failing does not slow
    // the tests down.
    rig.art->timings.second_try_after = 0;
    rig.art->timings.third_try_after = 0;
    catalog_before = rig.game->catalog;
  }
  void serve(const Json& body, int status = 200) {
    // The handler reads `bootstrap` under the same mutex.
    std::lock_guard lock(mutex);
    bootstrap = scripted_server::reply(status, body.dump());
  }
  // Runs the step and checks that nothing was adopted; returns its message.
  std::string refused(const Json& body, int status = 200) {
    serve(body, status);
    EXPECT_EQ(rig.run(content_bootstrap::run(rig.host(server.url(), "anon-key"), rig.updates)),
              std::optional<bool>(false));
    EXPECT_FALSE(rig.updates.startup_ready);
    EXPECT_FALSE(rig.updates.syncing_content);
    EXPECT_EQ(rig.game->catalog, catalog_before);
    // Demands that no store file exists at all, so this helper fits only a rig without an earlier
    // successful desktop run. Tests that install a first version call run() themselves and compare
    // the files instead.
    EXPECT_FALSE(Files::exists(rig.store.path()));
    // Nor is a half of the copy left behind.
    EXPECT_FALSE(Files::exists(rig.store.path() + ".tmp"));
    EXPECT_FALSE(Files::exists(rig.folder.file("content-current.part")));
    return rig.updates.content_message;
  }
  // Counts by path, so the content call is left out.
  std::size_t picture_requests() const {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.target.starts_with("/storage/") ? 1 : 0;
    return n;
  }

  testing::temp_folder files;
  scripted_server server;
  content_rig rig;
  art_release release;
  Json reply;
  Json catalog_before;
  // Guards `bootstrap` and `pictures`, which the tests write and the request handler reads.
  std::mutex mutex;
  scripted_server::reply bootstrap;
  std::map<std::string, std::string> pictures;
  // Picture replies (and every reply after one) wait until the server releases them.
  std::atomic<bool> hold_pictures{false};
};

TEST_F(ContentStepRefusals, TheScriptedReplyItselfPassesAndSendsOnlyTheKey) {
  serve(reply);
  ASSERT_TRUE(rig.run_step(server.url(), "anon-key")) << rig.updates.content_message;
  const auto first = server.requests().front();
  EXPECT_EQ(first.method, "POST");
  // The call takes no parameters, and headers that were not sent read as empty text: the step runs
  // before anyone has signed in.
  EXPECT_EQ(first.body, "{}");
  EXPECT_EQ(first.header("apikey"), "anon-key");
  EXPECT_EQ(first.header("Authorization"), "");
  EXPECT_EQ(first.header("X-Vaq-Build"), "");
  EXPECT_NE(rig.game->catalog, catalog_before);
  // The desktop store keeps the whole reply, as it came, after the model checked it.
  EXPECT_EQ(vaq::engine::read_json_file(rig.store.path()), std::optional<Json>(reply));
}

TEST_F(ContentStepRefusals, MalformedRepliesFailWithTheirOwnMessage) {
  const std::string no_content = "无法检查卡牌数据，请检查网络后重新检查。";
  const std::string incomplete = "卡牌数据不完整，请重新检查。";
  // Each row changes one thing in a good reply. A reply without a usable version or file list gets
  // the general message, and missing content parts get the one for incomplete data. The oversized
  // entry, 8,388,609, is one more than 8 × 1,048,576, and the loop for too many entries stops at
  // 5,001.
  struct row {
    const char* what;
    std::function<void(Json&)> change;
    std::string message;
  } rows[] = {
      {"not an object", [](Json& r) { r = Json::array(); }, no_content},
      {"no version", [](Json& r) { r.erase("content_version"); }, no_content},
      {"version a number", [](Json& r) { r["content_version"] = 7; }, no_content},
      {"no file list", [](Json& r) { r.erase("files"); }, no_content},
      {"no catalog", [](Json& r) { r.erase("catalog"); }, incomplete},
      {"economy a list", [](Json& r) { r["economy"] = Json::array(); }, incomplete},
      {"no station", [](Json& r) { r.erase("station_config"); }, incomplete},
      {"another release", [](Json& r) { r["release_id"] = "content-other"; }, "卡牌数据版本不一致，请重新检查。"},
      {"a file entry not an object", [](Json& r) { r["files"].push_back(3); }, "卡牌数据清单无效，请重新检查。"},
      {"a file entry without url", [](Json& r) { r["files"].push_back(Json{{"sha256", "x"}}); },
       "卡牌数据清单无效，请重新检查。"},
      {"a card's picture unlisted", [](Json& r) { r["files"].erase(r["files"].begin()); },
       "卡牌数据清单不完整，请重新检查。"},
      {"an oversized listing", [](Json& r) { r["files"][0]["size"] = 8'388'609; }, "卡牌数据清单无效，请重新检查。"},
      {"too many entries",
       [](Json& r) {
         while (r["files"].size() <= 5'000) r["files"].push_back(r["files"][0]);
       },
       "卡牌数据清单无效，请重新检查。"},
  };
  for (const auto& r : rows) {
    // Starts from the good reply each time, so the defects do not add up.
    Json body = reply;
    r.change(body);
    EXPECT_EQ(refused(body), r.message) << r.what;
  }
  EXPECT_EQ(picture_requests(), 0u);  // every listing defect is found before a download
  // The body is good here; the status alone makes the step fail.
  EXPECT_EQ(refused(reply, 503), no_content);
  serve(reply);
  {
    std::lock_guard lock(mutex);
    // Set directly, because serve() takes parsed JSON and cannot send broken text.
    bootstrap = scripted_server::reply(200, "{not json");
  }
  EXPECT_EQ(rig.run(content_bootstrap::run(rig.host(server.url(), "k"), rig.updates)), std::optional<bool>(false));
  EXPECT_EQ(rig.updates.content_message, no_content);
}

TEST_F(ContentStepRefusals, ContentTheModelRefusesFailsInTheModelsWords) {
  Json body = reply;
  // The cards become a text instead of a list. The reply's outer shape stays valid, so the refusal
  // is left to the model.
  body["catalog"]["cards"] = "none";
  const std::string message = refused(body);
  EXPECT_FALSE(message.empty());
  // The model's wording is not fixed here, only that there is a message and that it is not the one
  // about the list.
  EXPECT_NE(message, "卡牌数据清单不完整，请重新检查。");
}

TEST_F(ContentStepRefusals, PicturesFetchedWhileTheModelChecksAreWithdrawnWhenItRefusesTheContent) {
  // A first version is installed and kept.
  serve(reply);
  // This run gives the state that must survive: the stored copy, the catalog and the cache's batch
  // are all compared with it after the refusal.
  ASSERT_TRUE(rig.run_step(server.url(), "k")) << rig.updates.content_message;
  const auto kept_copy = Files::read(rig.store.path());
  ASSERT_TRUE(kept_copy.ok());
  const Json kept_catalog = rig.game->catalog;
  const auto first_batch = rig.art->batch;

  // The next version's list names every card's picture, so its pictures set out before the
  // model refuses a card without a name. None of their replies arrives meanwhile.
  const art_release other = testing::write_art_release(files.path() + "/next", "next");
  Json next = testing::bootstrap_reply(other, server.url());
  next["catalog"]["cards"][0].erase("name");
  // The expected message comes from the same check on a separate model, so the test does not
  // depend on its wording. The assertion after it makes sure that the changed content really is
  // refused.
  const std::string refusal =
      content_bootstrap::reply_defect(next, *rig.new_model(rig.folder.file("unused.json")).model);
  ASSERT_FALSE(refusal.empty());
  {
    std::lock_guard lock(mutex);
    // Added to the first release's pictures, which the server goes on serving.
    for (auto& [url, bytes] : testing::release_pictures(other, server.url())) pictures[url] = bytes;
  }
  const std::int64_t downloads_before = rig.art->downloads_started;
  // Set before the new reply is served, so no picture of the new list can arrive before the hold.
  hold_pictures = true;
  serve(next);
  EXPECT_EQ(rig.run(content_bootstrap::run(rig.host(server.url(), "k"), rig.updates)), std::optional<bool>(false));
  EXPECT_EQ(rig.updates.content_message, refusal);
  // Some pictures had set out before the refusal; without this, the checks on withdrawal below
  // would prove nothing.
  EXPECT_GT(rig.art->downloads_started, downloads_before);
  // The cache is back to the list of the installed version.
  EXPECT_EQ(rig.art->batch, first_batch);

  // A card shows one of the withdrawn pictures meanwhile: that one still comes.
  const std::string shown = next["files"][0]["url"].get<std::string>();
  rig.art->request_art(shown);
  // The pending set shrinks to the one picture a card asked for, so the others have been given up
  // while the server still holds their replies.
  ASSERT_TRUE(rig.step_until([&] { return rig.art->pending == std::set<std::string>{shown}; }));
  // Cleared before the release; otherwise the next picture request would make the server hold its
  // replies again.
  hold_pictures = false;
  server.release_replies();
  ASSERT_TRUE(rig.step_until([&] { return !rig.art->busy() && rig.art->texture(shown); }));
  for (const Json& file : next["files"]) {
    const std::string url = file["url"].get<std::string>();
    if (url == shown) continue;
    // A withdrawn picture leaves no completed mark, no file and no partial file, even after the
    // server has let its reply go.
    EXPECT_FALSE(rig.art->completed.contains(url)) << url;
    EXPECT_FALSE(Files::exists(rig.art->disk_path(rig.art->content_hash(url)))) << url;
    EXPECT_FALSE(Files::exists(rig.art->disk_path(rig.art->content_hash(url)) + ".part")) << url;
  }
  // Being withdrawn is not a failure, so these pictures are not listed for another try.
  EXPECT_TRUE(rig.art->failures.empty());
  EXPECT_EQ(rig.http.active(), 0u);
  const auto copy_after = Files::read(rig.store.path());
  ASSERT_TRUE(copy_after.ok());
  EXPECT_EQ(copy_after.value, kept_copy.value);
  EXPECT_EQ(rig.game->catalog, kept_catalog);
  // Still true from the first run: refusing a later version does not take back what is installed.
  EXPECT_TRUE(rig.updates.startup_ready);

  // Once the content is good, the same list comes whole.
  next["catalog"]["cards"][0]["name"] = "名字";
  serve(next);
  ASSERT_TRUE(rig.run_step(server.url(), "k")) << rig.updates.content_message;
  for (const Json& file : next["files"]) EXPECT_TRUE(rig.art->completed.contains(file["url"].get<std::string>()));
}

TEST_F(ContentStepRefusals, AMissingWrongOrOverlongPictureFailsTheStepAfterTheWait) {
  const std::string fail = "部分卡牌数据未能下载完成，请重新检查。";
  const std::string first = reply["files"][0]["url"].get<std::string>();
  const std::string original = pictures[first];
  struct row {
    const char* what;
    std::string served;  // empty: not there at all
  } rows[] = {{"missing", ""}, {"wrong digest", original + "?"}, {"longer than listed", original + std::string(10, '\0')}};
  for (const auto& r : rows) {
    {
      std::lock_guard lock(mutex);
      if (r.served.empty()) pictures.erase(first);
      else pictures[first] = r.served;
    }
    // Emptied for each row, so a failure found below belongs to this row and not to the one
    // before.
    rig.art->failures.clear();
    // The other pictures are good and only this one fails, which is why the progress text ends
    // with exactly one picture to retry.
    EXPECT_EQ(refused(reply), fail) << r.what;
    EXPECT_EQ(content_bootstrap::gate_status(rig.updates, rig.art), fail + "\n" + rig.art->progress_text());
    EXPECT_TRUE(rig.art->progress_text().ends_with(" · 1 张待重试")) << rig.art->progress_text();
    EXPECT_TRUE(content_bootstrap::gate_retry_visible(rig.updates));
    EXPECT_TRUE(rig.art->failures.contains(first)) << r.what;
    // The body that was refused must not stay on disk, where a later run would look for the
    // picture.
    EXPECT_FALSE(Files::exists(rig.art->disk_path(rig.art->content_hash(first)))) << r.what;
  }
  // Served right again, a retry succeeds.
  {
    std::lock_guard lock(mutex);
    pictures[first] = original;
  }
  // Serves the good reply for the last run; the failures of the last row are deliberately not
  // cleared, so the retry has to get past them itself.
  serve(reply);
  EXPECT_TRUE(rig.run_step(server.url(), "k")) << rig.updates.content_message;
  EXPECT_EQ(rig.updates.content_message, READY);
}

TEST_F(ContentStepRefusals, ALaterRunWhosePicturesFailKeepsTheEarlierCopyAsItWas) {
  const std::string first = reply["files"][0]["url"].get<std::string>();
  // Both kinds of local copy go through the same steps in one rig. They differ in where the copy
  // lies and in the name of its temporary file.
  for (const bool desktop : {true, false}) {
    const std::string copy = desktop ? rig.store.path() : rig.folder.file(content_bootstrap::LOCAL_COPY);
    const std::string half = desktop ? copy + ".tmp" : rig.folder.file("content-current.part");
    serve(reply);
    ASSERT_TRUE(rig.run(content_bootstrap::run(rig.host(server.url(), "k", desktop), rig.updates)) ==
                std::optional<bool>(true))
        << rig.updates.content_message;
    const auto before = Files::read(copy);
    ASSERT_TRUE(before.ok()) << copy;

    // A new version, one of whose pictures the cache must fetch and cannot.
    Json next = reply;
    // Version and release id change together, since a mismatch would be refused before any picture
    // is fetched.
    next["content_version"] = "next-version";
    next["release_id"] = "content-next-version";
    std::string original;
    {
      std::lock_guard lock(mutex);
      original = pictures[first];
      pictures.erase(first);
    }
    // The first run left this picture in the cache. Its file and its completed mark both have to
    // go, or the step would succeed without asking the server.
    Files::remove(rig.art->disk_path(rig.art->content_hash(first)));
    rig.art->completed.erase(first);
    serve(next);
    EXPECT_EQ(rig.run(content_bootstrap::run(rig.host(server.url(), "k", desktop), rig.updates)),
              std::optional<bool>(false));
    EXPECT_EQ(rig.updates.content_message, "部分卡牌数据未能下载完成，请重新检查。");
    const auto after = Files::read(copy);
    ASSERT_TRUE(after.ok());
    // Compares the bytes, so rewriting the copy with the new version would be noticed even though
    // the step reported a failure.
    EXPECT_EQ(after.value, before.value) << (desktop ? "desktop" : "android");
    EXPECT_FALSE(Files::exists(half)) << half;
    {
      std::lock_guard lock(mutex);
      // The Android pass starts with a run that must succeed and has to fetch this picture again,
      // so it is served once more and the recorded failure is cleared.
      pictures[first] = original;
    }
    rig.art->failures.clear();
  }
}

TEST_F(ContentStepRefusals, ALocalCopyThatCannotBeWrittenFailsTheStep) {
  serve(reply);
  // A folder where the copy's temporary file would go.
  ASSERT_TRUE(Files::make_dirs(rig.folder.file("content-current.part")));
  // Only the Android path writes through this temporary name, so `desktop` has to be false for the
  // folder to be in the way.
  EXPECT_EQ(rig.run(content_bootstrap::run(rig.host(server.url(), "k", /*desktop=*/false), rig.updates)),
            std::optional<bool>(false));
  EXPECT_EQ(rig.updates.content_message, "无法保存卡牌数据，请检查设备存储空间。");
  // The pictures are all there, yet the catalog is unchanged: content that could not be saved is
  // not adopted.
  EXPECT_EQ(rig.game->catalog, catalog_before);
  EXPECT_FALSE(rig.updates.startup_ready);
}

TEST_F(ContentStepRefusals, ALaterFailingRunKeepsSignInOpen) {
  serve(reply);
  ASSERT_TRUE(rig.run_step(server.url(), "k"));
  // The error status replaces the good reply after a version has been installed.
  serve(Json::object(), 500);
  EXPECT_FALSE(rig.run_step(server.url(), "k"));
  // The flag stays set from the first run, while the message already tells of the failed one.
  EXPECT_TRUE(rig.updates.startup_ready);
  EXPECT_EQ(rig.updates.content_message, "无法检查卡牌数据，请检查网络后重新检查。");
}

}  // namespace
}  // namespace vaq::services
