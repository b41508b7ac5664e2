/*
 * Tests the home view at two levels. The first tests add a bare home_view to a Driver window,
 * build it against a test_host and call its helpers directly; it then shows the 2560 x 1440 design
 * canvas, scaled and centred. The tests under VAQ_SERVER_EXE sign a fresh account in on the real
 * shell, write values into the shell's local state and read the controls back by name. Order
 * matters there: polls are put off before fields are set by hand, and a step or a rebuild comes
 * before the controls are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gui/box_container.h"
#include "engine/gui/flow_container.h"
#include "engine/gui/range.h"
#include "engine/testing/driver.h"
#include "ui/kit/home_view.h"
#include "ui/kit/mobile_safe_area.h"
#include "ui/kit/profile_image.h"
#include "ui/kit/status_style.h"
#include "ui/kit/tests/support/test_host.h"
#ifdef VAQ_SERVER_EXE
#include "model/workshop_rules.h"
#include "shell/tests/support/layout_check.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/tests/support/golden.h"
#endif

namespace vaq::ui {
namespace {

using namespace vaq::engine;
using testing::test_host;

// A window with the scale and offset expected of the canvas. The factor is the smaller of width /
// 2560 and height / 1440, and the space left over is split evenly. For 1150 x 1000 that is 1150 /
// 2560 = 0.44921875; the canvas is then 646.875 high and starts at (1000 - 646.875) / 2 =
// 176.5625.
struct FitCase {
  Vec2 window;
  float factor;
  Vec2 position;
};

TEST(HomeView, DesignCanvasIsLetterboxedInTheWindow) {
  const FitCase cases[] = {
      {{1920, 1080}, 0.75f, {0, 0}},
      {{1150, 1000}, 0.44921875f, {0, 176.5625f}},
      {{1149, 1000}, 0.448828125f, {0, 176.84375f}},
      {{900, 1600}, 0.3515625f, {0, 546.875f}},
      {{1080, 2400}, 0.421875f, {0, 896.25f}},
      {{3000, 1440}, 1.0f, {220, 0}},
  };
  for (const FitCase& c : cases) {
    Driver d(c.window);
    test_host host;
    auto& view = d.root().add<home_view>();
    view.build(host);
    d.frame();
    ASSERT_NE(view.canvas, nullptr);
    EXPECT_FLOAT_EQ(view.canvas->scale().x, c.factor) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(view.canvas->scale().y, c.factor);
    EXPECT_NEAR(view.canvas->position().x, c.position.x, 1e-3);
    EXPECT_NEAR(view.canvas->position().y, c.position.y, 1e-3);
    // The canvas keeps its design size in every case; fitting changes its scale and position
    // alone, so children can be placed in fixed design units.
    EXPECT_EQ(view.canvas->size(), Vec2(2560, 1440));
  }
}

TEST(HomeView, FitFollowsEveryResize) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  d.frame();
  // The width decides: 1080 / 2560 = 0.421875, which draws the canvas 607.5 high and leaves 896.25
  // above it.
  d.set_window_size({1080, 2400});
  d.frame();
  EXPECT_FLOAT_EQ(view.canvas->scale().x, 0.421875f);
  EXPECT_NEAR(view.canvas->position().y, 896.25f, 1e-3);
}

TEST(HomeView, SafeAreaCountsOnlyOnMobile) {
  Driver d({2400, 1080});
  test_host host;
  // Position and size, not two corners: the area starts 100 from the left and reaches the window's
  // right edge at 2400.
  host.metrics.safe_area = {100, 0, 2300, 1080};
  auto& view = d.root().add<home_view>();
  view.build(host);
  d.frame();
  EXPECT_EQ(view._home_safe_rect(), Rect2(0, 0, 2400, 1080));  // desktop ignores the report
  d.set_platform(PlatformFamily::Android);
  EXPECT_EQ(view._home_safe_rect(), Rect2(100, 0, 2300, 1080));
  // The window has not been resized since the platform changed, so the test asks for the new fit
  // itself. Height still decides, 1080 / 1440 = 0.75, and the 1920 wide canvas is centred in the
  // 2300 wide area: 100 + 190 = 290.
  view._fit();
  EXPECT_FLOAT_EQ(view.canvas->scale().x, 0.75f);
  EXPECT_FLOAT_EQ(view.canvas->position().x, 100 + (2300 - 1920) / 2.0f);

  const Rect2 whole(0, 0, 2400, 1080);
  // An empty report and one wholly outside the window both fall back to the whole window; using
  // either would leave the canvas no room on screen.
  for (const Rect2& reported : {Rect2(0, 0, 0, 0), Rect2(5000, 5000, 100, 100)}) {
    host.metrics.safe_area = reported;
    EXPECT_EQ(view._home_safe_rect(), whole);
  }
  // The good report is put back first, so that the transform alone can cause the fallback. Scaling
  // by zero has no inverse, and the way from screen to canvas needs one.
  host.metrics.safe_area = {100, 0, 2300, 1080};
  host.metrics.screen_transform = Transform2D::scaling({0, 0});
  EXPECT_EQ(view._home_safe_rect(), whole);  // singular transform
}

TEST(HomeView, FromScreenUsesTheScreenTransform) {
  Driver d({1000, 500});
  auto& control = d.root().add<Control>();
  control.set_rect({0, 0, 1000, 500});
  d.frame();
  // Physical pixels at twice the canvas resolution.
  const Rect2 local =
      mobile_safe_area::from_screen(control, {200, 0, 1600, 1000}, Transform2D::scaling({2, 2}));
  // Going back through the scaling halves position and size alike: 200 becomes 100, and 1600 x
  // 1000 becomes 800 x 500.
  EXPECT_EQ(local, Rect2(100, 0, 800, 500));
}

TEST(HomeView, LinksAreDisabledWhileBusyExceptTheWayHome) {
  Driver d({1920, 1080});
  test_host host;
  // Set before the links are made, since they are checked in the state they get while the host is
  // busy.
  host.busy = true;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& other = view._link("车站", {0, 0, 200, 60}, kit_action::go_to(host, "神秘车站"));
  auto& home = view._link("主页", {0, 100, 200, 60}, kit_action::go_to(host, "主页"));
  // An action without a target page counts as an ordinary one and is disabled as well; the
  // exemption belongs to the link whose target is "主页".
  auto& plain = view._link("刷新", {0, 200, 200, 60}, kit_action([] {}));
  d.frame();
  EXPECT_TRUE(other.disabled());
  EXPECT_TRUE(plain.disabled());
  EXPECT_FALSE(home.disabled());
  EXPECT_TRUE(d.press(home));
  EXPECT_EQ(host.visited, std::vector<std::string>{"主页"});
  // A disabled link looks like an enabled one.
  EXPECT_EQ(Driver::text_color(other), home_view::INK());
}

TEST(HomeView, CounterWithEmptyActionShowsItsAmountAndEndsLongAmountsWithAnEllipsis) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  // Eighteen digits do not fit a 430 wide counter, so the label has to cut them. Truncation is a
  // result of layout, hence the frames drawn before it is read.
  view._currency({100, 100, 430, 88}, 123456789012345678, "车票 · 每日免费", kit_action());
  // The false asks for the coin counter: the labels found below are MemoryFragments and
  // HomeCoinCounter.
  view._home_counter({600, 100, 330, 120}, 42, false, kit_action());
  d.frame(2);
  auto* tickets = dynamic_cast<Label*>(d.by_name("StationTickets"));
  ASSERT_NE(tickets, nullptr);
  EXPECT_TRUE(tickets->is_truncated());
  auto* coins = dynamic_cast<Label*>(d.by_name("MemoryFragments"));
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->text(), "42");
  auto* counter = d.by_name("HomeCoinCounter");
  ASSERT_NE(counter, nullptr);
  // The press is still accepted, so an empty action must be harmless to run.
  EXPECT_TRUE(d.press(*counter));  // nothing happens, nothing breaks
  EXPECT_TRUE(host.visited.empty());
}

TEST(HomeView, EmptyStateLabelFollowsItsContainerWidth) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& flow = view.canvas->add<FlowContainer>();
  flow.set_rect({0, 0, 200, 300});
  auto& label = view.empty_flow(flow, "暂无记录");
  d.frame();
  // The label takes the container's width but no less than 300, at a fixed height of 260. A
  // container 200 wide gives 300, one 800 wide gives 800.
  EXPECT_EQ(label.custom_minimum_size(), Vec2(300, 260));
  flow.set_size({800, 300});
  d.frame();
  EXPECT_EQ(label.custom_minimum_size(), Vec2(800, 260));
}

TEST(HomeView, FooterTakesTheStatusStyleAndMirrorsTheStatusLine) {
  Driver d({900, 1600});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& footer = view._text("", {0, 1380, 2560, 50}, 19, Color::from_hex("777971"));
  // Replaces the size 19 and the colour given above at once, before another frame is drawn. From
  // then on the view copies the host's status line into this label as frames pass.
  view.set_status(&footer);
  EXPECT_EQ(footer.theme_font_size(), 26.0f);
  EXPECT_EQ(footer.theme_color("font_color"), Color::from_hex("858b7b"));
  host.status_line = "已收录。";
  d.frame();
  EXPECT_EQ(footer.text(), "已收录。");
  EXPECT_GT(view.elapsed, 0.0);
}

TEST(StatusStyle, WideFooterIsPinnedToTheSafeRectangle) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& footer = view._text("状态", {0, 0, 500, 50}, 19);
  auto& own = view._text("自己的位置", {40, 40, 500, 50}, 19);
  // This mark exempts a label from being moved. It still takes the footer's font size, as the last
  // two checks show.
  own.set_meta(std::string(status_style::INLINE_STATUS), true);
  // Gives the canvas its scale, which fit_footer has to divide by; without this frame the sizes
  // below would not come out.
  d.frame();
  status_style::fit_footer(footer, view);
  status_style::fit_footer(own, view);
  d.frame();
  // 26 units of a 900-high canvas on a 1080-high window drawn at scale 0.75.
  EXPECT_EQ(footer.theme_font_size(), std::round(26.0f * 1080 / 900 / 0.75f));
  // Measured in window pixels, with the canvas scale applied. One unit is 1.2 pixels, so the
  // footer starts at 28.8 from the left and 1080 - 48 = 1032 from the top, and is 43.2 high.
  const Rect2 on_screen = footer.global_rect();
  EXPECT_NEAR(on_screen.position.x, 24 * 1.2f, 0.01);
  EXPECT_NEAR(on_screen.position.y, 1080 - 40 * 1.2f, 0.01);
  EXPECT_NEAR(on_screen.size.x, 1920 - 48 * 1.2f, 0.01);
  EXPECT_NEAR(on_screen.size.y, 36 * 1.2f, 0.01);
  EXPECT_EQ(footer.overrun(), TextOverrun::Ellipsis);
  EXPECT_EQ(own.position(), Vec2(40, 40));
  EXPECT_EQ(own.theme_font_size(), footer.theme_font_size());
}

TEST(StatusStyle, PortraitFooterKeepsItsSize) {
  Driver d({900, 1600});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& footer = view._text("状态", {10, 20, 500, 50}, 31);
  d.frame();
  status_style::fit_footer(footer, view);
  EXPECT_EQ(footer.theme_font_size(), 31.0f);
  EXPECT_EQ(footer.position(), Vec2(10, 20));
  // The colour is set in both orientations; size and place are left to the caller in portrait.
  EXPECT_EQ(footer.theme_color("font_color"), status_style::color());
}

#ifdef VAQ_SERVER_EXE

// ======================= The home page on the real shell =======================

using vaq::shell::main;
using vaq::shell::testing::shell_rig;

// Fixture that holds one running shell for the home page tests. A test calls open first; the
// helpers below use the rig it creates and must not be called before it.
class HomePage : public ::testing::Test {
 protected:
  // A fresh account signed in through the shell's handlers, landing on the home page.
  void open(Vec2 window, bool every_page = true) {
    if (vaq::shell::testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    // Every page: the program's pages, stand-ins for those whose views are not written yet.
    // Otherwise the home page and a bare sign-in page only.
    vaq::shell::testing::rig_options options;
    options.window = window;
    options.pages = every_page ? vaq::shell::testing::rig_pages::unbuilt_stand_ins : vaq::shell::testing::rig_pages::none;
    // A second open in the same test replaces the rig, so pointers to controls of the earlier
    // window are no longer valid.
    rig = std::make_unique<shell_rig>(options);
    if (!every_page) {
      // Signing in goes through the shell's handlers, not through a form, so an empty control is
      // enough for this page.
      shell().pages.add(main::LOGIN, vaq::shell::page_entry{"login_view", [](main& host) {
                                                              return &host.add<Control>();
                                                            }, {}, {}});
      shell().pages.add(main::HOME, home_view_entry());
    }
    ASSERT_TRUE(rig->wait_for_gate());
    rig->sign_in_fresh();
    ASSERT_EQ(shell().page, main::HOME) << shell().status();
    // Put off the polls before waiting, so that none starts during the wait and overwrites what a
    // test sets next.
    quiet_polls();
    settle();
    ASSERT_NE(home(), nullptr);
  }
  // The chat and mailbox polls stay away while a test sets their fields by hand.
  void quiet_polls() {
    // A due time so far ahead that it is not reached during a test.
    shell().chat_next = 1e12;
    shell().mail_next = 1e12;
  }
  void settle() {
    // These steps let work started by a press begin; without them the wait could find both flags
    // still clear and end too early. The steps after the wait let the page take up the answer.
    rig->step(2);
    ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().cloud->busy; }));
    rig->step(2);
  }
  // Renders the current page anew from the shell's state. Look controls up again afterwards,
  // because those found earlier belong to the page before the rebuild.
  void rebuild() {
    shell()._render();
    rig->step(2);
  }
  main& shell() { return rig->shell(); }
  Driver& d() { return rig->driver(); }
  // Looked up afresh at each call, since rebuilds and page changes replace the view. Null when
  // there is no such view.
  home_view* home() { return dynamic_cast<home_view*>(shell().view("home_view")); }
  std::string text_of(const char* name) {
    auto* label = dynamic_cast<Label*>(d().by_name(name));
    // A missing label gives a text that no test expects, so the comparison fails with a readable
    // message and tells it apart from an empty label.
    return label ? label->text() : "<none>";
  }
  // A reference into the local game state: writing through it changes what the next rebuild shows
  // without asking the server.
  Json& workshop() { return shell().game->state["workshop"]; }

  std::unique_ptr<shell_rig> rig;
};

TEST_F(HomePage, EveryTileAndLinkLeadsToItsPageInBothFamilies) {
  // Pairs a control's node name with the page that pressing it must open. The names hold in both
  // window families, apart from the two counters handled in the loop.
  struct way {
    const char* control;
    const char* page;
  };
  const way ways[] = {
      {"定型屋", "定型屋"},     {"随身记忆", "随身记忆"},     {"余忆台", "余忆台"},     {"记忆集卡册", "记忆集卡册"},
      {"神秘车站", "神秘车站"}, {"印象集市", "印象集市"},     {"好友", "好友"},         {"梦境对战", "梦境对战"},
      {"每日占卜", "每日占卜"}, {"回响名", "回响名"},         {"HomeCoinCounter", "定型屋"},
      {"HomeTicketCounter", "神秘车站"}, {"HomeProfile", "个人空间"}, {"HomeRanking0", "排行榜"},
      {"HomeRanking1", "排行榜"}, {"HomeRanking2", "回响拍卖"}, {"HomeLive", "直播联动"},
      {"HomeMailbox", "邮箱"},  {"HomeSettings", "设置"},
  };
  for (const Vec2 window : {Vec2(1920, 1080), Vec2(900, 1600)}) {
    open(window);
    for (const way& w : ways) {
      Control* control = d().by_name(w.control);
      if (!control) {
        // The design-canvas counters are unnamed links known by their tooltips.
        const std::string tooltip = std::string(w.control) == "HomeCoinCounter" ? "记忆碎片" : "车票";
        // The check on control keeps the first button that matches, should several share a
        // tooltip.
        for (Control* c : d().all_by_type("Button"))
          if (!control && c->tooltip_text() == tooltip) control = c;
      }
      ASSERT_NE(control, nullptr) << w.control << " in " << window.x << "x" << window.y;
      EXPECT_TRUE(d().press(*control)) << w.control;
      settle();
      EXPECT_EQ(shell().page, w.page) << w.control << " in " << window.x << "x" << window.y;
      shell()._go_to(main::HOME);
      settle();
      quiet_polls();
      ASSERT_NE(home(), nullptr) << "back home after " << w.control;
    }
    // Two ranking links open the same page, so the page name cannot tell them apart. This checks
    // what the later of the two left behind, which relies on HomeRanking1 coming after
    // HomeRanking0 in the table.
    EXPECT_EQ(shell().ranking_kind, "level") << "the second ranking link picks the level board";
    EXPECT_EQ(shell().auction_tab, "名人榜");
  }
}

TEST_F(HomePage, ATileWhosePageHasNoViewLeavesThePageAlone) {
  // With false, just the sign-in and home pages are registered, so none of these tiles has a view
  // to open. The press itself must still count as handled.
  open({1920, 1080}, false);
  for (const char* tile : {"定型屋", "梦境对战", "回响名"}) {
    auto* button = dynamic_cast<Button*>(d().by_name(tile));
    ASSERT_NE(button, nullptr) << tile;
    EXPECT_TRUE(d().press(*button));
    rig->step(2);
    EXPECT_EQ(shell().page, main::HOME) << tile;
    EXPECT_NE(home(), nullptr);
  }
}

TEST_F(HomePage, CountersShowTheServersWalletAndTickets) {
  for (const Vec2 window : {Vec2(1920, 1080), Vec2(900, 1600)}) {
    open(window);
    // Written straight into the local state. The amounts must appear as plain digits, with no
    // separators or short forms.
    shell().game->state["coins"] = 123456;
    shell().game->state["station"]["packs"] = 7;
    rebuild();
    EXPECT_EQ(text_of("MemoryFragments"), "123456") << window.x;
    EXPECT_EQ(text_of("StationTickets"), "7") << window.x;
  }
}

TEST_F(HomePage, MailboxBadgeCountsOnlyTheSignedInOwnersMail) {
  struct badge_case {
    Json mail;
    bool own;
    std::string shown;  // empty: hidden
  };
  // The pending count wins over the unread one (5, not 2), and the unread count stands in when
  // pending is absent. Mail kept for another account, or no counts at all, hides the badge and
  // empties its text.
  const badge_case cases[] = {
      {{{"unread", 2}, {"pending", 5}}, true, "5"},
      {{{"unread", 3}}, true, "3"},
      {{{"unread", 2}, {"pending", 5}}, false, ""},
      {Json::object(), true, ""},
  };
  for (const Vec2 window : {Vec2(1920, 1080), Vec2(900, 1600)}) {
    open(window);
    for (const badge_case& c : cases) {
      shell().mail_data = c.mail;
      shell().mail_owner = c.own ? shell().cloud->user_id : std::string("someone-else");
      // One step is enough here: the view reads the mail fields as it runs, so no rebuild is
      // needed.
      rig->step();
      auto* badge = dynamic_cast<Label*>(home()->find_child("MailUnreadBadge", true));
      ASSERT_NE(badge, nullptr);
      EXPECT_EQ(badge->visible(), !c.shown.empty()) << c.mail.dump();
      EXPECT_EQ(badge->text(), c.shown) << c.mail.dump();
    }
    // The badge's right edge and top on the canvas of each build.
    shell().mail_data = {{"unread", 12}};
    shell().mail_owner = shell().cloud->user_id;
    rig->step();
    auto* badge = dynamic_cast<Label*>(home()->find_child("MailUnreadBadge", true));
    const bool wide = window.x > window.y;
    // Position plus width, so the check holds however wide "12" is drawn. The landscape edge is
    // 1600 - 125 = 1475 on the 1600 wide canvas.
    EXPECT_FLOAT_EQ(badge->position().x + badge->size().x, wide ? 1600 - 125 : 2390);
    EXPECT_FLOAT_EQ(badge->position().y, wide ? 20 : 48);
  }
}

TEST_F(HomePage, FriendMessageLinkFollowsTheShellsNoticeAndCountsEveryUnreadMessage) {
  for (const Vec2 window : {Vec2(1920, 1080), Vec2(900, 1600)}) {
    open(window);
    auto* link = dynamic_cast<Button*>(home()->find_child("HomeMessages", true));
    ASSERT_NE(link, nullptr);
    rig->step();
    EXPECT_FALSE(link->visible());
    // The badge sums the messages of all conversations, 2 + 0 + 4 = 6, rather than counting the
    // conversations that have some.
    shell().chat_inbox = Json::array({{{"code", "A"}, {"unread", 2}}, {{"code", "B"}, {"unread", 0}},
                                      {{"code", "C"}, {"unread", 4}}});
    // Whether the link shows depends on this notice, not on the counts: hiding it further down
    // hides the link while the inbox is unchanged.
    shell().chat_notice->show();
    rig->step();
    EXPECT_TRUE(link->visible());
    auto* badge = dynamic_cast<Label*>(link->find_child("ChatUnreadBadge", false));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "6");
    // Rounded up to a whole unit, as the view does; the badge then starts 18 units after the text.
    const float text_end = std::ceil(link->text_layout().size.x);
    EXPECT_FLOAT_EQ(badge->position().x, text_end + 18);
    if (window.x > window.y) {
      // The link grows to hold the badge and keeps its right end at the bar's.
      auto* bar = home()->find_child("ExperienceBar", true);
      auto* bar_control = dynamic_cast<Control*>(bar);
      EXPECT_FLOAT_EQ(link->size().x, text_end + 18 + badge->size().x);
      EXPECT_FLOAT_EQ(link->position().x + link->size().x, bar_control->position().x + bar_control->size().x);
    }
    shell().chat_notice->hide();
    rig->step();
    EXPECT_FALSE(link->visible());
  }
}

TEST_F(HomePage, WideDesktopWindowGetsTheLandscapeGeometry) {
  open({1920, 1080});
  EXPECT_TRUE(home()->responsive_home);
  // The landscape canvas is 900 units high: 1080 / 900 = 1.2, and 1920 / 1.2 gives the width of
  // 1600.
  EXPECT_FLOAT_EQ(home()->canvas->scale().x, 1.2f);
  EXPECT_FLOAT_EQ(home()->canvas->size().x, 1600);
  EXPECT_FLOAT_EQ(d().by_name("HomeCoinCounter")->position().x, 550);
  EXPECT_FLOAT_EQ(d().by_name("HomeCoinCounter")->size().x, 330);
  EXPECT_FLOAT_EQ(d().by_name("HomeTicketCounter")->position().x, 550 + 330 + 20);
  EXPECT_FLOAT_EQ(d().by_name("HomeRename")->position().x, 526 - 105);
  EXPECT_FLOAT_EQ(d().by_name("ExperienceBar")->size().x, 526 - 24);
  Control* first = d().by_name("定型屋");
  EXPECT_FLOAT_EQ(first->position().x, 812);
  // Rows of three and of four tiles fill the same 764 units with gaps of 18: 3 * 242.667 + 2 * 18
  // and 4 * 177.5 + 3 * 18. Both therefore end at 812 + 764 = 1576, which is 24 short of the
  // canvas edge.
  EXPECT_NEAR(first->size().x, 242.667, 0.01);
  EXPECT_FLOAT_EQ(first->size().y, 197);
  Control* last = d().by_name("回响名");
  EXPECT_NEAR(last->size().x, 177.5, 0.01);
  EXPECT_FLOAT_EQ(last->position().y, 185 + 430);
  EXPECT_FLOAT_EQ(last->position().x, 812 + 3 * (177.5f + 18));
}

TEST_F(HomePage, NarrowWindowGetsTheDesignCanvasAndWideningRebuildsOnce) {
  open({1000, 1000});
  home_view* before = home();
  EXPECT_TRUE(before->legacy_home_only);
  EXPECT_FLOAT_EQ(before->canvas->scale().x, 0.390625f);
  EXPECT_NEAR(before->canvas->position().y, (1000 - 1440 * 0.390625) / 2, 1e-3);
  EXPECT_FLOAT_EQ(d().by_name("定型屋")->position().x, 1160);

  // A window 1.15 times as wide as high already gets the landscape layout, while the square one
  // above did not.
  d().set_window_size({1150, 1000});
  rig->step();
  // The resize marks the old view, and the rebuild follows in a later step. After that, before
  // serves just as an address to compare with.
  EXPECT_TRUE(before->home_rebuild_pending);
  rig->step(2);
  home_view* after = home();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_TRUE(after->responsive_home);

  // Any resize of the landscape home rebuilds it once, however many resizes come before that.
  d().set_window_size({1151, 1000});
  // No step runs between the two resizes, so they share one rebuild, and it must use the second
  // size.
  d().set_window_size({1152, 1000});
  EXPECT_TRUE(after->home_rebuild_pending);
  rig->step(2);
  home_view* again = home();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, after);
  EXPECT_FALSE(again->home_rebuild_pending);
  // The scale is 1000 / 900, so the canvas is 1152 / 1.111 = 1036.8 units wide.
  EXPECT_FLOAT_EQ(again->canvas->size().x, 1152 / (1000 / 900.0f));
}

TEST_F(HomePage, WorkshopLineAtTheTopLevelAndWithMoreInvestedThanNeeded) {
  for (const Vec2 window : {Vec2(1920, 1080), Vec2(900, 1600)}) {
    open(window);
    const bool wide = window.x > window.y;
    // A copy, so the level cap and the costs stay the same while the state is changed.
    const Json settings = shell().game->economy["workshop"];
    const std::int64_t top = settings["max_level"].get<std::int64_t>();
    workshop()["level"] = top;
    rebuild();
    const std::string level = std::to_string(top);
    EXPECT_EQ(text_of("WorkshopLevel"), wide ? "余忆台 Lv." + level + " · 已满级" : "余忆台 Lv." + level + "  ·  已满级");
    auto* bar = dynamic_cast<ProgressBar*>(d().by_name("ExperienceBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->ratio(), 1.0) << "a full bar at the top level";

    workshop()["level"] = 1;
    const std::int64_t need = vaq::model::workshop::cost(1, settings);
    // More than the level costs. The line caps the first number at the cost: if the cost were 200,
    // an investment of 500 would read "200 / 200".
    workshop()["invested"] = need + 300;
    rebuild();
    const std::string shown = std::to_string(need) + " / " + std::to_string(need);
    EXPECT_EQ(text_of("WorkshopLevel"), wide ? "余忆台 Lv.1 · " + shown : "余忆台 Lv.1  ·  已投入 " + shown);
  }
}

TEST_F(HomePage, TilesMoveOnlyUnderMotionAndShrinkWhileHeld) {
  open({1920, 1080});
  ASSERT_TRUE(home()->motion_enabled);
  // Finds the icon anew on each call, because the page is rebuilt in the middle of this test. Null
  // if the tile or its icon is missing.
  auto icon_of = [&](const char* tile) {
    auto* button = d().by_name(tile);
    return button ? dynamic_cast<Control*>(button->find_child("TileIcon", false)) : nullptr;
  };
  d().hover(*d().by_name("定型屋"));
  rig->step(10);
  Control* sway = icon_of("定型屋");
  ASSERT_NE(sway, nullptr);
  EXPECT_GT(sway->scale().x, 1.0f);
  // The sway follows the view's own clock, with a phase of 0.71 times the tile's place in the
  // order. This tile is the first; the station tile below uses 5 * 0.71.
  EXPECT_NEAR(sway->rotation(), 0.045 * std::sin(home()->elapsed * 3.8 + 0.71), 1e-4);

  Control* breathe = icon_of("神秘车站");
  const Vec2 rest = breathe->position();
  // Moves the pointer off the first tile as well, which is why that one is expected to be at rest
  // below.
  d().press_down(*d().by_name("神秘车站"));
  rig->step(30);
  // A held tile shrinks to 0.94 and breathes by 0.014 around it, between 0.926 and 0.954. The
  // thirty steps give the scale time to ease there, and the tolerance covers what is left.
  EXPECT_NEAR(breathe->scale().x, 0.94 + 0.014 * std::sin(home()->elapsed * 3.8 + 5 * 0.71), 0.01);
  EXPECT_EQ(breathe->position(), rest) << "a breathing tile neither moves nor turns";
  EXPECT_FLOAT_EQ(sway->rotation(), 0.0f) << "a tile no longer hovered is at rest again";
  d().release();
  settle();

  // With reduced motion the rebuilt page leaves a hovered icon at rest.
  shell()._go_to(main::HOME);
  // The view takes its motion setting when it is built, so a rebuild has to follow before the flag
  // is checked.
  shell()._device_change("reduced", true);
  settle();
  rebuild();
  ASSERT_NE(home(), nullptr);
  ASSERT_FALSE(home()->motion_enabled);
  d().hover(*d().by_name("定型屋"));
  rig->step(10);
  EXPECT_FLOAT_EQ(icon_of("定型屋")->scale().x, 1.0f);
  EXPECT_FLOAT_EQ(icon_of("定型屋")->rotation(), 0.0f);
}

TEST_F(HomePage, APageBuiltWhileBusyHasEveryTileAndLinkDisabled) {
  for (const Vec2 window : {Vec2(1920, 1080), Vec2(900, 1600)}) {
    open(window);
    shell().cloud_busy = true;
    // Use rebuild here, not settle: settle waits for cloud_busy to clear, and this test holds it
    // set by hand.
    rebuild();
    for (Button* tile : home()->entries) EXPECT_TRUE(tile->disabled()) << tile->name();
    for (const char* link : {"HomeProfile", "HomeRename", "HomeRanking0", "HomeLive", "HomeMailbox", "HomeSettings"}) {
      auto* button = dynamic_cast<Button*>(d().by_name(link));
      ASSERT_NE(button, nullptr) << link;
      EXPECT_TRUE(button->disabled()) << link;
    }
    shell().cloud_busy = false;
  }
}

TEST_F(HomePage, OwnAvatarIsLoadedOnlyFromTheOwnSpaceReply) {
  open({1920, 1080});
  auto* avatar = dynamic_cast<profile_image*>(d().by_name("HomeAvatar"));
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->texture(), profile_image::default_avatar());
  // A reply about somebody else's space, although it carries a picture address. That address must
  // not end up in the image cache as the player's own avatar.
  shell().home_profile = {{"mine", false}, {"avatar_url", "https://example.invalid/a.jpg"}};
  rebuild();
  EXPECT_FALSE(profile_image::cached("https://example.invalid/a.jpg"));
}

TEST_F(HomePage, LongNumbersAndTheMessageLinkKeepClearOfEachOtherAtEveryWindowShape) {
  open({1920, 1080});
  for (const vaq::shell::testing::window_shape& shape : vaq::shell::testing::window_shapes()) {
    // One signed-in shell goes through all the shapes, so the state is written again for each of
    // them.
    d().set_window_size(shape.size);
    // Every poll has answered, so none hides the link or brings the server's numbers back.
    ASSERT_TRUE(rig->settle());
    Json& state = shell().game->state;
    state["player_name"] = "雾港旅人的名字长到放不下";
    state["echo_name"] = "听潮听潮听潮听潮听潮听潮";
    state["coins"] = 123456789;
    state["station"]["packs"] = 4200;
    workshop()["level"] = 9;
    workshop()["invested"] = 987654;
    shell().chat_inbox = Json::array({{{"code", "A"}, {"unread", 128}}});
    shell().chat_notice->show();
    // A sync would replace the long values below with the account's real ones, so it is put off
    // before the rebuild.
    shell().auto_sync_next = 1e12;
    quiet_polls();
    rebuild();
    // The link shows, and takes its width, in the frame step. A chat poll that a realtime notice
    // pulls forward may answer "nothing unread" meanwhile: the notice is held on.
    ASSERT_TRUE(rig->step_until([&] {
      if (!shell().chat_notice->visible()) shell().chat_notice->show();
      auto* shown = dynamic_cast<Button*>(d().by_name("HomeMessages"));
      return shown && shown->visible() && rig->idle();
    })) << shape.name;
    EXPECT_TRUE(vaq::shell::testing::layout_holds(d().root())) << shape.name;
    // The remaining checks concern the landscape header; portrait shapes end with the general
    // layout check.
    if (!shape.wide()) continue;
    // The amount keeps all its digits, smaller; the workshop line gives way to the link.
    auto* amount = dynamic_cast<Label*>(d().by_name("MemoryFragments"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), "123456789");
    auto* line = dynamic_cast<Label*>(d().by_name("WorkshopLevel"));
    auto* link = dynamic_cast<Button*>(d().by_name("HomeMessages"));
    ASSERT_TRUE(line && link && link->visible());
    // The line's right edge must not pass the link's left edge, however little width the shape
    // leaves.
    EXPECT_LE(line->position().x + line->size().x, link->position().x) << shape.name;
  }
}

TEST_F(HomePage, LooksAsDrawnInALandscapeAndAPortraitWindow) {
  struct shot {
    Vec2 window;
    const char* golden;
  };
  // The 900 x 750 window is landscape by its proportions, 1.2 to 1, although it is narrower than
  // the 1000 x 1000 window that gets the design canvas.
  for (const shot& s : {shot{{1920, 1080}, "home_landscape"}, shot{{900, 750}, "home_landscape_900x750"},
                          shot{{900, 1600}, "home_portrait"}}) {
    open(s.window);
    shell().auto_sync_next = 1e12;
    quiet_polls();
    ASSERT_TRUE(rig->step_until([&] { return rig->idle(); }));
    // A fixed player, so that the picture does not depend on the fresh account.
    Json& state = shell().game->state;
    state["player_name"] = "雾港旅人";
    state["echo_name"] = "听潮";
    state["coins"] = 12800;
    state["station"]["packs"] = 6;
    workshop()["level"] = 3;
    workshop()["invested"] = 120;
    shell().mail_data = {{"unread", 3}};
    shell().mail_owner = shell().cloud->user_id;
    shell().chat_inbox = Json::array({{{"code", "A"}, {"unread", 2}}});
    shell().chat_notice->show();
    shell().set_status("登录成功，收藏已同步。");
    rebuild();
    // A chat poll that a realtime notice pulls forward may answer "nothing unread": the notice
    // is held on until nothing runs.
    ASSERT_TRUE(rig->step_until([&] {
      // Idleness counts only while the notice is visible. If an answer has hidden it, show it and
      // go on for another step, so that the link is back before the picture is taken.
      if (shell().chat_notice->visible()) return rig->idle();
      shell().chat_notice->show();
      return false;
    }));
    rig->step(3);
    // Confirms that nothing hid the notice during the last steps, as the picture includes the
    // message link.
    ASSERT_TRUE(shell().chat_notice->visible());
    vaq::ui::testing::expect_matches_golden(d(), "ui/kit/tests/golden", s.golden);
  }
}

#endif  // VAQ_SERVER_EXE

}  // namespace
}  // namespace vaq::ui
