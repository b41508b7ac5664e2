/*
 * Checks the packaged pictures against the catalog and the screen regions that cut them, and the
 * drawing code against pinned bytes. Pictures are loaded through load_png, which turns a missing
 * or undecodable file into a default Image, so such a file shows up as a failed size check. The
 * presentation tests then scan the alpha channel to see that nothing is drawn outside the region a
 * view uses.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/art/card_art.h"
#include "content/art/png.h"
#include "content/art/presentation.h"
#include "content/contact_sheet.h"
#include "content/resources.h"
#include "content/sha256.h"
#include "content/tests/scratch_dir.h"

namespace vaq::content {
namespace {

namespace fs = std::filesystem;

Image load_png(const fs::path& path) {
  auto bytes = read_file(path);
  auto image = bytes ? decode_png(*bytes) : std::nullopt;
  return image.value_or(Image{});
}

// Pixels lie row by row with four values each, alpha last. In an image 100 wide, pixel (2, 1) has
// its alpha at (100 + 2) * 4 + 3 = 411.
float alpha_at(const Image& image, int x, int y) { return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3]; }

// Opaque pixels inside the region, and none outside it.
void expect_only_inside(const Image& image, Region r, const std::string& name) {
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Any alpha above zero counts as drawn, so even a faint soft edge outside the region fails
      // the test.
      if (alpha_at(image, x, y) == 0) continue;
      // The right and bottom edges are exclusive: x = 10 with w = 5 covers columns 10 to 14.
      const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      (in ? inside : outside)++;
    }
  }
  // More than a twentieth of the region must be drawn; a region of 200 by 100 needs over 1000
  // pixels. Without this a blank picture would pass, having nothing outside.
  EXPECT_GT(inside, static_cast<int>(r.w * r.h / 20)) << name;
  EXPECT_EQ(outside, 0) << name;
}

TEST(CardArt, EveryBaseCardHasItsOwnPortraitPictureAndAPackagedCopy) {
  const Json catalog = testing::read_json_file(testing::source_data() / "catalog.json");
  std::set<std::string> digests;
  for (const Json& card : catalog["cards"]) {
    const fs::path path = resolve_resource(testing::resources(), card["artwork"]);
    const std::string bytes = read_file(path).value_or("");
    const Image image = load_png(path);
    EXPECT_EQ(image.width, CARD_WIDTH) << card["id"];
    EXPECT_EQ(image.height, CARD_HEIGHT) << card["id"];
    const std::string digest = sha256_hex(bytes);
    // insert reports false for a digest already in the set, which is how two cards sharing a
    // picture are found.
    EXPECT_TRUE(digests.insert(digest).second) << "same picture twice: " << card["id"];
    // The copy is named by the digest of the card's own file, so redrawing a picture without
    // renewing its copy fails here.
    EXPECT_TRUE(fs::exists(testing::resources() / "assets/cards/content" / (digest + ".png"))) << card["id"];
  }
}

TEST(CardArt, DrawingIsReproducibleToTheByte) {
  // Card and palette are written out here so that edits to the packaged data cannot move the
  // pinned digest.
  const Json card = {{"id", "fixture_card"}, {"value", 45}};
  const Json palette = {{"sky_top", "#f7dcae"}, {"sky_bottom", "#eea36c"}, {"ink", "#4a3424"}, {"paper", "#fff6e6"},
                        {"accents", {"#e07a3f", "#c9513a", "#f2b441", "#7c9a6d", "#3f6e8c"}}, {"pattern", "rays"}};
  const std::string first = encode_png(render_card(card, palette, "clock"));
  EXPECT_EQ(encode_png(render_card(card, palette, "clock")), first);
  // Shows that the last argument really affects the drawing; equal bytes would mean it is ignored.
  EXPECT_NE(encode_png(render_card(card, palette, "train")), first);
  // Pinned so a change of compiler, flags or machine that moves a single pixel is noticed.
  EXPECT_EQ(sha256_hex(first), "1eaef2b92e6e52433a289a3f46db4741ee137771f2cb635d1de7f5e8b5cba0ed");
}

TEST(CardArt, ContactSheetShowsEveryCard) {
  // Kept in the build folder for people to look at.
  const fs::path sheet = VAQ_CONTACT_SHEET;
  // Stops here on failure, since the size checks below could otherwise read a sheet left by an
  // earlier run.
  ASSERT_EQ(write_contact_sheet(DataSet::load(testing::source_data()), testing::resources(), sheet), "");
  const Image image = load_png(sheet);
  const std::size_t cards = testing::read_json_file(testing::source_data() / "catalog.json")["cards"].size();
  // Thirteen columns of 180 pixels, each followed by a gap of 12, after a left margin of 12: 2508
  // pixels.
  EXPECT_EQ(image.width, 12 + 13 * (180 + 12));
  // Adding 12 before dividing by 13 rounds the row count up: 27 cards give 39 / 13 = 3 rows and a
  // height of 12 + 3 * 332 = 1008.
  EXPECT_EQ(image.height, 12 + static_cast<int>((cards + 12) / 13) * (320 + 12));
}

TEST(Presentation, PicturesPutTheirContentExactlyWhereTheViewsCutIt) {
  const fs::path dir = testing::resources() / "assets/presentation";
  for (const HomeTile& tile : home_tiles()) {
    const Image image = load_png(dir / (tile.picture + ".png"));
    ASSERT_EQ(image.width, 2560) << tile.picture;
    ASSERT_EQ(image.height, 1440) << tile.picture;
    expect_only_inside(image, tile_icon_region(tile), tile.picture);
  }
  expect_only_inside(load_png(dir / "车票数量框.png"), TICKET_FRAME, "ticket frame");
  expect_only_inside(load_png(dir / "记忆碎片（货币）数量框.png"), COIN_FRAME, "coin frame");
  expect_only_inside(load_png(dir / "鱼的标志.png"), AVATAR, "avatar");
  expect_only_inside(load_png(dir / "集卡册底部.png"), BOOK_SHEET, "book bottom");
  expect_only_inside(load_png(dir / "集卡册顶部.png"), BOOK_SHEET, "book top");
  expect_only_inside(load_png(dir / "梦境对决看板.png"), DUEL_BOARD, "duel board");
  const Image home = load_png(dir / "主页样图.png");
  // The sample picture only has to be large enough to contain the region cut from it.
  EXPECT_GE(home.width, static_cast<int>(HOME_ART.x + HOME_ART.w));
  EXPECT_GE(home.height, static_cast<int>(HOME_ART.y + HOME_ART.h));
}

TEST(Presentation, EveryPictureAndDoodleIconTheViewsNameIsPackaged) {
  const fs::path dir = testing::resources() / "assets/presentation";
  for (const std::string& file : presentation_files()) EXPECT_GT(load_png(dir / file).width, 0) << file;
  for (const char* icon : {"home", "setting-2", "video-camera", "mail", "diamond", "analytics", "trophy", "copy",
                           "layer", "mail-gift", "search", "cut", "gift", "upload", "clock", "note", "lock"}) {
    const std::string svg = read_file(dir / "doodle icons/SVG/interface" / (std::string(icon) + ".svg")).value_or("");
    EXPECT_NE(svg.find("<svg"), std::string::npos) << icon;
    // An exact text match, so an icon saved with other quotes or spacing in this attribute fails
    // as well.
    EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos) << icon;
  }
}

}  // namespace
}  // namespace vaq::content
