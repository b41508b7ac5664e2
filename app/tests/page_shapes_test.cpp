// Every page the program's registry can open, and the shell's dialogs, at every window shape of
// the table in both window families: no overlapping controls beyond the pairs a page declares, no
// text outside its control, nothing outside the window. A family's page joins as soon as its
// module registers a view for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/main.h"
#include "shell/page_titles.h"
#include "shell/tests/support/layout_check.h"
#include "shell/tests/support/shell_rig.h"

namespace {

namespace titles = vaq::shell::titles;
using vaq::shell::testing::holds_at_every_shape;
using vaq::shell::testing::layout_holds;
using vaq::shell::testing::shell_rig;
using vaq::shell::testing::window_shape;
using vaq::shell::testing::window_shapes;

const std::vector<std::string>& every_title() {
  static const std::vector<std::string> all = {
      titles::HOME,    titles::SHOP,   titles::BAG,     titles::WORKSHOP, titles::FRIEND_WORKSHOP,
      titles::ALBUM,   titles::STATION, titles::FRIENDS, titles::FRIEND_CHAT, titles::MARKET,
      titles::ECHO,    titles::AUCTION, titles::DUEL,    titles::TAROT,    titles::PROFILE,
      titles::RANKING, titles::MAIL,    titles::LIVE,    titles::LOGIN,    titles::SETTINGS};
  return all;
}

// Pages that do not hold yet, by title; each leaves this list when its layout is mended.
const std::set<std::string>& known_failing() {
  static const std::set<std::string> pages = {};
  return pages;
}

std::unique_ptr<shell_rig> signed_in_rig() {
  if (vaq::shell::testing::backend_url().empty()) return nullptr;
  auto rig = std::make_unique<shell_rig>();
  if (!rig->start_signed_in()) return nullptr;
  return rig;
}

TEST(PageShapes, EveryTitleOfTheRegistryIsChecked) {
  shell_rig rig(vaq::shell::testing::rig_options{.url = "http://127.0.0.1:9", .key = vaq::shell::testing::backend_key()});
  for (const std::string& title : rig.shell().pages.titles())
    EXPECT_NE(std::find(every_title().begin(), every_title().end(), title), every_title().end()) << title;
}

class EveryPage : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryPage, HoldsAtEveryWindowShape) {
  const std::string& title = GetParam();
  auto rig = signed_in_rig();
  if (!rig) GTEST_SKIP() << "the backend service is not part of this build";
  if (!rig->shell().pages.find(title)) GTEST_SKIP() << title << " cannot be opened yet";
  const auto held = holds_at_every_shape(*rig, title);
  if (known_failing().count(title)) {
    if (held) ADD_FAILURE() << title << " holds now: take it off the known failing pages";
    GTEST_SKIP() << title << " is known to fail while its family is written:" << held.message();
  }
  EXPECT_TRUE(held);
}

INSTANTIATE_TEST_SUITE_P(Registry, EveryPage, ::testing::ValuesIn(every_title()), [](const auto& info) {
  const auto& all = every_title();
  return "Page" + std::to_string(std::find(all.begin(), all.end(), info.param) - all.begin());
});

// The shell's own sheets over the home page, at every shape.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = signed_in_rig();
    if (!rig) GTEST_SKIP() << "the backend service is not part of this build";
  }
  vaq::shell::main& shell() { return rig->shell(); }
  // Opens the home page at each shape, shows a sheet and checks it; `close` hides it again.
  void check_each(const std::function<const vaq::engine::Node*()>& show, const std::function<void()>& close) {
    for (const window_shape& shape : window_shapes()) {
      ASSERT_NE(rig->open(titles::HOME, shape.size), nullptr) << shape.name;
      const vaq::engine::Node* sheet = nullptr;
      // Shown through a frame (laid out, its entry motion started), and that motion over.
      bool laid_out = false;
      ASSERT_TRUE(rig->step_until([&] {
        const vaq::engine::Node* now = show();
        const bool ready = laid_out && now == sheet && settled(*now);
        laid_out = now && now == sheet;
        sheet = now;
        return ready;
      })) << shape.name;
      EXPECT_TRUE(layout_holds(*sheet)) << shape.name;
      close();
      rig->step();
    }
  }
  static bool settled(const vaq::engine::Node& node) {
    if (auto* c = dynamic_cast<const vaq::engine::Control*>(&node)) {
      if (!c->visible()) return true;
      if (c->modulate().a < 0.999f) return false;
    }
    for (const auto& child : node.children())
      if (!settled(*child)) return false;
    return true;
  }
  std::unique_ptr<shell_rig> rig;
};

TEST_F(Dialogs, TheConfirmationSheet) {
  check_each(
      [&]() -> const vaq::engine::Node* {
        if (!shell().dialog->visible()) shell()._confirm("花费 1,200 记忆碎片补充 1 张车票，每次出发带回 5 张卡牌。", [] {});
        return &shell().dialog->sheet();
      },
      [&] {
        shell().dialog->hide();
        shell().pending = nullptr;
      });
}

TEST_F(Dialogs, TheRewardNotice) {
  check_each(
      [&]() -> const vaq::engine::Node* {
        if (auto* shown = shell().find_child("RewardNotice", false)) return shown;
        shell()._show_reward_notice("定型获得镭射卡", "定型成功，获得「站台10」一张。\n已放入随身记忆。");
        return shell().find_child("RewardNotice", false);
      },
      [&] {
        if (auto* notice = shell().find_child("RewardNotice", false)) notice->queue_free();
      });
}

TEST_F(Dialogs, TheRenameSheetAndOverlay) {
  check_each(
      [&]() -> const vaq::engine::Node* {
        if (auto* overlay = shell().find_child("RenameMobile", false)) return overlay;
        if (shell().name_dialog->visible()) return &shell().name_dialog->sheet();
        shell()._edit_name();
        return nullptr;
      },
      [&] {
        if (auto* overlay = shell().find_child("RenameMobile", false)) overlay->queue_free();
        shell().name_dialog->hide();
        if (auto* gui = shell().tree()->gui()) gui->set_focus(nullptr);
      });
}

}  // namespace
