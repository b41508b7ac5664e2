#pragma once
// Players on shell rigs of their own against one backend of the social tests: the fixture
// catalog with workshop levels that cost one memory fragment each (a player reaches the trade
// level in six upgrades) and no foil trips. Helpers press, type and read controls by name and
// wait for the conditions they mean.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/text_edit.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "shell/main.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::features::testing {

using namespace vaq::engine;
using vaq::services::testing::backend_process;
using vaq::shell::main;
using vaq::shell::testing::shell_rig;
namespace titles = vaq::shell::titles;

inline constexpr Vec2 WIDE{1920, 1080};
inline constexpr Vec2 TALL{900, 1600};

inline backend_process* social_backend() {
  if (!backend_process::available()) return nullptr;
  static backend_process* made = [] {
    auto* backend = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(
        backend->data_dir() + "/social-release", "social", [](Json& body) {
          Json& workshop = body["economy"]["workshop"];
          workshop["upgrade_base"] = 1;
          workshop["upgrade_growth"] = 1;
          workshop["upgrade_rounding"] = 1;
          body["economy"]["foil_chance_ppm"] = 0;
        });
    if (backend->command({"publish", release.dir}) != 0 || !backend->start()) {
      delete backend;
      return static_cast<backend_process*>(nullptr);
    }
    return backend;
  }();
  return made;
}

// One signed-in player with a window of their own.
class player {
 public:
  player(const std::string& url, const std::string& key, Vec2 window) {
    vaq::shell::testing::rig_options options;
    options.url = url;
    options.key = key;
    options.window = window;
    // The chat's and the bag's ways lead to pages still to be written (the player space, the market).
    options.pages = vaq::shell::testing::rig_pages::unbuilt_stand_ins;
    rig = std::make_unique<shell_rig>(options);
  }

  ::testing::AssertionResult start() {
    auto started = rig->start_signed_in();
    if (started) email = shell().cloud->user_email;
    return started;
  }
  main& shell() { return rig->shell(); }
  Driver& driver() { return rig->driver(); }
  bool idle() { return rig->idle(); }
  bool settle() { return rig->settle(); }
  bool until(const std::function<bool()>& ready, double seconds = 20) { return rig->step_until(ready, seconds); }

  bool go(const std::string& title) {
    shell()._go_to(title);
    return settle() && shell().page == title;
  }
  Control* named(std::string_view name) { return driver().by_name(name); }
  std::string text(std::string_view name) {
    Control* c = named(name);
    return c ? Driver::text_of(*c) : std::string("<no ") + std::string(name) + ">";
  }
  bool enabled(std::string_view name) {
    Control* c = named(name);
    return c && Driver::is_enabled(*c);
  }
  // Waits until the control is there and enabled with nothing running, then presses it as the
  // player would (scrolled into view first when its page scrolls).
  ::testing::AssertionResult press(std::string_view name) {
    if (!until([&] { return idle() && enabled(name); }, 10))
      return ::testing::AssertionFailure() << name << " is not there or not enabled";
    Control& control = *named(name);
    if (driver().press(control)) return ::testing::AssertionSuccess();
    for (Node* n = control.parent(); n; n = n->parent())
      if (auto* scroll = dynamic_cast<ScrollContainer*>(n)) {
        scroll->ensure_control_visible(control);
        break;
      }
    rig->step(2);
    if (driver().press(control)) return ::testing::AssertionSuccess();
    std::string at;
    if (control.tree() && control.tree()->gui())
      if (auto* top = control.tree()->gui()->control_at(Driver::rect_of(control).center()))
        for (Node* up = top; up; up = up->parent()) at += (at.empty() ? "" : " < ") + std::string(up->name());
    return ::testing::AssertionFailure() << name << " could not be pressed: " << (at.empty() ? "nothing" : at)
                                         << " takes the pointer";
  }
  // Replaces a field's text as typing does (its edit signal fires).
  ::testing::AssertionResult type(std::string_view name, const std::string& text) {
    Control* field = named(name);
    if (!field) return ::testing::AssertionFailure() << "no field " << name;
    // Emptied as the player's deletes would empty it.
    if (auto* line = dynamic_cast<LineEdit*>(field)) {
      line->set_text("");
      line->text_changed.emit("");
    }
    if (auto* box = dynamic_cast<TextEdit*>(field)) {
      box->set_text("");
      box->text_changed.emit("");
    }
    if (!driver().type(*field, text)) return ::testing::AssertionFailure() << name << " takes no text";
    rig->step();
    return ::testing::AssertionSuccess();
  }
  bool run(vaq::engine::Task<void> task) {
    if (!settle()) return false;
    const bool done = rig->run(std::move(task));
    return settle() && done;
  }
  std::string code() { return vaq::model::get_text(shell().cloud->social_data, "my_code", ""); }
  std::int64_t held(const std::string& card) { return shell().game->count_card(card); }
  std::int64_t coins() { return shell().game->state.value("coins", std::int64_t{0}); }

  // Six upgrades of one memory fragment each: the workshop at level 7, trading open.
  ::testing::AssertionResult reach_trade_level() {
    for (int i = 0; i < 6; ++i) {
      std::string error;
      if (!settle() || !rig->run_text(shell()._perform("workshop_upgrade"), error) || !error.empty())
        return ::testing::AssertionFailure() << "upgrade " << i << ": " << error;
    }
    if (!shell()._trade_unlocked()) return ::testing::AssertionFailure() << "still below the trade level";
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<shell_rig> rig;
  std::string email;
};

class social_test : public ::testing::Test {
 protected:
  std::unique_ptr<player> join(Vec2 window = WIDE, std::string url = {}) {
    backend_process* backend = social_backend();
    EXPECT_NE(backend, nullptr) << "the backend service is part of this build";
    if (!backend) return nullptr;
    auto p = std::make_unique<player>(url.empty() ? backend->url() : url, backend->publishable_key(), window);
    EXPECT_TRUE(p->start());
    return p;
  }

  // b finds a by the code through the add-friend form and asks; a accepts on the requests tab.
  void befriend(player& a, player& b) {
    ASSERT_TRUE(a.go(titles::FRIENDS));
    const std::string code = a.code();
    ASSERT_EQ(code.size(), 8u);
    ASSERT_TRUE(b.go(titles::FRIENDS));
    ASSERT_TRUE(b.press("AddFriend"));
    ASSERT_TRUE(b.type("FriendCodeField", code));
    ASSERT_TRUE(b.press("LookupFriend"));
    ASSERT_TRUE(b.until([&] { return b.idle() && b.named("SendFriendRequest"); }));
    ASSERT_TRUE(b.press("SendFriendRequest"));
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.shell().status(), "好友申请已发送。");

    ASSERT_TRUE(a.go(titles::HOME));
    ASSERT_TRUE(a.go(titles::FRIENDS));  // entering the page refreshes the friends
    ASSERT_TRUE(a.press("FriendTabRequests"));
    ASSERT_TRUE(a.settle());
    ASSERT_TRUE(a.until([&] { return a.named("FriendRow " + b.code()) != nullptr; }));
    Control* row = a.named("FriendRow " + b.code());
    ASSERT_NE(row, nullptr);
    Control* accept = a.driver().by_text_under(*row, "接受");
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(a.until([&] { return a.idle(); }));
    ASSERT_TRUE(a.driver().press(*accept));
    ASSERT_TRUE(a.settle());
    ASSERT_EQ(a.shell().status(), "已成为好友。");
    ASSERT_TRUE(a.press("FriendTabFriends"));
    ASSERT_TRUE(a.settle());
  }

  void run_command(const std::vector<std::string>& arguments) {
    backend_process* backend = social_backend();
    ASSERT_NE(backend, nullptr);
    ASSERT_EQ(backend->command(arguments), 0);
  }
};

}  // namespace vaq::features::testing
