/*
 * Lays a card detail over an album view in a headless window and checks what appears, finding
 * controls by node name or visible text. Detail builds the view and draws one frame; a test then
 * calls card_detail::show with a JSON record and draws again before it reads sizes or text.
 * Expected positions are in the layer's own units, which its scale turns into window pixels.
 */
#include <gtest/gtest.h>

#include "engine/testing/driver.h"
#include "ui/kit/album_view.h"
#include "ui/kit/card_detail.h"
#include "ui/kit/tests/support/test_host.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;
using testing::test_host;

struct Detail {
  Driver d;
  test_host host;
  album_view* view = nullptr;
  explicit Detail(Vec2 window) : d(window) {
    view = &d.root().add<album_view>();
    view->build(host);
    d.frame();
  }
  // Passes false so that only the view's direct children are searched. A node that is absent or of
  // another type comes back as null, so the tests assert on the pointer before using it.
  Control* layer() const { return dynamic_cast<Control*>(view->find_child("AlbumCardDetail", false)); }
  Label* description() const { return dynamic_cast<Label*>(view->find_child("CardDescription")); }
};

TEST(CardDetail, RecordWithoutNameOrDescriptionUsesTheDefaults) {
  Detail t({1920, 1080});
  // An empty object has neither key: the title falls back to a fixed text, and the empty
  // description stays empty instead of gaining a closing "。".
  card_detail::show(*t.view, Json::object());
  t.d.frame();
  ASSERT_NE(t.layer(), nullptr);
  EXPECT_EQ(t.layer()->z_index(), 100);
  EXPECT_NE(t.d.by_text("历史卡牌"), nullptr);
  ASSERT_NE(t.description(), nullptr);
  EXPECT_EQ(t.description()->text(), "");
}

TEST(CardDetail, ItemCardSentencesBecomeParagraphs) {
  Detail t({1920, 1080});
  card_detail::show(*t.view, {{"name", "齿轮"}, {"description", "加速。可叠加"}, {"item_effect", "speed"}});
  t.d.frame();
  ASSERT_NE(t.description(), nullptr);
  // The break goes after the inner "。", and the last sentence, which came without one, is given
  // its own.
  EXPECT_EQ(Driver::normalize(t.description()->text()), "加速。\n\n可叠加。");
  EXPECT_EQ(t.description()->theme_font_size(), 26.0f);
  EXPECT_EQ(t.description()->theme_constant("line_spacing"), 12.0f);
  EXPECT_EQ(t.description()->theme_color("font_color"), album_view::MUTED());
}

TEST(CardDetail, PortraitPutsTheCardAboveTheText) {
  Detail t({900, 1600});
  card_detail::show(*t.view, {{"name", "站台时钟"}, {"description", "指针停在六点零七分"}});
  t.d.frame(2);
  Control* layer = t.layer();
  ASSERT_NE(layer, nullptr);
  EXPECT_FLOAT_EQ(layer->scale().x, 1.0f);
  auto* card = layer->find_child_of_type<memory_card>();
  // The 250 wide card is centred in the 800 wide column: 50 + 275 = 325. Its height follows from
  // 9:16, 250 * 16 / 9 = 444.44.
  ASSERT_NE(card, nullptr);
  // bounds 900 x 1600: width 800 at x 50, panel 45 .. 1555.
  EXPECT_NEAR(card->position().x, 50 + (800 - 250) / 2.0f, 0.01);
  EXPECT_NEAR(card->size().y, 444.44f, 0.01);
  auto* scroll = dynamic_cast<Control*>(layer->find_child("CardDescriptionScroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_NEAR(scroll->position().y, 575 + 170, 0.01);
  // The text area runs from 745 to 1440 and the button starts at 1450, so long text scrolls
  // instead of running under the button.
  EXPECT_NEAR(scroll->rect().end().y, 45 + 1510 - 115, 0.01);  // 10 above "返回"
  auto* back = t.d.by_text("返回");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->size(), Vec2(200, 65));
  EXPECT_NEAR(back->position().y, 45 + 1510 - 105, 0.01);
  EXPECT_EQ(Driver::normalize(t.description()->text()), "指针停在六点零七分。");
}

TEST(CardDetail, LandscapePutsTheTextRightOfTheCard) {
  Detail t({1920, 1080});
  card_detail::show(*t.view, {{"name", "站台时钟"}});
  t.d.frame(2);
  Control* layer = t.layer();
  ASSERT_NE(layer, nullptr);
  // 1080 / 1.2 gives a layer 900 units high; the 810 high panel leaves 90 of them, as the portrait
  // panel does of 1600.
  EXPECT_FLOAT_EQ(layer->scale().x, 1.2f);
  auto* card = layer->find_child_of_type<memory_card>();
  ASSERT_NE(card, nullptr);
  EXPECT_NEAR(card->size().x, 350, 0.01);
  EXPECT_NEAR(card->size().y, 622.22f, 0.01);
  // Taken by index, so this relies on the panel being the layer's second child.
  auto* panel = dynamic_cast<Control*>(layer->child(1));
  ASSERT_NE(panel, nullptr);
  EXPECT_NEAR(panel->size().y, 810, 0.01);
  EXPECT_NEAR(panel->size().x, 1120, 0.01);
}

TEST(CardDetail, ShadeAndCardLeadNowhereAndReturnFreesTheOverlay) {
  Detail t({1920, 1080});
  bool page_pressed = false;
  auto& below = t.view->button(*t.view->canvas, "下面", {10, 10, 200, 80}, kit_action([&] { page_pressed = true; }));
  card_detail::show(*t.view, {{"name", "站台时钟"}});
  card_detail::show(*t.view, {{"name", "铁桥"}});  // each call adds one
  t.d.frame();
  int layers = 0;
  for (const auto& child : t.view->children()) layers += child->name() == "AlbumCardDetail";
  EXPECT_EQ(layers, 2);
  EXPECT_FALSE(t.d.press(below));
  EXPECT_FALSE(page_pressed);
  t.d.key(Key::Escape);  // no keyboard handling
  t.d.frame();
  ASSERT_NE(t.layer(), nullptr);
  // The way back has to work even while the host is busy.
  t.host.busy = true;
  const auto backs = t.d.all_by_text("返回");
  ASSERT_EQ(backs.size(), 2u);
  ASSERT_TRUE(t.d.press(*backs.back()));  // the top overlay's
  // The closed overlay is counted after another frame; one of the two must remain.
  t.d.frame();
  layers = 0;
  for (const auto& child : t.view->children()) layers += child->name() == "AlbumCardDetail";
  EXPECT_EQ(layers, 1);
}

}  // namespace
}  // namespace vaq::ui
