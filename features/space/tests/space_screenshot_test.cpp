// Pictures of the space pages through the off-screen GL backend, in a landscape and a portrait
// window, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include "features/space/live_runner.h"
#include "features/space/profile_runner.h"
#include "features/space/profile_view.h"
#include "features/space/ranking_runner.h"
#include "ui/kit/memory_card.h"
#include "features/space/tests/support/space_world.h"
#include "server/live/live_feed.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features::testing {
namespace {

// The golden names under this directory join page, window family and variant, as in
// "ranking_landscape_coins", so no two comparisons share a picture.
constexpr const char* GOLDEN = "features/space/tests/golden";

// WIDE (1920 x 1080) gives "landscape" and TALL (900 x 1600) "portrait"; a square window would
// count as portrait. The word goes into the golden's name, so each window keeps its own picture.
std::string family(Vec2 window) { return window.x > window.y ? "landscape" : "portrait"; }

// A control faded to 0.3 or less is pale by design.
bool settled_picture(vaq::engine::Node& node) {
  return vaq::ui::testing::settled_picture(node, [](const vaq::engine::Control& c) { return c.modulate().a <= 0.3f; });
}

// Friend codes are drawn at random: the picture shows a fixed one.
void fixed_code(space_player& p) {
  // Does nothing when the label is absent. Callers run one more frame afterwards, so that the new
  // text is drawn before the picture is compared.
  if (auto* code = dynamic_cast<vaq::engine::Label*>(p.named("ProfileCode"))) code->set_text("好友编号\nABCD2345");
}

// The parameter is the window size: each test below runs once per window listed at the end, with a
// new server each time.
class SpaceScreenshots : public ::testing::TestWithParam<Vec2> {};

TEST_P(SpaceScreenshots, TheCoinsBoardWithItsPodiumListAndOwnRow) {
  auto server = space_server();
  std::vector<std::unique_ptr<vaq::server::testing::GameSession>> crowd;
  // Holds two ties (64000 and 4200). The viewer's 3000 has six scores above it and two below, so
  // the own row falls inside the list and not on the podium.
  const std::int64_t coins[] = {128000, 64000, 64000, 9000, 4200, 4200, 1500, 800};
  for (std::int64_t c : coins) {
    crowd.push_back(std::make_unique<vaq::server::testing::GameSession>(*server));
    ASSERT_EQ(crowd.back()->sync().status, 200);
    // The braces fill only the coins of a `score`; level and invested are written with their
    // defaults 1 and 0. The record must already be stored, or the helper fails the test.
    write_score(*server, crowd.back()->account.user_id, {c});
  }
  space_player viewer(*server, GetParam());
  write_score(*server, viewer.user_id(), {3000});  // not tied: tied rows stand in user-id order
  ASSERT_TRUE(viewer.settle());
  _ranking_open(viewer.shell(), "coins");
  // Idle alone is not enough: the own row must exist and the board's data must have arrived, or an
  // empty board could be pictured.
  ASSERT_TRUE(viewer.until([&] { return viewer.idle() && viewer.named("RankMine") && !viewer.shell().ranking_data.empty(); }));
  // Drops whatever message the earlier steps left, so that the status line does not depend on how
  // they went.
  viewer.shell().set_status("");
  ASSERT_TRUE(viewer.until([&] { return settled_picture(*viewer.shell().view("ranking_view")); }));
  vaq::ui::testing::expect_matches_golden(viewer.driver(), GOLDEN, "ranking_" + family(GetParam()) + "_coins");
}

TEST_P(SpaceScreenshots, OnesOwnSpaceAndAsAVisitorSeesIt) {
  auto server = space_server();
  space_player owner(*server, GetParam());
  ASSERT_TRUE(owner.settle());
  // The bought card is what the showcase slot "bag:c1" refers to further down.
  ASSERT_TRUE(owner.rig->run(owner.shell()._buy("c1")));
  // Opens the own space for an empty code and another player's for a friend code. It returns the
  // assertion result, so the caller's ASSERT_TRUE ends the test with the reason.
  const auto opened = [](space_player& p, const std::string& code) {
    if (!p.settle()) return ::testing::AssertionFailure() << "the shell did not become idle";
    _profile_open(p.shell(), code);
    return p.until([&] { return p.idle() && !p.shell().cloud->profile_data.empty() && p.named("ProfileTitle"); });
  };
  ASSERT_TRUE(opened(owner, ""));
  profile_start_edit(owner.shell());
  owner.shell().profile_draft["signature"] = "雨停之前，去车站看看。";
  // Index 1 is the second showcase slot.
  owner.shell().profile_draft["cards"][1] = "bag:c1";
  ASSERT_TRUE(owner.settle());  // a sync that fell due would refuse the save as busy
  // The save carries the revision of the profile that was loaded, or 0 when the data names none.
  ASSERT_TRUE(owner.rig->run(_profile_save(owner.shell(), owner.shell().cloud->profile_data.value("space_revision", std::int64_t{0}))));
  // Leaving edit mode is the sign that the save was accepted: the run above can complete while the
  // page is still editing, and then the status tells why.
  ASSERT_FALSE(owner.shell().profile_editing) << owner.shell().status();
  owner.shell().set_status("");
  ASSERT_TRUE(owner.until([&] { return settled_picture(*owner.shell().view("profile_view")); }));
  fixed_code(owner);
  owner.rig->step();
  vaq::ui::testing::expect_matches_golden(owner.driver(), GOLDEN, "profile_" + family(GetParam()) + "_own");

  // Read from the profile data and not from the label, which fixed_code has just overwritten with
  // a code that belongs to nobody here.
  const std::string code = owner.shell().cloud->profile_data.value("code", std::string());
  // A second shell on the same server, so the page it loads shows what the owner saved above.
  space_player visitor(*server, GetParam());
  ASSERT_TRUE(visitor.settle());
  ASSERT_TRUE(opened(visitor, code));
  visitor.shell().set_status("");
  ASSERT_TRUE(visitor.until([&] { return settled_picture(*visitor.shell().view("profile_view")); }));
  fixed_code(visitor);
  visitor.rig->step();
  vaq::ui::testing::expect_matches_golden(visitor.driver(), GOLDEN, "profile_" + family(GetParam()) + "_friend");
}

// The crop step of each kind with its mask: the avatar's round cut-out veiling the corners, the
// cover's 3:1 frame.
TEST_P(SpaceScreenshots, TheCropStepOfACoverAndOfAnAvatar) {
  auto server = space_server();
  space_player owner(*server, GetParam());
  ASSERT_TRUE(owner.settle());
  _profile_open(owner.shell(), "");
  ASSERT_TRUE(owner.until([&] { return owner.idle() && owner.named("ProfileImages"); }));
  // At 3:2 the picture is neither square nor 3:1, so both kinds have to cut something away.
  vaq::engine::Image picture(1200, 800);
  // Red grows with x up to 1199 / 5 = 239 and green with y up to 799 / 4 = 199. Both fit a byte,
  // and a crop that is shifted or scaled differently shows other colours.
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 1200; ++x)
      picture.set_pixel(x, y, {static_cast<std::uint8_t>(x / 5), static_cast<std::uint8_t>(y / 4), 150, 255});
  for (const std::string kind : {"background", "avatar"}) {
    auto* view = dynamic_cast<profile_view*>(owner.shell().view("profile_view"));
    ASSERT_NE(view, nullptr);
    view->crop(picture, kind, 0, owner.user_id());
    owner.shell().set_status("");
    // The sheet fades in: the picture is taken once the crop is drawn fully.
    ASSERT_TRUE(owner.until([&] {
      auto* frame = owner.named("ProfileCropPreview");
      return frame && owner.named("ProfileCropSubmit") && settled_picture(*view) &&
             vaq::engine::Driver::effective_tint(*frame).a > 0.999f;
    }));
    vaq::ui::testing::expect_matches_golden(owner.driver(), GOLDEN, "crop_" + family(GetParam()) + (kind == "avatar" ? "_avatar" : "_cover"));
    // The sheet has to be gone before the next round. Otherwise the second wait could be met by
    // the controls of the first sheet.
    ASSERT_TRUE(owner.press("ProfileCropCancel"));
    ASSERT_TRUE(owner.until([&] { return owner.named("ProfileCropSubmit") == nullptr; }));
  }
}

// The card picker of the showcase over bag cards (one foil) and a filed book's cards, at 全部.
TEST_P(SpaceScreenshots, TheShowcasePickerWithItsFilters) {
  auto server = space_server();
  space_player owner(*server, GetParam());
  ASSERT_TRUE(owner.settle());
  // Written straight into the store before the profile is opened. The two collection fields agree
  // with each other: one filed book of s1 and a total of 1.
  edit_stored_state(*server, owner.user_id(), [](Json& state) {
    state["inventory"]["c1"] = 1;
    state["inventory"]["foil:star:c2"] = 1;
    state["collection_counts"]["s1"] = 1;
    state["collections"] = 1;
  });
  _profile_open(owner.shell(), "");
  ASSERT_TRUE(owner.until([&] { return owner.idle() && owner.named("ProfileEdit"); }));
  profile_start_edit(owner.shell());
  // The slot buttons are awaited after edit mode starts, so the picker is opened on a page that
  // already shows its editing controls.
  ASSERT_TRUE(owner.until([&] { return owner.named("ProfileSlotChoose") != nullptr; }));
  auto* view = dynamic_cast<profile_view*>(owner.shell().view("profile_view"));
  ASSERT_NE(view, nullptr);
  view->choose("cards", 0);
  owner.shell().set_status("");
  ASSERT_TRUE(owner.until([&] {
    // c3 is not among the inventory cards written above, only in the filed book s1. Its cell
    // therefore shows that the book's cards have reached the picker too.
    auto* cell = owner.named("SpacePickerChoice_normal:s1/c3");
    return cell && settled_picture(*view) && vaq::engine::Driver::effective_tint(*cell).a > 0.999f;
  }));
  fixed_code(owner);
  owner.rig->step();
  vaq::ui::testing::expect_matches_golden(owner.driver(), GOLDEN, "picker_" + family(GetParam()) + "_cards");
}

TEST_P(SpaceScreenshots, TheLivePageBoundWithATierEarnedAndTheNextOpen) {
  auto server = space_server();
  // The feed writes to the server's own database and uses its clock, so what happens in the room
  // is seen by the same server that the player asks.
  vaq::server::StoreLiveFeed feed(server->app().db(), server->clock());
  feed.open(true);
  feed.gifts(true);
  feed.link(true);
  feed.room_state("live");
  space_player player(*server, GetParam());
  ASSERT_TRUE(player.settle());
  // A run while a background sync holds the shell does nothing: each waits for the shell first.
  const auto run = [&](const std::string& action, const std::string& code = "") {
    // When the shell does not settle, the action is not started and the result is false, which
    // ends the test at the caller's ASSERT_TRUE.
    return player.settle() && player.rig->run(_live_run(player.shell(), action, code));
  };
  _live_open(player.shell());
  ASSERT_TRUE(player.until([&] { return player.idle() && player.named("LiveBind"); }));
  ASSERT_TRUE(run("code"));
  const std::string code = player.shell().live_data.value("code", std::string());
  // Binding needs this order: the page obtains a code, the room account posts it in chat, and only
  // then does "confirm" find it. The later chat and gift use the same account id, so they count
  // for the bound player.
  feed.chat("bili-9", "小满", code);
  ASSERT_TRUE(run("confirm", code));
  ASSERT_EQ(player.shell().live_data.value("bound", false), true) << player.shell().status();
  feed.chat("bili-9", "小满", "晚上好");
  feed.gift("bili-9", "小满", 14);
  server->clock().advance(31 * 60);  // past the cooldown: the clock line stands still
  ASSERT_TRUE(player.settle());
  ASSERT_TRUE(run("overview"));
  // The overview was fetched again after the gift, so the stage is the server's count and not what
  // the page held before.
  ASSERT_EQ(player.shell().live_data.value("stage", 0), 1);
  player.shell().set_status("");
  ASSERT_TRUE(player.until([&] { return player.idle() && settled_picture(*player.shell().view("live_view")); }));
  vaq::ui::testing::expect_matches_golden(player.driver(), GOLDEN, "live_" + family(GetParam()) + "_bound");
}

// The generator turns each window into a readable test suffix, by the same comparison as family():
// WIDE runs as "Landscape", TALL as "Portrait".
INSTANTIATE_TEST_SUITE_P(Windows, SpaceScreenshots, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
