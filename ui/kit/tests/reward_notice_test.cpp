/*
 * Drives reward notices and paper confirmations through a simulated window with key and button
 * events, then checks what is left in the tree. A closed notice leaves the tree, while a
 * confirmation is only hidden and can be shown again. Both answer Escape, which goes to the
 * topmost visible sheet. Layout is checked in numbers for a landscape and a portrait window. Most
 * checks follow a driver.frame(), which gives layout and queued deletions their turn.
 */
#include "ui/kit/reward_notice.h"

#include <gtest/gtest.h>

#include "engine/gui/line_edit.h"
#include "engine/testing/driver.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/paper_confirmation.h"

namespace vaq::ui {
namespace {

using vaq::engine::Control;
using vaq::engine::Key;
using vaq::engine::Vec2;

class SheetFixture : public ::testing::Test {
 protected:
  // The owner fills the window and gets one frame before a test starts, so sheets added to it meet
  // an owner that is already laid out.
  SheetFixture() {
    owner = &driver.root().add<Control>();
    owner->set_name("shell");
    owner->set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
    driver.frame();
  }

  // The owner's tree holds the sheet and the caller gets a reference to it. The signals add to
  // counters of the fixture, so a test with several rounds has to reset them itself.
  paper_confirmation& make_sheet() {
    auto& sheet = owner->add<paper_confirmation>();
    sheet.confirmed.connect([this] { ++confirmations; });
    sheet.canceled.connect([this] { ++cancellations; });
    return sheet;
  }

  // A notice that was closed can still be a child until its queued deletion runs. Leaving those
  // out makes the count mean notices that are still in use.
  int notices() const {
    int n = 0;
    for (const auto& child : owner->children())
      if (child->name() == reward_notice::NAME && !child->is_queued_for_deletion()) ++n;
    return n;
  }

  vaq::engine::Driver driver{{1600, 900}};
  Control* owner = nullptr;
  int confirmations = 0;
  int cancellations = 0;
};

TEST_F(SheetFixture, ANoticeShowsItsTextsUnchangedAndClosesWithItsButton) {
  auto& notice = reward_notice::show(*owner, "收录奖励", "获得 120 记忆碎片。");
  driver.frame();
  EXPECT_EQ(notice.name(), "RewardNotice");
  EXPECT_EQ(notice.z_index(), 200);
  EXPECT_EQ(notice.heading()->text(), "收录奖励");
  EXPECT_EQ(notice.message()->text(), "获得 120 记忆碎片。") << "shown as given, without typesetting";
  EXPECT_EQ(notice.card(), nullptr);
  EXPECT_TRUE(notice.ok_button()->has_focus());
  // Landscape without a card: the panel is 1120 × 600, centred on the 900-high canvas.
  EXPECT_EQ(notice.panel()->size(), (Vec2{1120, 600}));
  EXPECT_EQ(notice.content()->scale(), (Vec2{1, 1}));
  ASSERT_TRUE(driver.press(*notice.ok_button()));
  driver.frame();
  EXPECT_EQ(notices(), 0);
}

TEST(RewardNotice, OverAPlainNodeOwnerItCoversTheWindow) {
  vaq::engine::Driver driver({900, 1600});
  // A plain Node has no rectangle to fill, so the notice has to take its size from the window,
  // here 900 × 1600.
  auto& shell = driver.root().add<vaq::engine::Node>();
  auto& notice = reward_notice::show(shell, "提示", "内容");
  driver.frame();
  EXPECT_EQ(notice.size(), (Vec2{900, 1600}));
  // Portrait: the canvas is 900 wide, so the panel is 820 wide and 600 high at scale 1.
  EXPECT_EQ(notice.panel()->size(), (Vec2{820, 600}));
  driver.key(Key::Escape);
  driver.frame();
  EXPECT_EQ(shell.child_count(), 0u);
}

TEST_F(SheetFixture, EnterClosesTheNoticeThroughItsFocusedButton) {
  reward_notice::show(*owner, "提示", "已领取。");
  driver.frame();
  driver.key(Key::Enter);
  driver.frame();
  EXPECT_EQ(notices(), 0);
}

TEST_F(SheetFixture, ANoticeWithACardPlacesItByTheWindowsShape) {
  // The value is written as 30.0 to show that a fractional JSON number still gives the whole face
  // value 30. The artwork is empty, so no picture is needed.
  const auto card = vaq::engine::Json::parse(
      R"({"name": "晨光", "value": 30.0, "foil": true, "foil_pattern": "stardust", "artwork": ""})");
  auto& wide = reward_notice::show(*owner, "获得卡牌", "晨光", card);
  driver.frame();
  ASSERT_NE(wide.card(), nullptr);
  EXPECT_EQ(wide.card()->card_name(), "晨光");
  EXPECT_EQ(wide.card()->face_value(), 30);
  EXPECT_TRUE(wide.card()->foil_enabled());
  EXPECT_EQ(wide.card()->foil_pattern(), "stardust");
  // The card must not catch the pointer, as it is only shown here and the notice handles the
  // input.
  EXPECT_EQ(wide.card()->mouse_filter(), vaq::engine::MouseFilter::Ignore);
  EXPECT_FLOAT_EQ(wide.panel()->size().y, 810);
  EXPECT_FLOAT_EQ(wide.card()->size().x, 350);
  // Cards keep a 9:16 shape: 350 × 16 / 9 = 622.2 here, and 250 × 16 / 9 = 444.4 in the portrait
  // window below.
  EXPECT_NEAR(wide.card()->size().y, 622.2, 0.1);
  EXPECT_EQ(wide.card()->position(), (wide.panel()->position() + Vec2{48, 90}));
  // The heading stands to the right of the card: 48 of margin, 350 of card and a gap of 57 make
  // 455.
  EXPECT_FLOAT_EQ(wide.heading()->position().x, wide.panel()->position().x + 455);

  // The notice stays open while the window turns to portrait, so it has to lay itself out again.
  // The card moves to the middle of the panel and the heading goes below it.
  driver.set_window_size({900, 1600});
  driver.frame();
  EXPECT_FLOAT_EQ(wide.card()->size().x, 250);
  EXPECT_NEAR(wide.card()->size().y, 444.4, 0.1);
  const float panel_centre = wide.panel()->position().x + wide.panel()->size().x / 2;
  // 125 is half of the card's width of 250.
  EXPECT_FLOAT_EQ(wide.card()->position().x + 125, panel_centre);
  EXPECT_NEAR(wide.heading()->position().y, wide.card()->position().y + 444.4 + 35, 0.1);
}

TEST_F(SheetFixture, EscapeActsOnTheTopmostSheetOnlyAndIsConsumedThere) {
  auto& first = reward_notice::show(*owner, "第一", "一");
  auto& second = reward_notice::show(*owner, "第二", "二");
  driver.frame();
  EXPECT_TRUE(second.is_topmost());
  EXPECT_FALSE(first.is_topmost());
  driver.key(Key::Escape);
  driver.frame();
  ASSERT_EQ(notices(), 1);
  EXPECT_EQ(owner->find_child(reward_notice::NAME, false), &first);

  // A confirmation shown after the remaining notice lies above it and takes the key.
  auto& sheet = make_sheet();
  sheet.dialog_text = "确定出售吗？";
  sheet.popup_centered();
  driver.frame();
  driver.key(Key::Escape);
  // No frame has run since the key, so the signal and the hiding must both happen while the key is
  // being handled.
  EXPECT_EQ(cancellations, 1);
  EXPECT_FALSE(sheet.visible());
  EXPECT_FALSE(sheet.is_queued_for_deletion()) << "a confirmation is hidden, never freed";
  EXPECT_EQ(notices(), 1);
  // With the sheet hidden, the next Escape reaches the notice.
  driver.key(Key::Escape);
  driver.frame();
  EXPECT_EQ(cancellations, 1);
  EXPECT_EQ(notices(), 0);
}

TEST_F(SheetFixture, ConfirmationKeysAcceptAndCancel) {
  auto& sheet = make_sheet();
  // This frame lets the new sheet enter the tree, which is the moment it hides itself.
  driver.frame();
  EXPECT_FALSE(sheet.visible()) << "hidden as soon as it enters the tree";
  driver.key(Key::Escape);
  EXPECT_EQ(cancellations, 0) << "a hidden sheet ignores the cancel key";

  struct Case {
    Key key;
    int confirmations;
    int cancellations;
  };
  // The same sheet is opened again in each round, so the focus has to return to the confirm button
  // after the sheet was hidden. The counters are cleared first, which makes each row's expected
  // numbers stand alone.
  for (const Case& c : {Case{Key::Enter, 1, 0}, Case{Key::Space, 1, 0}, Case{Key::Escape, 0, 1}}) {
    confirmations = cancellations = 0;
    sheet.dialog_text = "确定赠送吗？";
    sheet.popup_centered({480, 240});
    driver.frame();
    ASSERT_TRUE(sheet.visible());
    ASSERT_TRUE(sheet.ok_button()->has_focus());
    driver.key(c.key);
    driver.frame();
    EXPECT_EQ(confirmations, c.confirmations);
    EXPECT_EQ(cancellations, c.cancellations);
    EXPECT_FALSE(sheet.visible());
  }
  // The test sets only dialog_text, so the heading and both button texts read here are the
  // defaults.
  EXPECT_EQ(sheet.name(), "PaperConfirmation");
  EXPECT_EQ(sheet.heading()->text(), "确认操作");
  EXPECT_EQ(sheet.ok_button()->text(), "确认");
  EXPECT_EQ(sheet.cancel_button()->text(), "取消");
}

TEST_F(SheetFixture, ASheetThatStaysOnOkConfirmsEachPress) {
  auto& sheet = make_sheet();
  sheet.title = "修改玩家名";
  sheet.ok_button_text = "保存";
  // With this off, confirming only emits the signal and the sheet stays open, so two presses give
  // two confirmations. Cancelling still hides it.
  sheet.dialog_hide_on_ok = false;
  sheet.popup_centered();
  driver.frame();
  ASSERT_TRUE(driver.press(*sheet.ok_button()));
  ASSERT_TRUE(driver.press(*sheet.ok_button()));
  EXPECT_EQ(confirmations, 2);
  EXPECT_TRUE(sheet.visible());
  ASSERT_TRUE(driver.press(*sheet.cancel_button()));
  EXPECT_EQ(cancellations, 1);
  EXPECT_FALSE(sheet.visible());
}

TEST_F(SheetFixture, TheOwnersFormMovesUnderTheMessageOnceAndButtonsSitSideBySide) {
  auto& sheet = make_sheet();
  // The form's controls are added straight to the sheet, and the sheet moves them into its form
  // column by the time it has been shown.
  auto& field = sheet.add<vaq::engine::LineEdit>();
  field.set_name("NameField");
  auto& error = sheet.add<vaq::engine::Label>("");
  error.set_name("NameError");
  driver.frame();
  sheet.popup_centered();
  driver.frame();
  // Showing the sheet a second time must neither move nor copy the form again. The walk below
  // searches the whole sheet for a second NameField.
  sheet.popup_centered();
  driver.frame();

  ASSERT_NE(sheet.form_column(), nullptr);
  const auto& column = sheet.form_column()->children();
  // Three children are one entry ahead of the form, then the field and the error label in the
  // order they were added.
  ASSERT_EQ(column.size(), 3u);
  EXPECT_EQ(column[1].get(), &field);
  EXPECT_EQ(column[2].get(), &error);
  EXPECT_FALSE(sheet.message()->visible()) << "an empty message is hidden";
  int fields = 0;
  sheet.walk([&](vaq::engine::Node& n) {
    if (n.name() == "NameField") ++fields;
    return true;
  });
  EXPECT_EQ(fields, 1);

  const float centre = sheet.panel()->position().x + sheet.panel()->size().x / 2;
  // The cancel button spans centre - 260 to centre - 20, as it is 240 wide, and the confirm button
  // starts at centre + 20. That leaves a gap of 40 around the panel's centre.
  EXPECT_FLOAT_EQ(sheet.ok_button()->position().x, centre + 20);
  EXPECT_FLOAT_EQ(sheet.cancel_button()->position().x, centre - 260);
  EXPECT_EQ(sheet.cancel_button()->size(), (Vec2{240, 104}));
  EXPECT_FLOAT_EQ(sheet.cancel_button()->position().y, sheet.ok_button()->position().y);
}

TEST_F(SheetFixture, ANoticeTakesEveryPointerInputAndASheetFreedUnshownLeavesNothing) {
  auto& below = owner->add<vaq::engine::Button>("下面");
  below.set_rect({{10, 10}, {100, 40}});
  int pressed = 0;
  below.on_pressed = [&] { ++pressed; };
  reward_notice::show(*owner, "提示", "内容");
  driver.frame();
  // The result of press is not checked, because only the button's own counter tells whether the
  // input got through the notice.
  driver.press(below);
  EXPECT_EQ(pressed, 0);

  auto& unshown = make_sheet();
  driver.frame();
  // This sheet was never popped up, so freeing it has to work without anything that showing would
  // have set up.
  unshown.queue_free();
  driver.frame();
  EXPECT_EQ(owner->find_child(paper_confirmation::NAME, false), nullptr);
}

}  // namespace
}  // namespace vaq::ui
