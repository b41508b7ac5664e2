#pragma once
// The space pages' test world: an in-process vaq-server on loopback with the pictured fixture
// catalog (the real server; the tests write long games' scores straight into its store, drive its
// room feed and move its clock), shell rigs for the players who look at the pages, and players
// who only speak HTTP for the crowd on a board.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/driver.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::features::testing {

using vaq::engine::Json;
using vaq::engine::Vec2;
using vaq::shell::testing::shell_rig;

inline constexpr Vec2 WIDE{1920, 1080};
inline constexpr Vec2 TALL{900, 1600};

// A fresh server with the art release, so a board holds only the test's own players.
std::unique_ptr<vaq::server::testing::TestServer> space_server();

// Rewrites a player's stored record with `edit` applied, at the next revision, as another process
// or a long game would have left it.
void edit_stored_state(vaq::server::testing::TestServer& server, const std::string& user_id,
                       const std::function<void(Json&)>& edit);

struct score {
  std::int64_t coins = 0, level = 1, invested = 0;
};
// Writes a player record's board values into the store, as a long game would have left them.
void write_score(vaq::server::testing::TestServer& server, const std::string& user_id, const score& s);

// One player looking at the pages: a shell rig signed in on `server`.
struct space_player {
  space_player(vaq::server::testing::TestServer& server, Vec2 window);
  vaq::shell::main& shell() { return rig->shell(); }
  vaq::engine::Driver& driver() { return rig->driver(); }
  bool idle();
  ::testing::AssertionResult settle();
  ::testing::AssertionResult until(const std::function<bool()>& ready, double seconds = 60);
  // Presses a control (by name) once it exists and is enabled and the shell is idle.
  ::testing::AssertionResult press(const std::string& name);
  vaq::engine::Control* named(const std::string& name);
  std::string text(const std::string& name);
  // The text of the control named `name` inside the control named `scope`.
  std::string text_in(const std::string& scope, const std::string& name);
  void reveal(vaq::engine::Control& control);
  std::string user_id();
  // Every control of the shown page whose name starts with `prefix`, in tree order.
  std::vector<vaq::engine::Control*> named_prefix(const std::string& prefix, const std::string& field = "ranking_view");

  std::unique_ptr<shell_rig> rig;
  vaq::server::testing::TestServer& server;
};

}  // namespace vaq::features::testing
