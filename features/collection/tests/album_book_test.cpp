// Set books and the missing-card slot on a plain paper view (no shell): scaling, the cover card's
// treatment, books without a card, and the slot's dash pattern.
#include <gtest/gtest.h>

#include "engine/render/effect.h"
#include "engine/testing/driver.h"
#include "features/collection/album_book.h"
#include "ui/kit/album_view.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using Json = vaq::model::Json;

// Each test gets a fresh driver with one album view sized 1280 by 720. The view is added under the
// driver's root, and `view` merely points at it.
class AlbumBookTest : public ::testing::Test {
 protected:
  AlbumBookTest() {
    view = &driver.root().add<vaq::ui::album_view>();
    view->set_rect({{0, 0}, {1280, 720}});
  }
  Json card_record(bool foil) {
    return {{"id", foil ? "foil:c1" : "c1"}, {"name", "晨光"}, {"value", 10}, {"foil", foil}};
  }
  Driver driver;
  vaq::ui::album_view* view = nullptr;
};

TEST_F(AlbumBookTest, ABookIsScaledToItsRectangleOnEachAxisAndItsCardOpensTheCaller) {
  int opened = 0;
  // The height keeps the 570 by 514 proportions, so both expected scales come to about 0.596.
  const float width = 340, height = 340 * 514.0f / 570.0f;
  Control& book = album_book::create(*view, *view, card_record(false), false, {10, 20, width, height},
                                     [&] { ++opened; });
  EXPECT_EQ(book.position(), Vec2(10, 20));
  EXPECT_FLOAT_EQ(book.scale().x, width / 570.0f);
  EXPECT_FLOAT_EQ(book.scale().y, height / 514.0f);
  auto* card = dynamic_cast<vaq::ui::memory_card*>(book.find_child("BookCard"));
  ASSERT_NE(card, nullptr);
  // The slot is compared unscaled: the book's own scale shrinks the card along with the sheets, so
  // the card's position stays in 570 by 514 coordinates.
  EXPECT_EQ(card->position(), album_book::CARD_SLOT.position);
  // Three degrees, about 0.0524 radians.
  EXPECT_NEAR(card->rotation(), 3.0f * 3.14159265f / 180.0f, 1e-5);
  EXPECT_FALSE(card->foil_updates()) << "a cover card never tilts after the pointer";
  ASSERT_TRUE(card->surface().effect());
  EXPECT_EQ(card->surface().effect()->name(), effects::ALBUM_COVER);
  // Emits the signal directly, so this checks the wiring to the callback and not pointer hit
  // testing.
  card->pressed.emit();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(book.find_child("FoilDecoration"), nullptr);
}

TEST_F(AlbumBookTest, AFoilBookLaysItsDecorationUnderTheSheetsAndTreatsThem) {
  // A 570 by 514 rectangle draws the book at scale 1. The empty callback is fine here because
  // nothing is pressed.
  Control& book = album_book::create(*view, *view, card_record(true), true, {0, 0, 570, 514}, {});
  // Must stop the test on failure, since `front()` on an empty list is undefined.
  ASSERT_FALSE(book.children().empty());
  EXPECT_EQ(book.children().front()->name(), "FoilDecoration");
  auto* bottom = dynamic_cast<TextureRect*>(book.find_child("BookBottom"));
  auto* top = dynamic_cast<TextureRect*>(book.find_child("BookTop"));
  ASSERT_TRUE(bottom && top);
  ASSERT_TRUE(bottom->effect() && top->effect());
  EXPECT_EQ(bottom->effect()->name(), effects::INK_ONLY);
  EXPECT_EQ(top->effect()->name(), effects::ALBUM_FOIL_TRIMMINGS);
  EXPECT_EQ(top->index_in_parent(), book.children().size() - 1) << "the top sheet lies over the card";
  auto* card = dynamic_cast<vaq::ui::memory_card*>(book.find_child("BookCard"));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->foil_enabled());
  EXPECT_FALSE(card->foil_updates());
}

// The record is empty but the foil flag is set, which shows that the decoration follows the flag
// and not the record.
TEST_F(AlbumBookTest, ABookWithoutARecordShowsOnlyItsSheets) {
  int opened = 0;
  Control& book = album_book::create(*view, *view, Json::object(), true, {0, 0, 570, 514}, [&] { ++opened; });
  EXPECT_EQ(book.find_child("BookCard"), nullptr);
  EXPECT_NE(book.find_child("FoilDecoration"), nullptr);
  driver.frame();
  // The outcome of the press itself isn't checked; the untouched counter is what proves that
  // nothing reacted.
  driver.press(book);
  EXPECT_EQ(opened, 0) << "nothing in it reacts to a press";
}

// Each entry pairs a dash's start with its length. On a side of 154 the starts run 0, 24, up to
// 144, and the last dash has only 154 - 144 = 10 left. A side of zero gives no dashes at all.
TEST(AlbumMissingSlot, DashesAreTwelveLongEveryTwentyFourAndTheLastIsCutAtTheSidesEnd) {
  const auto top = album_missing_slot::dashes(154);  // a 162-wide slot, 4 in from each edge
  // Stops the test on a wrong count, because the checks below index into the list.
  ASSERT_EQ(top.size(), 7u);
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_FLOAT_EQ(top[i].first, 24.0f * i);
  EXPECT_FLOAT_EQ(top[5].second, 12.0f);
  EXPECT_FLOAT_EQ(top.back().second, 10.0f);
  EXPECT_TRUE(album_missing_slot::dashes(0).empty());
}

}  // namespace
}  // namespace vaq::features
