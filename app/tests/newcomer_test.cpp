// A newcomer's first run through the program's own page table on the real backend: sign up and
// sign in on the sign-in page, every home tile, then the station's daily gift and a trip whose
// cards reach the bag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/gui/line_edit.h"
#include "shell/tests/support/shell_rig.h"

namespace {

using namespace vaq::engine;
using vaq::shell::main;
using vaq::shell::testing::shell_rig;

class Newcomer : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the body may use the rig
  // without checking it for null.
  void SetUp() override {
    if (vaq::shell::testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    vaq::shell::testing::rig_options options;
    options.window = {1920, 1080};
    rig = std::make_unique<shell_rig>(options);
    ASSERT_TRUE(rig->wait_for_gate());
    ASSERT_TRUE(rig->updates.startup_ready) << shell().status();
    rig->step(2);
  }
  main& shell() { return rig->shell(); }
  Driver& d() { return rig->driver(); }
  // Two frames pass first, so that work started by the last press can raise its busy flag before
  // the flags are read. Then all three must be clear in the same frame, and two more frames let
  // the page show the result.
  void settle() {
    rig->step(2);
    ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().cloud->busy && !shell().station_busy; }));
    rig->step(2);
  }
  void fill(const char* name, const std::string& text) {
    auto* field = dynamic_cast<LineEdit*>(d().by_name(name));
    ASSERT_NE(field, nullptr) << name;
    // The signal is emitted by hand so that the page's handlers hear of the new text as they would
    // after typing.
    field->set_text(text);
    field->text_changed.emit(text);
  }
  void press(const std::string& name) {
    ASSERT_TRUE(rig->step_until([&] {
      Control* c = d().by_name(name);
      return c && Driver::is_enabled(*c);
    })) << name << " on " << shell().page;
    // The control is looked up again rather than kept from the wait, since a page may rebuild its
    // controls between frames.
    ASSERT_TRUE(d().press(*d().by_name(name))) << name;
    rig->step();
  }

  // Copies of cards the player holds.
  std::int64_t held() {
    std::int64_t total = 0;
    // The copy needs a name: items() refers to it for the whole loop. With no inventory yet the
    // total is 0; counts of 2 and 1 give 3.
    const auto inventory = shell().game->state.value("inventory", vaq::model::Json::object());
    for (const auto& [id, count] : inventory.items())
      if (count.is_number_integer()) total += count.get<std::int64_t>();
    return total;
  }

  std::unique_ptr<shell_rig> rig;
};

TEST_F(Newcomer, SignsUpTakesATripAndFindsTheCardsInTheBag) {
  ASSERT_EQ(shell().page, main::LOGIN);
  const std::string email = "first-run-" + std::to_string(std::rand()) + "@example.com";
  press("LoginMode");
  fill("LoginEmail", email);
  fill("LoginPassword", vaq::shell::testing::PASSWORD);
  fill("ConfirmPassword", vaq::shell::testing::PASSWORD);
  press("SubmitLogin");
  settle();
  EXPECT_EQ(shell().status(), "注册请求已提交，请验证邮箱后登录。");
  // The mode button is not pressed again and the email is not refilled, so this step relies on the
  // page being back at sign-in with the address kept. It also needs a backend that lets the new
  // account in without a verification step.
  fill("LoginPassword", vaq::shell::testing::PASSWORD);
  press("SubmitLogin");
  settle();
  ASSERT_EQ(shell().page, main::HOME) << shell().status();

  // Every tile opens its page where the page has a view; the others leave the home page shown.
  const char* const tiles[] = {"定型屋", "随身记忆", "余忆台", "记忆集卡册", "神秘车站",
                               "印象集市", "好友",     "梦境对战", "每日占卜", "回响名"};
  int shown = 0;
  for (const std::string tile : tiles) {
    // A missing tile is skipped here and caught by the count after the loop, so the remaining
    // tiles are still tried.
    if (!d().by_name(tile)) continue;
    ++shown;
    press(tile);
    settle();
    EXPECT_EQ(shell().page, shell().pages.has(tile) ? tile : std::string(main::HOME)) << tile;
    EXPECT_NE(shell().view(shell().pages.has(tile) ? shell().pages.find(tile)->field : "home_view"), nullptr) << tile;
    shell()._go_to(main::HOME);
    settle();
  }
  EXPECT_EQ(shown, 10) << "the home page shows ten tiles";

  press("神秘车站");
  settle();
  ASSERT_EQ(shell().page, "神秘车站");
  press("StationClaim");
  settle();
  EXPECT_EQ(shell().status(), "每日赠票已领取并保存。");
  const std::int64_t cards_before = held();
  press("TravelOne");
  settle();
  EXPECT_EQ(shell().status(), "卡牌已收入随身记忆并保存。");
  const auto last = shell().game->station_status()["last"];
  // Without this check an empty trip would pass the next comparison, as the count would only have
  // to stay the same. With 3 cards held and 5 in the list, the bag must hold 8.
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(held(), cards_before + static_cast<std::int64_t>(last.size())) << "the trip's cards are in the bag";

  press("BackHome");
  settle();
  press("随身记忆");
  settle();
  EXPECT_EQ(shell().page, "随身记忆");
  EXPECT_NE(shell().view("bag_view"), nullptr);
}

}  // namespace
