// The card art cache: address and file checks, list acceptance, the disk cache under both names,
// downloads with retries and their limits, the memory cache, and the progress line. Pictures are
// served by a scripted loopback server that stands in as the project address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "engine/image/image_codec.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/content_rig.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::services {
namespace {

using vaq::engine::Crypto;
using vaq::engine::Files;
using vaq::engine::Json;
using testing::content_rig;
using testing::scripted_server;
using testing::tiny_png;

// Both the served files and the addresses the tests expect to be accepted are built from this
// path.
constexpr const char* BUCKET = "/storage/v1/object/public/card-art/";

// Pictures by file name; everything else is a 404.
class art_server {
 public:
  // The handler looks the path up anew for each request, so replies can be added or changed while
  // the server runs; the lock covers the table against that. It captures this object, which
  // therefore has to stay in place.
  art_server() {
    server.on_request([this](const scripted_server::received& r) {
      std::lock_guard lock(mutex);
      const auto found = files.find(r.target);
      if (found == files.end()) return scripted_server::reply(404, "{}");
      return found->second;
    });
  }
  // Serves `bytes` under their own digest; returns the picture's address.
  std::string add(const std::string& bytes, const std::string& served = {}) {
    // The name follows `bytes` even when `served` differs, so a test can offer content that
    // contradicts its address. An empty `served` means the same bytes.
    const std::string name = Crypto::sha256_hex(bytes) + ".png";
    std::lock_guard lock(mutex);
    files[std::string(BUCKET) + name] = scripted_server::reply(200, served.empty() ? bytes : served);
    return server.url() + BUCKET + name;
  }
  // Sets or replaces the reply for a full address, which must begin with the server's own: that
  // part is cut off because the table is keyed by path.
  void set_reply(const std::string& url, scripted_server::reply reply) {
    std::lock_guard lock(mutex);
    files[url.substr(server.url().size())] = std::move(reply);
  }
  // Counts requests received, whatever the answer was, so failed attempts and 404s are included.
  std::size_t hits(const std::string& url) const {
    std::size_t n = 0;
    for (const auto& r : server.requests())
      if (server.url() + r.target == url) ++n;
    return n;
  }

  scripted_server server;
  std::mutex mutex;
  std::map<std::string, scripted_server::reply> files;
};

// A correct list entry, with digest and size taken from the bytes; tests that need a wrong one
// alter it or write their own.
Json entry(const std::string& url, const std::string& bytes) {
  return Json{{"url", url}, {"sha256", Crypto::sha256_hex(bytes)}, {"size", bytes.size()}};
}

class CardArtCacheTest : public ::testing::Test {
 protected:
  // Makes the loopback server the project, without which its plain http addresses would not be
  // accepted as picture addresses.
  void SetUp() override { rig.art->set_project_url(site.server.url()); }
  // For addresses the site does not serve: a test builds them from this prefix instead of calling
  // add.
  std::string prefix() const { return site.server.url() + BUCKET; }
  // Steps the tree until the cache has nothing left to do. False means that the stepping gave up
  // first, so callers assert the result.
  bool wait_idle() { return rig.step_until([&] { return !rig.art->busy(); }); }

  // Declared before the rig and therefore destroyed after it: the cache is gone before the server
  // it talks to.
  art_server site;
  content_rig rig;
};

// An empty hash is the refusal. Each refused row breaks one rule: the extension's case or kind, a
// folder in between, a digest of 63 or 65 characters, a letter outside hexadecimal, a foreign
// host, another bucket.
TEST_F(CardArtCacheTest, OnlyBucketFilesNamedByTheirDigestArePictureAddresses) {
  const std::string digest = std::string(64, 'a');
  const std::string upper = std::string(64, 'A');
  struct row {
    std::string url;
    std::string hash;
  } rows[] = {
      {prefix() + digest + ".png", digest},
      {prefix() + upper + ".jpeg", digest},  // either case; the digest comes back lower case
      {prefix() + digest + ".webp", digest},
      {prefix() + digest + ".jpg", digest},
      {prefix() + digest + ".PNG", ""},
      {prefix() + digest + ".gif", ""},
      {prefix() + "x/" + digest + ".png", ""},
      {prefix() + digest.substr(1) + ".png", ""},
      {prefix() + digest + "0.png", ""},
      {prefix() + std::string(63, 'a') + "g.png", ""},
      {"https://elsewhere.example" + std::string(BUCKET) + digest + ".png", ""},
      {site.server.url() + "/storage/v1/object/public/other/" + digest + ".png", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(rig.art->content_hash(r.url), r.hash) << r.url;
}

TEST(CardArtRemote, SecureAddressesAndTheLoopbackProjectsOwnCountAsRemote) {
  const std::string project = "http://127.0.0.1:54321";
  EXPECT_TRUE(card_art_cache::counts_as_remote("https://x.example/a.png", project));
  EXPECT_TRUE(card_art_cache::counts_as_remote(project + "/storage/v1/object/public/card-art/a.png", project));
  // Starts with the project's text but goes on inside the port, so a bare prefix comparison would
  // wrongly accept it.
  EXPECT_FALSE(card_art_cache::counts_as_remote("http://127.0.0.1:54321x/a.png", project));
  EXPECT_FALSE(card_art_cache::counts_as_remote("http://127.0.0.1:5432/a.png", project));
  // Being the project's own address does not help here: the exception for plain http is limited to
  // loopback.
  EXPECT_FALSE(card_art_cache::counts_as_remote("http://evil.example/a.png", "http://evil.example"));
  EXPECT_FALSE(card_art_cache::counts_as_remote("res://assets/cards/c1.png", project));
}

TEST_F(CardArtCacheTest, VerificationWantsTheDigestAndTheListedLength) {
  const std::string bytes = tiny_png("verify");
  const std::string url = prefix() + Crypto::sha256_hex(bytes) + ".png";
  const auto n = static_cast<std::int64_t>(bytes.size());
  EXPECT_TRUE(rig.art->verified(url, bytes));
  EXPECT_TRUE(rig.art->verified(url, bytes, n));
  // The digest still matches; the listed length alone decides.
  EXPECT_FALSE(rig.art->verified(url, bytes, n + 1));
  EXPECT_FALSE(rig.art->verified(url, bytes + "x"));
  EXPECT_FALSE(rig.art->verified(url, ""));
  // Right bytes under the right digest, but the host is not the project's, so there is no accepted
  // address to verify against.
  EXPECT_FALSE(rig.art->verified("https://elsewhere.example/" + Crypto::sha256_hex(bytes) + ".png", bytes));
}

TEST_F(CardArtCacheTest, APictureOverFourThousandPixelsASideIsRefused) {
  // Only the width is over the limit, so one long side is enough for a refusal.
  const auto wide = vaq::engine::ImageCodec::encode_png(vaq::engine::Image(5000, 3000));
  ASSERT_TRUE(wide.ok());
  EXPECT_EQ(card_art_cache::decode(wide.value), nullptr);
  EXPECT_EQ(card_art_cache::decode("not a picture"), nullptr);
  EXPECT_NE(card_art_cache::decode(tiny_png("fine")), nullptr);
}

TEST_F(CardArtCacheTest, OneBadEntryRefusesTheWholeListAndChangesNothing) {
  const std::string a = tiny_png("a");
  const std::string url = site.add(a);
  // A good list first, so that there is a batch the refused lists could damage.
  ASSERT_TRUE(rig.art->prefetch(Json::array({entry(url, a)})));
  ASSERT_TRUE(wait_idle());
  const auto batch_before = rig.art->batch;

  const std::string b = tiny_png("b");
  const std::string other = prefix() + Crypto::sha256_hex(b) + ".png";
  // An address may carry its digest in either case, but the listed sha256 must be lower case. The
  // rest of this entry is correct.
  std::string upper_sha = Crypto::sha256_hex(b);
  for (char& c : upper_sha) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Each entry has one thing wrong. The sizes are zero, one byte above 8 MiB (8 × 1,048,576 + 1)
  // and a fraction; the digest row names another picture's digest.
  const Json bad_entries[] = {
      Json{{"url", other}, {"sha256", Crypto::sha256_hex(b)}, {"size", 0}},
      Json{{"url", other}, {"sha256", Crypto::sha256_hex(b)}, {"size", 8'388'609}},
      Json{{"url", other}, {"sha256", Crypto::sha256_hex(b)}, {"size", 12.5}},
      Json{{"url", other}, {"sha256", upper_sha}, {"size", b.size()}},
      Json{{"url", other}, {"sha256", Crypto::sha256_hex(a)}, {"size", b.size()}},
      Json{{"url", "https://elsewhere.example/x.png"}, {"sha256", Crypto::sha256_hex(b)}, {"size", b.size()}},
      Json{{"sha256", Crypto::sha256_hex(b)}, {"size", b.size()}},
      Json("not an object"),
  };
  for (const Json& bad : bad_entries) {
    // The good entry stands in front on purpose: a cache that queued entries while still checking
    // would leave `other` in pending.
    EXPECT_FALSE(rig.art->prefetch(Json::array({entry(other, b), bad}))) << bad.dump();
    EXPECT_EQ(rig.art->batch, batch_before);
    EXPECT_FALSE(rig.art->pending.contains(other));
  }
  Json too_many = Json::array();
  // 5001 well-formed entries: it is the length of the list that is refused here, not one of its
  // entries.
  for (int i = 0; i < 5001; ++i) too_many.push_back(entry(other, b));
  EXPECT_FALSE(rig.art->prefetch(too_many));
  EXPECT_EQ(rig.art->batch, batch_before);
}

TEST_F(CardArtCacheTest, AListLongerThanTheSlotsHasAtMostFourOnTheNetworkAndFetchesEachFileOnce) {
  Json list = Json::array();
  std::vector<std::string> urls;
  for (int i = 0; i < 10 * card_art_cache::MAX_RUNNING; ++i) {
    const std::string bytes = tiny_png("long" + std::to_string(i));
    urls.push_back(site.add(bytes));
    list.push_back(entry(urls.back(), bytes));
  }
  // Has to come before prefetch. A reply that slipped through would free a slot, and a further
  // request would then be legitimate.
  site.server.hold_replies();
  ASSERT_TRUE(rig.art->prefetch(list));
  const auto slots = static_cast<std::size_t>(card_art_cache::MAX_RUNNING);
  // Waits until the slots are full, so that the equality after it tests the upper limit only.
  ASSERT_TRUE(rig.step_until([&] { return site.server.requests().size() >= slots; }));
  // No reply has come back, so no further download may have gone out.
  EXPECT_EQ(site.server.requests().size(), slots);
  EXPECT_LE(rig.art->running, card_art_cache::MAX_RUNNING);
  site.server.release_replies();
  ASSERT_TRUE(wait_idle());
  for (const auto& url : urls) {
    EXPECT_TRUE(rig.art->completed.contains(url));
    EXPECT_EQ(site.hits(url), 1u);
  }
  EXPECT_TRUE(rig.art->failures.empty());
  // One start for each file also shows that holding the replies caused no retries.
  EXPECT_EQ(rig.art->downloads_started, static_cast<std::int64_t>(urls.size()));
}

TEST_F(CardArtCacheTest, ABatchIsDownloadedVerifiedKeptOnDiskAndServedFromDiskNextRun) {
  Json list = Json::array();
  std::vector<std::string> urls;
  for (int i = 0; i < 9; ++i) {
    const std::string bytes = tiny_png("batch" + std::to_string(i));
    urls.push_back(site.add(bytes));
    list.push_back(entry(urls.back(), bytes));
  }
  int loaded = 0;
  // Counts only calls that bring a picture, not those with a null one.
  rig.art->loaded.connect([&](std::string, vaq::engine::TextureRef picture) { loaded += picture ? 1 : 0; });
  int most_running = 0;
  // Samples the running downloads at each progress signal; the highest value seen is checked once
  // the batch is done.
  rig.art->progress_changed.connect([&] { most_running = std::max(most_running, rig.art->running); });
  ASSERT_TRUE(rig.art->prefetch(list));
  // No step has run yet, so prefetch itself must have queued the whole list.
  EXPECT_EQ(rig.art->pending.size(), 9u);
  ASSERT_TRUE(wait_idle());
  EXPECT_LE(most_running, card_art_cache::MAX_RUNNING);
  // A list only brings the files: nothing is decoded until a card asks.
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(rig.art->textures.empty());
  // Only the head of the line is compared, since the megabytes after it depend on how the pictures
  // were encoded.
  EXPECT_EQ(rig.art->progress_text().substr(0, std::string("卡牌数据 9 / 9").size()), "卡牌数据 9 / 9");
  for (const auto& url : urls) {
    EXPECT_TRUE(rig.art->completed.contains(url));
    const std::string disk = rig.art->disk_path(rig.art->content_hash(url));
    EXPECT_TRUE(Files::exists(disk));
    // Nothing may be left under the temporary name once the finished file is there.
    EXPECT_FALSE(Files::exists(disk + ".part"));
  }

  // A new run finds every file on disk and asks the network for nothing.
  auto& second = rig.tree.root().add<card_art_cache>(rig.http, rig.folder.path());
  // Shares the folder and the HTTP client with the first cache but starts with empty memory, as
  // after a restart.
  second.set_name("SecondCache");
  second.timings = rig.art->timings;
  second.set_project_url(site.server.url());
  const auto requests_before = site.server.requests().size();
  ASSERT_TRUE(second.prefetch(list));
  ASSERT_TRUE(rig.step_until([&] { return !second.busy(); }));
  EXPECT_EQ(second.completed.size(), 9u);
  EXPECT_EQ(second.downloads_started, 0);
  EXPECT_EQ(site.server.requests().size(), requests_before);

  // A card that asks now gets its picture from the disk cache.
  second.loaded.connect([&](std::string, vaq::engine::TextureRef picture) { loaded += picture ? 1 : 0; });
  second.request_art(urls[3]);
  ASSERT_TRUE(rig.step_until([&] { return !second.busy(); }));
  // The counter is shared with the first cache, where it stayed at 0, so this one call comes from
  // the second.
  EXPECT_EQ(loaded, 1);
  EXPECT_NE(second.texture(urls[3]), nullptr);
  EXPECT_EQ(site.server.requests().size(), requests_before);
}

TEST_F(CardArtCacheTest, ADamagedDiskFileIsDeletedAndFetchedAgain) {
  const std::string bytes = tiny_png("damaged");
  const std::string url = site.add(bytes);
  const std::string disk = rig.art->disk_path(rig.art->content_hash(url));
  Files::make_dirs(rig.folder.path() + "/card_art");
  std::string corrupted = bytes;
  // Flipping bits of one middle byte keeps the length, so only the digest can give the damage
  // away.
  corrupted[corrupted.size() / 2] ^= 0x55;
  Files::write(disk, corrupted);

  ASSERT_TRUE(rig.art->prefetch(Json::array({entry(url, bytes)})));
  ASSERT_TRUE(wait_idle());
  EXPECT_TRUE(rig.art->completed.contains(url));
  EXPECT_EQ(site.hits(url), 1u);
  // The good bytes must have replaced the damaged ones under the same name.
  EXPECT_EQ(Files::read(disk).value, bytes);
}

TEST_F(CardArtCacheTest, TheOlderCacheNameIsMovedWhenItVerifiesAndDeletedWhenNot) {
  const std::string good = tiny_png("older-good");
  const std::string bad = tiny_png("older-bad");
  // Not added to the site: if this picture completes, it can only have come from the older file.
  const std::string good_url = prefix() + Crypto::sha256_hex(good) + ".png";
  // Served, because the junk under its older name has to be replaced by a download.
  const std::string bad_url = site.add(bad);
  Files::make_dirs(rig.folder.path() + "/card_art");
  // The older name is the digest of the address, the current one the digest of the content.
  // disk_path turns either into a file path.
  const std::string good_old = rig.art->disk_path(Crypto::sha256_hex(good_url));
  const std::string bad_old = rig.art->disk_path(Crypto::sha256_hex(bad_url));
  Files::write(good_old, good);
  Files::write(bad_old, "junk");

  rig.art->request_art(good_url);
  rig.art->request_art(bad_url);
  ASSERT_TRUE(wait_idle());
  EXPECT_TRUE(rig.art->completed.contains(good_url));
  EXPECT_FALSE(Files::exists(good_old));
  EXPECT_EQ(Files::read(rig.art->disk_path(Crypto::sha256_hex(good))).value, good);
  // Moving the file is enough; the network is not asked.
  EXPECT_EQ(site.hits(good_url), 0u);
  EXPECT_FALSE(Files::exists(bad_old));
  EXPECT_EQ(site.hits(bad_url), 1u);
  EXPECT_TRUE(rig.art->completed.contains(bad_url));
}

TEST_F(CardArtCacheTest, AWrongLengthFailsAfterThreeAttemptsTwoAndFourSecondsApart) {
  const std::string bytes = tiny_png("length");
  const std::string url = site.add(bytes);
  rig.art->timings = card_art_cache::timing{};  // the real pauses of 2 s and 4 s
  Json listed = entry(url, bytes);
  // The cache must therefore check the length on its own, or the file would be accepted.
  listed["size"] = bytes.size() + 1;  // the digest matches, the length does not
  ASSERT_TRUE(rig.art->prefetch(Json::array({listed})));

  ASSERT_TRUE(rig.step_until([&] { return site.hits(url) == 1; }));
  for (int i = 0; i < 30; ++i) rig.step();
  EXPECT_EQ(site.hits(url), 1u);  // the fake clock has not moved: no second attempt yet
  // 1.9 seconds are still short of the first pause of 2; the 0.2 added below make 2.1 and let the
  // second attempt go.
  rig.clock.advance_seconds(1.9);
  for (int i = 0; i < 30; ++i) rig.step();
  EXPECT_EQ(site.hits(url), 1u);
  rig.clock.advance_seconds(0.2);
  ASSERT_TRUE(rig.step_until([&] { return site.hits(url) == 2; }));
  for (int i = 0; i < 100; ++i) rig.step();  // the reply is read before the clock moves
  // The same on both sides of the second pause: 3.9 seconds are too few, 4.1 are enough.
  rig.clock.advance_seconds(3.9);
  for (int i = 0; i < 30; ++i) rig.step();
  EXPECT_EQ(site.hits(url), 2u);
  rig.clock.advance_seconds(0.2);
  ASSERT_TRUE(wait_idle());
  // The cache is idle after the third attempt, so no fourth is waiting for the clock.
  EXPECT_EQ(site.hits(url), 3u);
  EXPECT_TRUE(rig.art->failures.contains(url));
  EXPECT_FALSE(rig.art->completed.contains(url));
  EXPECT_FALSE(Files::exists(rig.art->disk_path(rig.art->content_hash(url))));
  EXPECT_FALSE(Files::exists(rig.art->disk_path(rig.art->content_hash(url)) + ".part"));
  // The picture is so small that its size shows as 0.0 MB. The failed one is counted at the end as
  // waiting for a retry.
  EXPECT_EQ(rig.art->progress_text(), "卡牌数据 0 / 1 · 0.0 / 0.0 MB · 1 张待重试");
}

TEST_F(CardArtCacheTest, AFileThatIsNotAPictureOrIsTooLongIsNeverKept) {
  // Without pauses all three attempts run although nobody moves the fake clock.
  rig.art->timings.second_try_after = 0;
  rig.art->timings.third_try_after = 0;
  const std::string text = "plain text, not a picture";
  // The address carries this text's true digest, so the digest check passes and the file has to
  // fail as a picture.
  const std::string text_url = site.add(text);
  // One byte over the limit, again under its true digest, so that the name gives no ground for
  // refusal.
  const std::string big(card_art_cache::MAX_BYTES + 1, 'x');
  const std::string big_url = prefix() + Crypto::sha256_hex(big) + ".png";
  site.set_reply(big_url, scripted_server::reply(200, big));
  rig.art->request_art(text_url);
  rig.art->request_art(big_url);
  ASSERT_TRUE(wait_idle());
  EXPECT_TRUE(rig.art->failures.contains(text_url));
  EXPECT_TRUE(rig.art->failures.contains(big_url));
  EXPECT_EQ(site.hits(text_url), 3u);
  EXPECT_FALSE(Files::exists(rig.art->disk_path(rig.art->content_hash(text_url))));
}

TEST_F(CardArtCacheTest, ManyAsksForOnePictureMakeOneFetchAndEveryoneHearsIt) {
  const std::string bytes = tiny_png("shared");
  const std::string url = site.add(bytes);
  int heard = 0;
  rig.art->loaded.connect([&](std::string which, vaq::engine::TextureRef) { heard += which == url; });
  // All five asks come before the first step, so four of them meet a picture that is already on
  // its way and must join it.
  for (int i = 0; i < 5; ++i) rig.art->request_art(url);
  ASSERT_TRUE(wait_idle());
  EXPECT_EQ(site.hits(url), 1u);
  // One signal serves all who asked; listeners tell pictures apart by the address.
  EXPECT_EQ(heard, 1);
  rig.art->request_art(url);  // from memory, at once
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(site.hits(url), 1u);
}

TEST_F(CardArtCacheTest, TheHundredTwentyNinthPictureEvictsTheFirstStored) {
  Files::make_dirs(rig.folder.path() + "/card_art");
  std::vector<std::string> urls;
  for (int i = 0; i < 129; ++i) {
    // Pictures of 2 × 2 pixels keep 129 of them cheap. They are written straight to disk under
    // their content names and not served, so a miss could not be covered by a download.
    const std::string bytes = tiny_png("memory" + std::to_string(i), 2, 2);
    urls.push_back(prefix() + Crypto::sha256_hex(bytes) + ".png");
    Files::write(rig.art->disk_path(Crypto::sha256_hex(bytes)), bytes);
  }
  for (int i = 0; i < 128; ++i) rig.art->request_art(urls[static_cast<std::size_t>(i)]);
  ASSERT_TRUE(wait_idle());
  ASSERT_EQ(rig.art->textures.size(), 128u);
  // Stored in the order the pictures were decoded, which the worker pool decides.
  const std::string first = rig.art->textures[0].first;
  // The next in line: it must survive, which shows that one new picture evicts exactly one.
  const std::string second = rig.art->textures[1].first;
  rig.art->request_art(first);  // shown again a moment ago: does not keep it longer
  rig.art->request_art(urls[128]);
  ASSERT_TRUE(wait_idle());
  EXPECT_EQ(rig.art->textures.size(), 128u);
  // Asking for it again has not moved it to the end: eviction goes by the order of storing, not of
  // use.
  EXPECT_EQ(rig.art->texture(first), nullptr);
  EXPECT_NE(rig.art->texture(second), nullptr);
  EXPECT_NE(rig.art->texture(urls[128]), nullptr);
  EXPECT_EQ(site.server.requests().size(), 0u);
}

TEST_F(CardArtCacheTest, APackagedCopyIsPreferredToDiskAndNetwork) {
  const std::string bytes = tiny_png("packaged");
  const std::string digest = Crypto::sha256_hex(bytes);
  // Served as well, so the absence of requests below shows a preference and not a missing file.
  const std::string url = site.add(bytes);
  testing::temp_folder resources;
  Files::make_dirs(resources.path() + "/assets/cards/content");
  Files::write(resources.path() + "/assets/cards/content/" + digest + ".png", bytes);
  const char* before = std::getenv("VAQ_RESOURCE_DIR");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  ::setenv("VAQ_RESOURCE_DIR", resources.path().c_str(), 1);
  rig.art->request_art(url);
  // The variable is put back before the first step, so the test relies on request_art finding the
  // packaged copy during the call. An empty earlier value is treated like an unset one.
  if (saved.empty()) ::unsetenv("VAQ_RESOURCE_DIR");
  else ::setenv("VAQ_RESOURCE_DIR", saved.c_str(), 1);
  ASSERT_TRUE(wait_idle());
  EXPECT_NE(rig.art->texture(url), nullptr);
  EXPECT_EQ(rig.art->downloads_started, 0);
  EXPECT_EQ(site.hits(url), 0u);
}

TEST_F(CardArtCacheTest, TheProgressLineCountsTheBatchInMegabytes) {
  EXPECT_EQ(rig.art->progress_text(), "卡牌数据 0 / 0 · 0.0 / 0.0 MB");
  Json list = Json::array();
  // The sizes are only claimed: 40 × 262,144 bytes are 10,485,760, which is 10.0 MB of 1,048,576
  // bytes each. Since nothing is served, they are never held against a real file.
  for (int i = 0; i < 40; ++i) {
    const std::string bytes = tiny_png("progress" + std::to_string(i));
    list.push_back(Json{{"url", prefix() + Crypto::sha256_hex(bytes) + ".png"},
                        {"sha256", Crypto::sha256_hex(bytes)},
                        {"size", 262'144}});
  }
  rig.art->timings.second_try_after = 0;
  rig.art->timings.third_try_after = 0;
  ASSERT_TRUE(rig.art->prefetch(list));  // nothing is served: each fails
  ASSERT_TRUE(wait_idle());
  // Failed pictures add nothing to either finished count, yet their sizes stay in the total.
  EXPECT_EQ(rig.art->progress_text(), "卡牌数据 0 / 40 · 0.0 / 10.0 MB · 40 张待重试");
  EXPECT_EQ(card_art_cache::service(rig.tree), rig.art);
}

}  // namespace
}  // namespace vaq::services

namespace vaq::services {
namespace {

// The frame is 310 × 416 and the picture has to cover it, so the larger of the two scales applies.
// 720 × 1280 at 310/720 gives a height of 551.1, kept as 552; 1280 × 720 at 416/720 gives a width
// of 739.6, kept as 740. Sizes are rounded up, and the scale never exceeds 1.
TEST(CardArtDecode, PicturesAreKeptAtTheLargestSizeACardDrawsThem) {
  struct Row {
    int width, height, kept_width, kept_height;
  } rows[] = {
      {720, 1280, 310, 552},   // the packaged portrait pictures: as wide as the frame
      {1280, 720, 740, 416},   // a landscape one: as high as the frame
      {310, 416, 310, 416},    // exactly the frame
      {200, 100, 200, 100},    // smaller pictures are never enlarged
  };
  for (const Row& r : rows) {
    // One colour throughout, with three different channels: scaling must leave it as it is, and
    // swapped channels would show in the pixel check below.
    const auto png = vaq::engine::ImageCodec::encode_png(vaq::engine::Image(r.width, r.height, {10, 20, 30, 255}));
    ASSERT_TRUE(png.ok());
    const auto kept = card_art_cache::decode_for_cards(png.value);
    ASSERT_TRUE(kept) << r.width << "×" << r.height;
    EXPECT_EQ(kept->width, r.kept_width) << r.width << "×" << r.height;
    EXPECT_EQ(kept->height, r.kept_height) << r.width << "×" << r.height;
    EXPECT_EQ(kept->pixel(kept->width / 2, kept->height / 2), vaq::engine::Color::rgba8(10, 20, 30, 255));
  }
  EXPECT_FALSE(card_art_cache::decode_for_cards("not a picture"));
}

TEST_F(CardArtCacheTest, ACardAskingWhileTheListIsCheckedGetsThePicture) {
  Json list = Json::array();
  std::vector<std::string> urls;
  for (int i = 0; i < 6; ++i) {
    const std::string bytes = tiny_png("asked" + std::to_string(i));
    urls.push_back(site.add(bytes));
    list.push_back(entry(urls.back(), bytes));
  }
  std::set<std::string> heard;
  // Collects addresses that were announced with a picture; a set, because the order does not
  // matter.
  rig.art->loaded.connect([&](std::string url, vaq::engine::TextureRef picture) {
    if (picture) heard.insert(url);
  });
  ASSERT_TRUE(rig.art->prefetch(list));
  // Asked before the first step. The running fetch must take note that a card now wants the
  // picture, or it would end on disk without being decoded.
  rig.art->request_art(urls[0]);  // still being fetched for the list
  ASSERT_TRUE(wait_idle());
  // The other five are fetched too but not announced, since no card asked for them.
  EXPECT_EQ(heard, std::set<std::string>{urls[0]});
  EXPECT_NE(rig.art->texture(urls[0]), nullptr);
  EXPECT_EQ(rig.art->texture(urls[1]), nullptr);
  EXPECT_EQ(rig.art->completed.size(), 6u);
  EXPECT_EQ(site.hits(urls[0]), 1u);
}

TEST_F(CardArtCacheTest, PicturesAreHandedOutAFewPerFrame) {
  Files::make_dirs(rig.folder.path() + "/card_art");
  std::vector<std::string> urls;
  // All twelve lie ready on disk, so many can be decoded at about the same time and the limit per
  // frame has something to hold back.
  for (int i = 0; i < 12; ++i) {
    const std::string bytes = tiny_png("frame" + std::to_string(i));
    urls.push_back(prefix() + Crypto::sha256_hex(bytes) + ".png");
    Files::write(rig.art->disk_path(Crypto::sha256_hex(bytes)), bytes);
  }
  std::map<std::uint64_t, int> per_frame;
  // Files each signal under the frame in which it was sent.
  rig.art->loaded.connect([&](std::string, vaq::engine::TextureRef) { ++per_frame[rig.tree.frame_count()]; });
  for (const auto& url : urls) rig.art->request_art(url);
  ASSERT_TRUE(wait_idle());
  int total = 0;
  for (const auto& [frame, count] : per_frame) {
    EXPECT_LE(count, card_art_cache::PICTURES_PER_FRAME) << "frame " << frame;
    total += count;
  }
  // The limit may only delay pictures: all twelve must still arrive.
  EXPECT_EQ(total, 12);
}

}  // namespace
}  // namespace vaq::services
