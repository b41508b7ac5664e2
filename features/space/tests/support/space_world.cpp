/*
 * Builds the server and the players that the space page tests run against. A test makes a server
 * with a published art release, writes stored records directly where playing would take too long,
 * and then looks at the pages through a shell rig signed in on that server. Waiting is done by
 * running frames until a condition holds or time runs out, and the outcome comes back as an
 * assertion result for the caller to check. Controls are looked up by name at each use, because a
 * render may replace them between frames.
 */
#include "features/space/tests/support/space_world.h"

#include "engine/gui/scroll_container.h"
#include "server/content/content_service.h"
#include "server/content/release.h"
#include "server/game/game_store.h"
#include "services/tests/support/art_release.h"

namespace vaq::features::testing {

using vaq::server::testing::TestServer;

// Errors are thrown because gtest's fatal assertions work only in functions that return void.
// Reading and publishing both report failure as a non-empty text, which becomes the exception's
// message.
std::unique_ptr<TestServer> space_server() {
  auto made = std::make_unique<TestServer>(std::function<void(vaq::server::Settings&)>{}, false);
  const std::string dir = vaq::server::testing::make_temp_dir("vaq-space-art-");
  vaq::services::testing::write_art_release(dir, "space");
  vaq::server::Release release;
  if (auto e = vaq::server::read_release_dir(dir, release); !e.empty()) throw std::runtime_error(e);
  if (auto e = vaq::server::ContentService::publish(made->app().db(), made->settings().files_root(), release, dir,
                                                    made->clock().unix_seconds());
      !e.empty())
    throw std::runtime_error(e);
  return made;
}

// Reads, edits and writes under one database lease. A failed ASSERT here leaves only this helper:
// the test is marked as failed, but its next line still runs.
void edit_stored_state(TestServer& server, const std::string& user_id, const std::function<void(Json&)>& edit) {
  auto lease = server.app().db().acquire();
  auto row = vaq::server::GameStore::load(*lease, user_id);
  ASSERT_TRUE(row) << "no record for " << user_id;
  Json state = Json::parse(row->state);
  edit(state);
  // The write names the revision that was read and stores the next one, for example 7 and then 8.
  ASSERT_TRUE(vaq::server::GameStore::write(*lease, user_id, row->revision, {row->revision + 1, state.dump()}, 0));
}

// Sets all three board values at once, so a member left out of `s` resets the stored one to its
// default. The rest of the record stays as it was.
void write_score(TestServer& server, const std::string& user_id, const score& s) {
  edit_stored_state(server, user_id, [&](Json& state) {
    state["coins"] = s.coins;
    state["workshop"]["level"] = s.level;
    state["workshop"]["invested"] = s.invested;
  });
}

// The player keeps a reference to the server, which must outlive it. A constructor cannot use
// ASSERT, so a failed sign-in is recorded and the test goes on.
space_player::space_player(TestServer& s, Vec2 window) : server(s) {
  vaq::shell::testing::rig_options options;
  options.url = server.base_url();
  options.key = server.settings().publishable_key;
  options.window = window;
  rig = std::make_unique<shell_rig>(options);
  EXPECT_TRUE(rig->start_signed_in());
}

// A ranking request is tracked by a flag of its own, so the rig can be idle while a board is still
// loading.
bool space_player::idle() { return rig->idle() && !shell().ranking_loading; }

::testing::AssertionResult space_player::settle() {
  // Two frames run first, so that work requested just before can start. Without them the shell
  // could still look idle from before the request.
  rig->step(2);
  if (rig->step_until([&] { return idle(); }, 60)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the shell did not become idle";
}

::testing::AssertionResult space_player::until(const std::function<bool()>& ready, double seconds) {
  if (rig->step_until(ready, seconds)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "condition not met; status: " << shell().status();
}

vaq::engine::Control* space_player::named(const std::string& name) { return driver().by_name(name); }

// A missing control gives "<no NAME>" and not an empty text, so a failed comparison says what was
// absent.
std::string space_player::text(const std::string& name) {
  vaq::engine::Control* c = named(name);
  return c ? vaq::engine::Driver::normalize(vaq::engine::Driver::text_of(*c)) : "<no " + name + ">";
}

// Serves names that occur several times on a page, such as a label repeated in each row. The two
// fallback texts tell a missing scope from a missing child.
std::string space_player::text_in(const std::string& scope, const std::string& name) {
  vaq::engine::Control* outer = named(scope);
  if (!outer) return "<no " + scope + ">";
  auto* inner = dynamic_cast<vaq::engine::Control*>(outer->find_child(name, true));
  return inner ? vaq::engine::Driver::normalize(vaq::engine::Driver::text_of(*inner)) : "<no " + name + " in " + scope + ">";
}

::testing::AssertionResult space_player::press(const std::string& name) {
  rig->step();
  const bool found = rig->step_until([&] {
    vaq::engine::Control* c = named(name);
    return idle() && c && vaq::engine::Driver::is_enabled(*c);
  }, 60);
  if (!found) return ::testing::AssertionFailure() << name << " never became pressable; status: " << shell().status();
  // The control is looked up again here and below, not kept, since frames run in between and a
  // render may have replaced it.
  reveal(*named(name));
  // Revealing runs frames, in which a background sync may have started: the press waits it out.
  if (!rig->step_until([&] { return idle() && named(name) && vaq::engine::Driver::is_enabled(*named(name)); }, 60))
    return ::testing::AssertionFailure() << name << " not pressable after scrolling; status: " << shell().status();
  if (!driver().press(*named(name))) return ::testing::AssertionFailure() << "the press of " << name << " missed";
  return ::testing::AssertionSuccess();
}

// Works from the innermost scroll area outwards, with a frame after each, so that an outer area
// scrolls by the position the inner one has already produced.
void space_player::reveal(vaq::engine::Control& control) {
  for (vaq::engine::Node* n = control.parent(); n; n = n->parent())
    if (auto* scroll = dynamic_cast<vaq::engine::ScrollContainer*>(n)) {
      scroll->ensure_control_visible(control);
      rig->step();
    }
}

std::string space_player::user_id() { return shell().cloud->user_id; }

// Searches the whole shell when it has no view under `field`. The visitor always returns true, so
// a match does not end the walk.
std::vector<vaq::engine::Control*> space_player::named_prefix(const std::string& prefix, const std::string& field) {
  std::vector<vaq::engine::Control*> found;
  vaq::engine::Node* root = shell().view(field);
  if (!root) root = &shell();
  root->walk([&](vaq::engine::Node& n) {
    if (auto* c = dynamic_cast<vaq::engine::Control*>(&n); c && c->name().starts_with(prefix)) found.push_back(c);
    return true;
  });
  return found;
}

}  // namespace vaq::features::testing
