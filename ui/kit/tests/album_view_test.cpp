/*
 * Checks album_view through a real control tree, with a test host that records navigation,
 * confirmations and sheet motions. Each test builds its own Page, adds controls or opens sheets on
 * it, and advances frames before looking controls up or pressing them through the driver. The
 * later tests cover the look: theme values, button boxes and icons.
 */
#include <gtest/gtest.h>

#include "engine/gui/scroll_container.h"
#include "engine/testing/driver.h"
#include "ui/kit/album_view.h"
#include "ui/kit/tests/support/test_host.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;
using testing::test_host;

// One built view in a 1920 x 1080 window. The control tree holds the view, and the pointer here
// only refers to it.
struct Page {
  Driver d{{1920, 1080}};
  test_host host;
  album_view* view = nullptr;
  explicit Page(bool busy = false) {
    // The busy state is set before the build so that everything the view creates already sees it.
    host.busy = busy;
    view = &d.root().add<album_view>();
    view->build(host);
    d.frame();
  }
  int count(std::string_view name) {
    int n = 0;
    view->walk([&](Node& node) {
      // A closed sheet can still be in the tree while it waits for deletion, so queued nodes are
      // not counted.
      if (node.name() == name && !node.is_queued_for_deletion()) ++n;
      return true;
    });
    return n;
  }
};

TEST(AlbumView, WhileBusyOnlyTheWayHomeAndSheetClosersStayEnabled) {
  Page p(true);
  album_view& v = *p.view;
  auto& home = v.button(*v.canvas, "主页", {0, 0, 200, 80}, kit_action::go_to(p.host, "主页"));
  // The same kind of action as the home button with another target, which shows that the exception
  // depends on the destination and not on navigation as such.
  auto& station = v.button(*v.canvas, "神秘车站", {0, 100, 200, 80}, kit_action::go_to(p.host, "神秘车站"));
  auto& plain = v.button(*v.canvas, "刷新", {0, 200, 200, 80}, kit_action([] {}));
  auto& flow = v.flow_button(*v.canvas, "主页", kit_action::go_to(p.host, "主页"));
  EXPECT_FALSE(home.disabled());
  EXPECT_TRUE(album_view::is_home_escape(home));
  EXPECT_TRUE(station.disabled());
  EXPECT_FALSE(album_view::is_home_escape(station));
  EXPECT_TRUE(plain.disabled());
  EXPECT_TRUE(flow.disabled());  // no exception for flowing buttons

  v.modal("选择图案");
  p.d.frame();
  auto* close = p.d.by_name("CloseAlbumModal");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(Driver::is_enabled(*close));
  // The card view is opened over the sheet, and its way back must stay enabled while busy as well.
  v.show_card({{"name", "站台时钟"}});
  p.d.frame();
  auto* back = p.d.by_text("返回");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(Driver::is_enabled(*back));
}

TEST(AlbumView, HomeEscapeButtonNavigatesHome) {
  Page p(true);
  auto& home = p.view->button(*p.view->canvas, "主页", {0, 0, 200, 80}, kit_action::go_to(p.host, "主页"));
  p.d.frame();
  // A busy host must not only leave the button enabled: the press has to reach the host as one
  // visit.
  EXPECT_TRUE(p.d.press(home));
  EXPECT_EQ(p.host.visited, std::vector<std::string>{"主页"});
}

TEST(AlbumView, PagerCountsFromZeroAndStopsAtBothEnds) {
  struct Case {
    int page, pages;
    bool busy, prev_on, next_on;
    const char* label;
  };
  // Pages count from 0 and labels from 1, so page 2 of 3 reads "3 / 3" and has no next page. The
  // last case has neighbours on both sides, but the busy host disables both buttons.
  const Case cases[] = {{0, 1, false, false, false, "1 / 1"},
                        {0, 3, false, false, true, "1 / 3"},
                        {1, 3, false, true, true, "2 / 3"},
                        {2, 3, false, true, false, "3 / 3"},
                        {1, 3, true, false, false, "2 / 3"}};
  for (const Case& c : cases) {
    Page p(c.busy);
    std::vector<int> asked;
    p.view->_pager(*p.view->canvas, c.page, c.pages, 1300, [&](int page) { asked.push_back(page); });
    p.d.frame();
    auto* prev = p.d.by_text("上一页");
    auto* next = p.d.by_text("下一页");
    ASSERT_NE(prev, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Driver::is_enabled(*prev), c.prev_on) << c.label;
    EXPECT_EQ(Driver::is_enabled(*next), c.next_on) << c.label;
    EXPECT_NE(p.d.by_text(c.label), nullptr) << c.label;
    if (c.next_on) {
      p.d.press(*next);
      // The callback receives the page to open, not a step: pressing next on page 0 asks for 1.
      EXPECT_EQ(asked, std::vector<int>{c.page + 1});
    }
  }
}

TEST(AlbumView, EmptyMessagesAreCentredAndGrey) {
  Page p;
  // The red passed here must lose to the grey of empty messages; the ordinary text below keeps the
  // ink colour.
  auto& empty = p.view->text_at(*p.view->canvas, "没有符合筛选的回响。", {0, 0, 800, 80}, 28, Color::from_hex("ff0000"));
  auto& normal = p.view->text_at(*p.view->canvas, "消耗2张", {0, 100, 800, 80});
  EXPECT_EQ(empty.horizontal_alignment(), TextAlign::Center);
  EXPECT_EQ(empty.theme_color("font_color"), Color::from_hex("858b7b"));
  EXPECT_EQ(normal.theme_color("font_color"), home_view::INK());
  EXPECT_EQ(Driver::normalize(normal.text()), "消耗 2 张");
  EXPECT_EQ(normal.mouse_filter(), MouseFilter::Ignore);
}

TEST(AlbumView, WrappedTextKeepsItsRectangle) {
  Page p;
  auto& label = p.view->text_at(*p.view->canvas, "一段很长的说明文字，会在很窄的框里换成好几行显示。", {10, 20, 120, 40}, 28);
  p.d.frame(2);
  EXPECT_EQ(label.position(), Vec2(10, 20));
  // Unwrapped, the text would be far wider than 120 units, so an unchanged width shows that it
  // wraps instead of stretching the label. The height is not checked.
  EXPECT_EQ(label.size().x, 120.0f);
  EXPECT_EQ(label.wrap(), TextWrap::Smart);
  // Plain texts of the base are left as given.
  auto& plain = p.view->_text("消耗2张", {0, 0, 300, 40}, 20);
  EXPECT_EQ(plain.text(), "消耗2张");
}

TEST(AlbumView, OnlyOneSheetIsOpenAtATime) {
  Page p;
  auto& first = p.view->modal("第一张");
  first.add<Label>("甲");
  p.d.frame();
  // Opened without closing the first, so the view itself has to replace the sheet and point
  // modal_body at the new one.
  auto& second = p.view->modal("第二张");
  p.d.frame();
  EXPECT_EQ(p.count("AlbumModal"), 1);
  EXPECT_EQ(p.view->modal_body, &second);
  EXPECT_EQ(p.d.by_text("第一张"), nullptr);
  EXPECT_NE(p.d.by_text("第二张"), nullptr);
  // Each of the two sheets plays its entry motion once.
  EXPECT_EQ(p.host.entered, 2);
  // The shade holds the page back; "关闭" closes the sheet.
  auto& below = p.view->button(*p.view->canvas, "下面", {100, 100, 200, 80}, kit_action([] {}));
  // Index 0 puts the button behind the canvas's other children.
  p.view->canvas->move_child(below, 0);
  p.d.frame();
  // The button itself is enabled, so a failed press means that the sheet's shade took the input.
  EXPECT_FALSE(p.d.press(below));
  ASSERT_TRUE(p.d.press(*p.d.by_name("CloseAlbumModal")));
  p.d.frame();
  EXPECT_EQ(p.count("AlbumModal"), 0);
  // After closing, overlay has to read as empty, since other code uses it to tell whether a sheet
  // is open.
  EXPECT_FALSE(p.view->overlay);
  p.view->close_modal();  // nothing open: nothing happens
}

TEST(AlbumView, CardViewClosesBackToTheSheet) {
  Page p;
  p.view->modal("图案");
  // Unlike a second sheet, a card view is laid over the open one, so both are counted until the
  // way back is pressed.
  p.view->show_card({{"name", "站台时钟"}, {"value", 20}});
  p.d.frame();
  EXPECT_EQ(p.count("AlbumCardView"), 1);
  EXPECT_EQ(p.count("AlbumModal"), 1);
  ASSERT_TRUE(p.d.press_text("返回"));
  p.d.frame();
  EXPECT_EQ(p.count("AlbumCardView"), 0);
  EXPECT_EQ(p.count("AlbumModal"), 1);
  // Closing the card view must not clear the record of the sheet beneath it.
  EXPECT_TRUE(p.view->overlay);
}

TEST(AlbumView, CardOfAnEmptyRecordUsesTheDefaults) {
  Page p;
  // An empty object leaves every value to the defaults. The rectangle has the 9:16 shape of a
  // card, 240 x 426.67, and also becomes the card's minimum size.
  memory_card& c = p.view->card(*p.view->canvas, Json::object(), {0, 0, 240, 240 * 16.0f / 9.0f});
  EXPECT_EQ(c.card_name(), "历史卡牌");
  EXPECT_EQ(c.face_value(), 0);
  EXPECT_FALSE(c.foil_enabled());
  EXPECT_EQ(c.foil_pattern(), "rainbow");
  EXPECT_EQ(c.artwork_source(), "");
  EXPECT_EQ(c.custom_minimum_size(), Vec2(240, 240 * 16.0f / 9.0f));
  memory_card& foil = p.view->card(*p.view->canvas,
                                   {{"name", "潮汐 · 镭射 · 涟漪"}, {"value", 30.0}, {"foil", true}, {"foil_pattern", "ripple"}},
                                   {300, 0, 240, 426.7f});
  // Only the part of the name before the first separator is shown; the foil and pattern words
  // after it are cut. The value given as 30.0 must arrive as the whole number 30.
  EXPECT_EQ(foil.card_name(), "潮汐");
  EXPECT_EQ(foil.face_value(), 30);
  EXPECT_TRUE(foil.foil_enabled());
}

TEST(AlbumView, ConfirmOperationAsksTheHost) {
  Page p;
  bool ran = false;
  p.view->confirm_operation("确定收录？", [&] { ran = true; });
  ASSERT_EQ(p.host.confirmations, std::vector<std::string>{"确定收录？"});
  // The action runs only when the host's pending confirmation is carried out, so the request is
  // asserted first.
  p.host.pending();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(p.view->compact_patterns());
}

}  // namespace
}  // namespace vaq::ui

namespace vaq::ui {
namespace {

using namespace vaq::engine;

// Reads the theme object directly, then checks through a field on the canvas that controls below
// the view inherit it.
TEST(AlbumView, PaperThemeDressesEveryControlKindOfThePage) {
  Page p;
  const ThemeRef& theme = p.view->theme();
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->default_font_size(), 28.0f);
  for (const char* kind : {"Label", "Button", "OptionButton", "LineEdit", "CheckBox", "PopupMenu"})
    EXPECT_EQ(theme->color(kind, "font_color"), home_view::INK()) << kind;
  // Labels have no box of their own, so plain text is drawn without a background.
  EXPECT_EQ(theme->stylebox("Label", "normal"), nullptr);
  for (const char* kind : {"Button", "OptionButton", "LineEdit", "CheckBox"}) {
    EXPECT_EQ(theme->stylebox(kind, "normal")->bg_color, Color::white()) << kind;
    // Hover, pressed and disabled share one tint in the theme; the buttons made by button()
    // replace the hover colour, as the next test shows.
    for (const char* state : {"hover", "pressed", "disabled"})
      EXPECT_EQ(theme->stylebox(kind, state)->bg_color, Color::from_hex("f2f4ec")) << kind << " " << state;
    EXPECT_EQ(theme->stylebox(kind, "normal")->corner_radius, CornerRadii::all(14));
  }
  EXPECT_EQ(theme->stylebox("OptionButton", "normal")->content_margin.right, 60.0f);
  EXPECT_EQ(theme->stylebox("LineEdit", "normal")->content_margin, (Margins{26, 4, 26, 4}));
  EXPECT_EQ(theme->stylebox("Button", "normal")->content_margin, (Margins{26, 10, 26, 10}));
  EXPECT_EQ(theme->color("Button", "font_disabled_color"), Color::from_hex("989d92"));
  EXPECT_EQ(theme->stylebox("PopupMenu", "hover")->bg_color, album_view::SAGE());
  EXPECT_EQ(theme->constant("PopupMenu", "v_separation"), 30.0f);
  // Controls on the canvas find it through the view.
  auto& field = p.view->canvas->add<LineEdit>();
  EXPECT_EQ(field.theme_color("font_placeholder_color"), album_view::MUTED());
}

TEST(AlbumView, ButtonBoxesFollowSelectedAndQuiet) {
  Page p;
  auto& plain = p.view->button(*p.view->canvas, "普通", {0, 0, 200, 80}, kit_action([] {}));
  // The two trailing flags are selected and then quiet. Selected fills the box with sage and drops
  // the border; quiet is checked only for the missing border.
  auto& chosen = p.view->button(*p.view->canvas, "已选", {0, 100, 200, 80}, kit_action([] {}), true);
  auto& quiet = p.view->button(*p.view->canvas, "安静", {0, 200, 200, 80}, kit_action([] {}), false, true);
  EXPECT_EQ(plain.theme_stylebox("normal")->bg_color, Color::white());
  EXPECT_EQ(plain.theme_stylebox("hover")->bg_color, album_view::SAGE());
  EXPECT_EQ(plain.theme_stylebox("normal")->border_color, Color::from_hex("999f91"));
  EXPECT_EQ(chosen.theme_stylebox("normal")->bg_color, album_view::SAGE());
  EXPECT_EQ(chosen.theme_stylebox("normal")->border_color, Color::transparent());
  EXPECT_EQ(quiet.theme_stylebox("normal")->border_color, Color::transparent());
  // The radius of 22 and the font size of 30 differ from the theme's 14 and 28, so button() has to
  // set its own values over the theme.
  EXPECT_EQ(plain.theme_stylebox("normal")->corner_radius, CornerRadii::all(22));
  EXPECT_EQ(plain.theme_font_size(), 30.0f);
}

TEST(AlbumView, DoodleIconsArePackagedPictures) {
  Page p;
  auto& icon = p.view->_doodle(*p.view->canvas, "home", {0, 0, 88, 88});
  // Without the packaged pictures there is nothing to compare, so the test is skipped, including
  // the check of the unknown name.
  if (!icon.texture()) GTEST_SKIP() << "packaged icons not gathered";
  EXPECT_EQ(icon.mouse_filter(), MouseFilter::Ignore);
  EXPECT_EQ(icon.stretch_mode(), StretchMode::KeepAspectCentered);
  // An unknown icon name must still return a control, only without a texture.
  EXPECT_EQ(p.view->_doodle(*p.view->canvas, "no-such-icon", {0, 0, 88, 88}).texture(), nullptr);
}

}  // namespace
}  // namespace vaq::ui
