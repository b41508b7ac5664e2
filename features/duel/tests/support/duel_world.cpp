#include "features/duel/tests/support/duel_world.h"

#include "engine/gui/scroll_container.h"
#include "server/content/content_service.h"
#include "server/content/release.h"
#include "services/tests/support/art_release.h"

namespace vaq::features::testing {

using vaq::server::testing::TestServer;

namespace {

void publish(TestServer& server, bool alike) {
  const std::string dir = vaq::server::testing::make_temp_dir("vaq-duel-art-");
  vaq::services::testing::write_art_release(dir, alike ? "alike" : "duel", [alike](Json& body) { vaq::server::testing::add_duel_sets(body, alike); });
  vaq::server::Release release;
  if (auto e = vaq::server::read_release_dir(dir, release); !e.empty()) throw std::runtime_error(e);
  if (auto e = vaq::server::ContentService::publish(server.app().db(), server.settings().files_root(), release, dir,
                                                    server.clock().unix_seconds());
      !e.empty())
    throw std::runtime_error(e);
}

}  // namespace

TestServer& duel_server() {
  static TestServer* server = [] {
    auto* made = new TestServer({}, false);
    publish(*made, false);
    return made;
  }();
  return *server;
}

std::unique_ptr<TestServer> fresh_duel_server(bool alike) {
  auto made = std::make_unique<TestServer>(std::function<void(vaq::server::Settings&)>{}, false);
  publish(*made, alike);
  return made;
}

duel_player::duel_player(TestServer& s, Vec2 window, const Json& deck) : server(s) {
  vaq::shell::testing::rig_options options;
  options.url = server.base_url();
  options.key = server.settings().publishable_key;
  options.window = window;
  rig = std::make_unique<shell_rig>(options);
  EXPECT_TRUE(rig->start_signed_in());
  for (const Json& id : deck) {
    std::string error;
    EXPECT_TRUE(settle());
    Json args = Json::object();
    args["id"] = id;
    EXPECT_TRUE(rig->run_text(shell()._perform("buy", args), error));
    EXPECT_EQ(error, "") << id;
  }
  EXPECT_TRUE(settle());
}

bool duel_player::idle() { return rig->idle() && !shell().dream_refreshing; }

::testing::AssertionResult duel_player::settle() {
  rig->step(2);
  if (rig->step_until([&] { return idle(); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the shell did not become idle";
}

::testing::AssertionResult duel_player::until(const std::function<bool()>& ready, double seconds) {
  if (rig->step_until(ready, seconds)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "condition not met; status: " << shell().status();
}

::testing::AssertionResult duel_player::open_duel() {
  shell()._go_to("梦境对战");
  if (shell().page != "梦境对战") return ::testing::AssertionFailure() << "the duel page did not open: " << shell().status();
  return until([&] { return shell().cloud->dream_data.contains("rooms") && idle() && named("DreamHome"); });
}

vaq::engine::Control* duel_player::named(const std::string& name) { return driver().by_name(name); }

std::string duel_player::text(const std::string& name) {
  vaq::engine::Control* c = named(name);
  return c ? vaq::engine::Driver::text_of(*c) : "<no " + name + ">";
}

::testing::AssertionResult duel_player::press(const std::string& name) {
  // What the last frame freed (a closed picker's shade) is gone only at the frame's end.
  rig->step();
  const bool found = rig->step_until([&] {
    vaq::engine::Control* c = named(name);
    return idle() && c && vaq::engine::Driver::is_enabled(*c);
  }, 10);
  if (!found) return ::testing::AssertionFailure() << name << " never became pressable; status: " << shell().status();
  reveal(*named(name));
  if (!driver().press(*named(name))) return ::testing::AssertionFailure() << "the press of " << name << " missed";
  return ::testing::AssertionSuccess();
}

void duel_player::reveal(vaq::engine::Control& control) {
  for (vaq::engine::Node* n = control.parent(); n; n = n->parent())
    if (auto* scroll = dynamic_cast<vaq::engine::ScrollContainer*>(n)) {
      scroll->ensure_control_visible(control);
      rig->step();
    }
}

Json duel_player::room() {
  const Json r = shell().cloud->dream_data.value("room", Json());
  return r.is_object() ? r : Json::object();
}

std::string duel_player::user_id() { return shell().cloud->user_id; }

}  // namespace vaq::features::testing
