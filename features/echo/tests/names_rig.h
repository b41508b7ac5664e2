#pragma once
// The real shell with the echo-name and auction pages against a backend of their own: a release
// whose workshop levels cost one fragment each (the trade level in six upgrades), 100000 fragments
// for a new player, and a draw pool of one character, so every drawn name reads 月月月月月月月 and
// pictures stay the same from run to run. Helpers to grant rewards by letter, press and read
// controls by name, and run the runners.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/scroll_container.h"
#include "features/echo/echo_hub.h"
#include "features/echo/echo_runner.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "shell/main.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::features::testing {

using namespace vaq::engine;
using vaq::services::testing::backend_process;
using vaq::shell::main;
using vaq::shell::testing::shell_rig;

inline constexpr Vec2 WIDE{1920, 1080};
inline constexpr Vec2 TALL{900, 1600};
inline constexpr const char* ONE_NAME = "月月月月月月月";

inline backend_process* names_backend() {
  if (!backend_process::available()) return nullptr;
  static backend_process* made = [] {
    auto* b = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(b->data_dir() + "/names-release", "names", [](Json& body) {
      Json& w = body["economy"]["workshop"];
      w["upgrade_base"] = 1;
      w["upgrade_growth"] = 1;
      w["upgrade_rounding"] = 1;
      body["economy"]["initial_coins"] = 100000;
      body["economy"]["echo_pool"] = "月";
    });
    if (b->command({"publish", release.dir}) != 0 || !b->start()) {
      delete b;
      return static_cast<backend_process*>(nullptr);
    }
    return b;
  }();
  return made;
}

// One player: a shell signed in as a fresh account.
class names_player {
 public:
  explicit names_player(Vec2 window) {
    backend_process* backend = names_backend();
    ok = backend != nullptr;
    if (!ok) return;
    rig = std::make_unique<shell_rig>(vaq::shell::testing::rig_options::on(*backend, window));
    ok = static_cast<bool>(rig->start_signed_in());
  }
  main& shell() { return rig->shell(); }
  Driver& driver() { return rig->driver(); }
  void settle() { ASSERT_TRUE(rig->settle()); }
  void go(const std::string& title) {
    settle();
    shell()._go_to(title);
    settle();
    ASSERT_EQ(shell().page, title);
  }
  // Runs an echo action through the runner; its error text.
  std::string echo(const std::string& action, Json args = Json::object()) {
    settle();
    std::string out;
    EXPECT_TRUE(rig->run_text(echo_run(shell(), action, std::move(args)), out));
    settle();
    return out;
  }
  std::string auction(const std::string& action, Json args = Json::object()) {
    settle();
    std::string out;
    EXPECT_TRUE(rig->run_text(auction_run(shell(), action, std::move(args)), out));
    settle();
    return out;
  }
  // A letter with `rewards` from the operator, claimed at once.
  void grant(const std::string& rewards) {
    ASSERT_EQ(names_backend()->command({"mail", "--to", shell().cloud->user_id, "--title", "补给", "--rewards", rewards}), 0);
    settle();
    Json listed;
    ASSERT_TRUE(call("vaq_mailbox", vaq::shell::fields("p_action", "list"), listed));
    ASSERT_FALSE(listed["rows"].empty());
    Json claimed;
    ASSERT_TRUE(call("vaq_mailbox", vaq::shell::fields("p_action", "claim", "p_id", listed["rows"][0]["id"]), claimed));
    std::string out;
    ASSERT_TRUE(rig->run_text(shell()._perform("sync"), out));
    settle();
  }
  // Six one-fragment upgrades: the trade level.
  void trade_level() {
    for (int i = 0; i < 6; ++i) {
      settle();
      std::string out;
      ASSERT_TRUE(rig->run_text(shell()._perform("workshop_upgrade", vaq::shell::fields("amount", 1)), out));
      ASSERT_EQ(out, "") << out;
    }
    settle();
    ASSERT_TRUE(shell()._trade_unlocked());
  }
  bool call(const std::string& routine, Json body, Json& reply) {
    // A poll that fell due since the last call would refuse this one as busy.
    if (!rig->settle()) return false;
    bool done = false;
    auto task = [](main& s, std::string r, Json b, Json& out, bool& finished) -> Task<void> {
      auto result = co_await s.cloud->_request("/rest/v1/rpc/" + r, "POST", std::move(b));
      out = result.data;
      finished = result.ok();
    };
    if (!rig->run(task(shell(), routine, std::move(body), reply, done))) return false;
    return done;
  }
  // Locks position `i` of the fusion to `c`, as its drop-down does.
  void names_ui_lock(int i, const std::string& c) {
    Json& locks = names_ui(shell())["fusion_locks"];
    if (!locks.is_array() || locks.size() != 7) locks = Json::array({"", "", "", "", "", "", ""});
    locks[i] = c;
    shell()._render();
    settle();
  }
  std::int64_t coins() { return shell().game->state.value("coins", std::int64_t{0}); }
  Control* named(std::string_view name) { return driver().by_name(name); }
  std::string text(std::string_view name) {
    Control* c = named(name);
    return c ? Driver::text_of(*c) : std::string("<no ") + std::string(name) + ">";
  }
  bool enabled(std::string_view name) {
    Control* c = named(name);
    return c && Driver::is_enabled(*c);
  }
  void press(std::string_view name) {
    ASSERT_TRUE(rig->step_until([&] { return rig->idle() && enabled(name); }, 10)) << name;
    Control* c = named(name);
    if (!driver().press(*c)) {
      for (Node* p = c->parent(); p; p = p->parent())
        if (auto* scroll = dynamic_cast<ScrollContainer*>(p)) {
          scroll->ensure_control_visible(*c);
          break;
        }
      rig->step(2);
      ASSERT_TRUE(driver().press(*named(name))) << name;
    }
    rig->step(2);
  }
  // Replaces a text field's text as the player types it.
  void type(std::string_view name, const std::string& text) {
    auto* field = dynamic_cast<LineEdit*>(named(name));
    ASSERT_NE(field, nullptr) << name;
    ASSERT_TRUE(driver().press(*field)) << name;
    field->set_text("");
    driver().type_text(text);
    rig->step();
  }
  const Json& echo_data() { return shell().cloud->echo_data; }
  const Json& auction_data() { return shell().cloud->auction_data; }

  bool ok = false;
  std::unique_ptr<shell_rig> rig;
};

}  // namespace vaq::features::testing
