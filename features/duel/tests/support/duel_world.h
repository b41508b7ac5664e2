#pragma once
// The duel pages' test world: an in-process vaq-server on loopback (the real server, with a fake
// clock the tests move, so a round can run out without waiting 90 s) whose content release is
// the pictured fixture catalog with the duel sets (server/dream/tests/duel_release.h); shell rigs
// for its players; and the waits the duel needs (its background poll has a flag of its own).
#include <memory>
#include <string>

#include "engine/testing/driver.h"
#include "server/dream/tests/duel_release.h"
#include "server/tests/support/test_server.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::features::testing {

using vaq::engine::Json;
using vaq::engine::Vec2;
using vaq::shell::testing::shell_rig;

// A server with that release: one shared by the page tests, and a fresh one for each picture
// test (an empty lobby); with `alike` every duel card looks the same (pictures of random hands).
vaq::server::testing::TestServer& duel_server();
std::unique_ptr<vaq::server::testing::TestServer> fresh_duel_server(bool alike);

using vaq::server::testing::deck_one;
using vaq::server::testing::deck_two;
using vaq::server::testing::duel_ids;

// One player: a shell rig signed in on `server`, holding the cards of `deck`.
struct duel_player {
  duel_player(vaq::server::testing::TestServer& server, Vec2 window, const Json& deck);
  vaq::shell::main& shell() { return rig->shell(); }
  vaq::engine::Driver& driver() { return rig->driver(); }
  // Nothing of the shell, the backend client, the polls or the duel's background run is running.
  bool idle();
  ::testing::AssertionResult settle();
  // Frames until `ready` holds (real seconds as the limit).
  ::testing::AssertionResult until(const std::function<bool()>& ready, double seconds = 20);
  // Opens the duel page and waits for the first dream reply.
  ::testing::AssertionResult open_duel();
  // Presses a control (by name) once it exists and is enabled and the shell is idle.
  ::testing::AssertionResult press(const std::string& name);
  vaq::engine::Control* named(const std::string& name);
  // Scrolls the page (as a player would) until the control is in the window.
  void reveal(vaq::engine::Control& control);
  std::string text(const std::string& name);
  Json room();
  std::string user_id();

  std::unique_ptr<shell_rig> rig;
  vaq::server::testing::TestServer& server;
};

}  // namespace vaq::features::testing
