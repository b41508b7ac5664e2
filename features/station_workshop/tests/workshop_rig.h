#pragma once
// The workshop pages' test rig: a backend whose content lets a failed combination finish within
// a second, never makes a foil product and gives a first craft of r1 a bonus recipe (r2) and c4 a
// set of its own ("s2"), and helpers that give a player cards and fragments through a gift code,
// make two players friends and press what a player presses (scrolled into view first).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/scroll_container.h"
#include "features/station_workshop/workshop_runner.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/tests/support/golden.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/reward_notice.h"

namespace vaq::features::testing {

using vaq::engine::Json;
using vaq::services::testing::backend_process;
using vaq::shell::testing::shell_rig;

inline backend_process* workshop_backend() {
  if (!backend_process::available()) return nullptr;
  static backend_process* backend = [] {
    auto* made = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(
        made->data_dir() + "/workshop-release", "workshop", [](Json& body) {
          body["catalog"]["sets"].push_back({{"id", "s2"}, {"name", "夜色"}, {"description", "一夜"}, {"cards", {"c4"}}, {"reward", 100}});
          body["catalog"]["recipes"].push_back({{"id", "r2"}, {"output", "c4"}, {"materials", {{"c1", 2}, {"c3", 1}}}});
          body["economy"]["workshop"]["failed_base_seconds"] = 1;
          body["economy"]["foil_chance_ppm"] = 0;  // products come out plain, so counts by id hold
        });
    if (made->command({"publish", release.dir}) != 0 || !made->start()) {
      delete made;
      return static_cast<backend_process*>(nullptr);
    }
    return made;
  }();
  return backend;
}

class workshop_player {
 public:
  workshop_player(backend_process& backend, vaq::engine::Vec2 window)
      : rig(std::make_unique<shell_rig>(vaq::shell::testing::rig_options::on(backend, window))), m_backend(backend) {}

  vaq::shell::main& shell() { return rig->shell(); }
  vaq::engine::Driver& driver() { return rig->driver(); }
  bool idle() { return rig->idle(); }
  vaq::engine::Control* named(std::string_view name) { return driver().by_name(name); }
  std::string text(std::string_view name) {
    vaq::engine::Control* c = named(name);
    return c ? vaq::engine::Driver::text_of(*c) : "<no " + std::string(name) + ">";
  }
  std::int64_t held(const std::string& card) { return shell().game->count_card(card); }
  std::int64_t coins() { return shell().game->state.value("coins", std::int64_t{0}); }
  Json workshop() { return shell().game->state.value("workshop", Json::object()); }

  // Cards and fragments through a gift code the backend makes for this player.
  void grant(const Json& rewards) {
    static int serial = 0;
    const std::string code = "WORKSHOPGIFT" + std::to_string(::getpid()) + "X" + std::to_string(++serial);
    ASSERT_EQ(m_backend.command({"gift-code", code, "--rewards", rewards.dump(), "--uses", "1"}), 0);
    ASSERT_TRUE(rig->settle());
    shell().redeem_input = code;
    ASSERT_TRUE(rig->run(shell()._redeem_submit()));
    ASSERT_EQ(shell().redeem_message.rfind("兑换成功", 0), 0u) << shell().redeem_message;
    close_notices();
  }

  std::string friend_code() {
    EXPECT_TRUE(rig->step_until([&] { return idle(); }));
    std::string error;
    const std::string overview = "overview";
    EXPECT_TRUE(rig->run_text(shell().cloud->social_action(overview), error));
    EXPECT_EQ(error, "");
    return shell().cloud->social_data.value("my_code", std::string());
  }

  // The open notices' texts, closing each.
  std::string close_notices() {
    std::string seen;
    while (auto* notice = dynamic_cast<vaq::ui::reward_notice*>(shell().find_child(vaq::ui::reward_notice::NAME, false))) {
      seen += (notice->heading() ? notice->heading()->text() : std::string()) + "|" +
              (notice->message() ? notice->message()->text() : std::string()) + "\n";
      notice->ok_button()->press();
      rig->step(2);
      if (shell().find_child(vaq::ui::reward_notice::NAME, false) == notice) {
        notice->queue_free();
        rig->step();
      }
    }
    return seen;
  }

  // Presses a control the way a player does: with every scroll area around it moved to show it,
  // then at once when the shell is idle and the control enabled (a handler ignores a press while
  // a request runs, and a poll may start one in any frame).
  ::testing::AssertionResult press(std::string_view name) {
    const auto ready = [&] {
      vaq::engine::Control* c = named(name);
      return idle() && c && vaq::engine::Driver::is_enabled(*c);
    };
    if (!rig->step_until(ready, 10)) return ::testing::AssertionFailure() << name << " not shown and enabled";
    vaq::engine::Control* c = named(name);
    bool scrolled = false;
    for (vaq::engine::Node* up = c->parent(); up; up = up->parent())
      if (auto* scroll = dynamic_cast<vaq::engine::ScrollContainer*>(up)) {
        scroll->ensure_control_visible(*c);
        scrolled = true;
      }
    if (scrolled) {
      rig->step();
      if (!rig->step_until(ready, 10)) return ::testing::AssertionFailure() << name << " went away while scrolling";
    }
    c = named(name);
    if (!driver().press(*c)) {
      std::string at;
      if (c->tree() && c->tree()->gui())
        if (auto* top = c->tree()->gui()->control_at(vaq::engine::Driver::rect_of(*c).center()))
          for (vaq::engine::Node* up = top; up; up = up->parent()) at += (at.empty() ? "" : " < ") + std::string(up->name());
      return ::testing::AssertionFailure() << name << " could not be pressed: " << (at.empty() ? "nothing" : at) << " takes the pointer";
    }
    return ::testing::AssertionSuccess();
  }

  // An own-workshop action as the page starts it, once the shell is idle (the handler drops an
  // action while another request runs).
  bool act(const std::string& action, Json args = Json::object()) {
    return rig->step_until([&] { return idle(); }) && rig->run(_workshop_run(shell(), action, std::move(args)));
  }

  // Accepts the confirmation that is open, then waits until the request it started ended.
  ::testing::AssertionResult confirm(const std::string& fragment = "") {
    if (!rig->step_until([&] { return shell().dialog->visible(); }, 10)) return ::testing::AssertionFailure() << "no dialog";
    const std::string asked = shell().dialog->dialog_text;
    if (!fragment.empty() && asked.find(fragment) == std::string::npos)
      return ::testing::AssertionFailure() << "asked: " << asked;
    shell().dialog->ok_button()->press();
    if (!rig->step_until([&] { return idle() && !shell().dialog->visible(); }))
      return ::testing::AssertionFailure() << "the request did not end";
    rig->step(2);
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<shell_rig> rig;

 private:
  backend_process& m_backend;
};

// The pale preview faces and the failure mark stay pale by design.
inline bool settled_picture(vaq::engine::Node& node) {
  return vaq::ui::testing::settled_picture(
      node, [](const vaq::engine::Control& c) {
        return c.name() == "WorkshopFailureMark" || dynamic_cast<const vaq::ui::memory_card*>(&c) != nullptr;
      });
}

// Makes two players friends through the backend's own routine.
inline void befriend(workshop_player& a, workshop_player& b) {
  const std::string code_a = a.friend_code(), code_b = b.friend_code();
  std::string error;
  const std::string request = "request", accept = "accept";
  // The backend client carries one request at a time: each call waits for the shell to be idle.
  ASSERT_TRUE(a.rig->step_until([&] { return a.idle(); }));
  ASSERT_TRUE(a.rig->run_text(a.shell().cloud->social_action(request, Json{{"p_code", code_b}}), error));
  ASSERT_EQ(error, "");
  ASSERT_TRUE(b.rig->step_until([&] { return b.idle(); }));
  ASSERT_TRUE(b.rig->run_text(b.shell().cloud->social_action(accept, Json{{"p_code", code_a}}), error));
  ASSERT_EQ(error, "");
}

}  // namespace vaq::features::testing
