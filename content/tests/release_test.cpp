/*
 * Checks releases end to end against the packaged resources: content is published into scratch
 * folders, then release.json and the picture files are read back and compared with their digests,
 * the source data and what the game model accepts. Tests that need altered content copy the data
 * files into a ScratchDir, edit the JSON there and load that folder as a DataSet, so the source
 * data stay untouched. The build and publish calls answer with an error text, and an empty one
 * means success.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "content/art/png.h"
#include "content/fixture_builder.h"
#include "content/model_check.h"
#include "content/release_builder.h"
#include "content/sha256.h"
#include "content/tests/scratch_dir.h"

namespace vaq::content {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Maps each regular file's path relative to root to its bytes, so two trees are equal only if
// names and contents both match. Empty folders go unnoticed, and a file that can't be read counts
// as empty.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) out[fs::relative(entry.path(), root).string()] = read_file(entry.path()).value_or("");
  }
  return out;
}

DataSet packaged() { return DataSet::load(testing::resources() / "data"); }

TEST(Release, PublishingTwiceGivesTheSameBytes) {
  ScratchDir first, second;
  // ASSERT rather than EXPECT, because comparing the trees means nothing once a publish has
  // failed.
  ASSERT_EQ(publish_release(packaged(), testing::resources(), first.path()), "");
  ASSERT_EQ(publish_release(packaged(), testing::resources(), second.path()), "");
  const auto a = tree(first.path()), b = tree(second.path());
  EXPECT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b);
  // Publishing again over the same folder changes nothing either.
  ASSERT_EQ(publish_release(packaged(), testing::resources(), first.path()), "");
  EXPECT_TRUE(tree(first.path()) == a);
}

TEST(Release, NamesEveryPictureByItsDigestAndListsEveryVariant) {
  ScratchDir out;
  ASSERT_EQ(publish_release(packaged(), testing::resources(), out.path()), "");
  const Json release = testing::read_json_file(out.path() / "release.json");
  const std::string version = release["content_version"];
  // regex_match must cover the whole string, so a longer digest or an upper-case one fails here.
  EXPECT_TRUE(std::regex_match(version, std::regex("[0-9a-f]{16}")));
  EXPECT_EQ(release["release_id"], "content-" + version);

  std::set<std::string> listed;
  for (const Json& file : release["files"]) {
    const std::string name = file["name"];
    const std::string bytes = read_file(out.path() / "files" / name).value_or("");
    // Name, digest and size are all worked out again from the bytes on disk, so an entry that no
    // longer fits its file shows up here.
    EXPECT_EQ(name, sha256_hex(bytes) + ".png");
    EXPECT_EQ(file["sha256"], sha256_hex(bytes));
    EXPECT_EQ(file["size"], bytes.size());
    listed.insert(name);
  }
  // The set counts a name listed twice only once. As the listed names were just matched to files,
  // equal counts mean the folder holds no extra file.
  EXPECT_EQ(listed.size(), tree(out.path() / "files").size());

  std::size_t bases = 0, variants = 0;
  for (const Json& card : release["catalog"]["cards"]) {
    const std::string artwork = card["artwork"];
    // rfind with position 0 is a starts-with test. It must hold before substr(11) below, which
    // cuts exactly the 11 characters of "{card_art}/".
    ASSERT_EQ(artwork.rfind("{card_art}/", 0), 0u) << artwork;
    EXPECT_TRUE(listed.count(artwork.substr(11))) << artwork;
    (card.value("foil", false) ? variants : bases)++;
  }
  const std::size_t patterns = release["foil_patterns"].size();
  // Each base card brings one foil card per pattern: with 4 patterns, 150 bases give 600 variants
  // and 750 cards in all.
  EXPECT_EQ(variants, bases * patterns);
  // The expected value comes from the source folder while packaged() reads the resource folder, so
  // both copies of workshop.json must agree.
  EXPECT_EQ(release["economy"]["workshop"], testing::read_json_file(testing::source_data() / "workshop.json"));
  EXPECT_EQ(release["economy"]["buy_prices"], release["catalog"]["buy_prices"]);
}

TEST(Release, TheGameModelAcceptsThePublishedContentAsAGameRecord) {
  Release release;
  ASSERT_EQ(build_release(packaged(), testing::resources(), release), "");
  std::string text = release.record.dump();
  // What the server serves: the template replaced by its public card-art address.
  const std::string prefix = "http://127.0.0.1:54321/storage/v1/object/public/card-art";
  // The search resumes at the start of the inserted address. It ends because that address doesn't
  // contain the template; a prefix that did would loop forever. The 10 is the template's length
  // without the slash.
  for (std::size_t at = text.find("{card_art}"); at != std::string::npos; at = text.find("{card_art}", at))
    text.replace(at, 10, prefix);
  EXPECT_EQ(model_accepts_release(testing::resources() / "data", Json::parse(text)), "");
}

TEST(Release, AnyChangeOfContentGivesANewVersionAndStaleFilesLeave) {
  ScratchDir data, out;
  testing::copy_data(data.path());
  ASSERT_EQ(publish_release(DataSet::load(data.path()), testing::resources(), out.path()), "");
  const Json before = testing::read_json_file(out.path() / "release.json");
  ASSERT_FALSE(before["files"].empty());
  // The last check relies on the first listed file being the first card's picture, with no other
  // card using it.
  const std::string dropped = before["files"][0]["name"];

  // The first card now shows the second card's picture, so its old picture leaves the release.
  testing::edit_json(data.path(), "catalog.json", [](Json& c) {
    c["cards"][0]["artwork"] = c["cards"][1]["artwork"];
  });
  ASSERT_EQ(publish_release(DataSet::load(data.path()), testing::resources(), out.path()), "");
  const Json after = testing::read_json_file(out.path() / "release.json");
  EXPECT_NE(after["content_version"], before["content_version"]);
  // The second picture now serves two cards but is listed once, so the list is one shorter. Adding
  // 1 on this side avoids an unsigned subtraction.
  EXPECT_EQ(after["files"].size() + 1, before["files"].size());
  EXPECT_FALSE(fs::exists(out.path() / "files" / dropped));
}

TEST(Release, RefusesAPictureThatIsMissingOrOutsideTheResources) {
  for (const char* address : {"res://assets/cards/not-drawn.png", "res://../outside.png", "/etc/passwd",
                              "res://data/catalog.json"}) {
    // Fresh folders for each address, so a release.json left by an earlier round can't affect the
    // check below.
    ScratchDir data, out;
    testing::copy_data(data.path());
    testing::edit_json(data.path(), "catalog.json", [&](Json& c) { c["cards"][0]["artwork"] = address; });
    EXPECT_NE(publish_release(DataSet::load(data.path()), testing::resources(), out.path()), "") << address;
    EXPECT_FALSE(fs::exists(out.path() / "release.json")) << address;
  }
}

TEST(Release, RefusesAPictureWiderThanTheCardArtCacheTakes) {
  ScratchDir data, res, out;
  testing::copy_data(data.path());
  // One pixel over the limit of 4096 that the error text is expected to name.
  write_file(res.path() / "assets/cards/wide.png", encode_png(Canvas(4097, 2)));
  testing::edit_json(data.path(), "catalog.json", [](Json& c) {
    // Every card gets the wide picture because the scratch resource folder holds no other; a card
    // with its old address could be refused for a missing file instead.
    for (Json& card : c["cards"]) card["artwork"] = "res://assets/cards/wide.png";
  });
  EXPECT_NE(publish_release(DataSet::load(data.path()), res.path(), out.path()).find("4096"), std::string::npos);
}

}  // namespace
}  // namespace vaq::content

namespace vaq::content {
namespace {

// The benchmark content: more cards, the same pictures, and still content the model takes.
TEST(GrownContent, CopiesTheCatalogToTheAskedSizeAndTheModelAcceptsItsRelease) {
  ScratchDir data;
  ASSERT_EQ(write_grown_data(testing::resources() / "data", data.path(), 150), "");
  const DataSet grown = DataSet::load(data.path());
  // These members are dereferenced below, so a failed load has to stop the test here.
  ASSERT_TRUE(grown.catalog && grown.economy && grown.foil_patterns);
  const Json& catalog = *grown.catalog;
  std::set<std::string> ids;
  for (const Json& card : catalog["cards"]) ids.insert(card["id"].get<std::string>());
  EXPECT_EQ(catalog["cards"].size(), 150u);
  // As many distinct ids as cards means that no copy kept the id of its original.
  EXPECT_EQ(ids.size(), 150u);
  // 136 is the number of packaged cards this check counts on: index 149 is then the second copy of
  // card 13, marked "_g2". Adding or removing a packaged card means changing it.
  EXPECT_EQ(catalog["cards"][149]["id"], catalog["cards"][149 - 136]["id"].get<std::string>() + "_g2");
  // Sets, recipes and prices may name only cards that exist in the grown catalog, so the
  // references have to be valid after copying too.
  for (const Json& set : catalog["sets"])
    for (const Json& member : set["cards"]) EXPECT_TRUE(ids.contains(member.get<std::string>())) << member;
  for (const Json& recipe : catalog["recipes"]) {
    EXPECT_TRUE(ids.contains(recipe["output"].get<std::string>()));
    for (const auto& [card, count] : recipe["materials"].items()) EXPECT_TRUE(ids.contains(card));
  }
  for (const auto& [card, price] : catalog["buy_prices"].items()) EXPECT_TRUE(ids.contains(card));

  Release release;
  ASSERT_EQ(build_release(grown, testing::resources(), release), "");
  // One base card plus its 4 foil variants makes 5 records per card, 750 in total.
  EXPECT_EQ(release.record["catalog"]["cards"].size(), 150u * 5);
  Release packaged_release;
  ASSERT_EQ(build_release(packaged(), testing::resources(), packaged_release), "");
  // Grown cards reuse the packaged pictures, so the number of files stays the same however many
  // cards there are.
  EXPECT_EQ(release.files.size(), packaged_release.files.size());
  std::string text = release.record.dump();
  for (std::size_t at = text.find("{card_art}"); at != std::string::npos; at = text.find("{card_art}", at))
    text.replace(at, 10, "http://127.0.0.1:54321/storage/v1/object/public/card-art");
  // The model is given the grown data folder here, since the packaged one lacks the copied cards.
  EXPECT_EQ(model_accepts_release(data.path(), Json::parse(text)), "");
}

}  // namespace
}  // namespace vaq::content
