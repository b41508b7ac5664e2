#pragma once
// The market pages' tests: a backend of their own (every workshop level costs one fragment, so a
// player reaches the trade level in six upgrades; nothing turns foil by chance; the packaged
// pattern list, so "foil:stardust:c1" names a card on both sides; a second set "s2"), and one
// real shell per player, each signed in as a fresh account and driven through its own driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/number_field.h"
#include "engine/gui/scroll_container.h"
#include "features/trade/market_mobile_view.h"
#include "features/trade/market_page.h"
#include "features/trade/market_runner.h"
#include "features/trade/market_view.h"
#include "model/foil_patterns.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/set_picker.h"

namespace vaq::features::testing {

using namespace vaq::engine;
using vaq::services::testing::backend_process;
using vaq::shell::main;
using vaq::shell::testing::shell_rig;

inline constexpr Vec2 WIDE{1920, 1080};
inline constexpr Vec2 TALL{900, 1600};

// A fresh backend for one test, so no offer of another test shows on its shelves. The release is
// written once per program.
inline std::unique_ptr<backend_process> market_backend() {
  if (!backend_process::available()) return nullptr;
  static const vaq::services::testing::temp_folder release_root;
  static const std::string release = [] {
    return vaq::services::testing::write_art_release(
               release_root.path() + "/market-release", "market",
               [](vaq::engine::Json& body) {
                 Json& economy = body["economy"];
                 economy["workshop"]["upgrade_base"] = 1;
                 economy["workshop"]["upgrade_growth"] = 1;
                 economy["workshop"]["upgrade_rounding"] = 1;
                 economy["initial_coins"] = 5000;
                 economy["foil_chance_ppm"] = 0;
                 economy["trade_min_level"] = 7;
                 body["catalog"]["gacha_pool"] = {{"c3", 1}};
                 body["catalog"]["sets"].push_back(
                     {{"id", "s2"}, {"name", "夜航集"}, {"description", "夜里"}, {"cards", {"c4"}}, {"reward", 50}});
                 std::ifstream in(VAQ_SOURCE_DIR "/data/foil_patterns.json");
                 const Json patterns = Json::parse(in);
                 Json& cards = body["catalog"]["cards"];
                 Json bases = Json::array();
                 for (const auto& card : cards)
                   if (!card.value("id", std::string()).starts_with("foil:")) bases.push_back(card);
                 cards = bases;
                 vaq::model::FoilPatterns::from_json(patterns).expand(body["catalog"]);
                 body["foil_patterns"] = patterns;
               })
        .dir;
  }();
  auto made = std::make_unique<backend_process>(vaq::services::testing::test_settings());
  if (made->command({"publish", release}) != 0 || !made->start()) return nullptr;
  return made;
}

// One player: a real shell on the market backend, signed in.
class player {
 public:
  player(const backend_process& backend, Vec2 window) {
    vaq::shell::testing::rig_options options = vaq::shell::testing::rig_options::on(backend, window);
    rig = std::make_unique<shell_rig>(options);
  }

  ::testing::AssertionResult start() {
    if (!rig->wait_for_gate() || !rig->updates.startup_ready) return ::testing::AssertionFailure() << "content gate";
    rig->sign_in_fresh();
    if (!shell().server_mode()) return ::testing::AssertionFailure() << shell().status();
    if (!settle()) return ::testing::AssertionFailure() << "never idle";
    return ::testing::AssertionSuccess();
  }

  main& shell() { return rig->shell(); }
  Driver& driver() { return rig->driver(); }
  bool idle() { return rig->idle(); }
  bool settle() { return rig->settle(); }

  // The six one-fragment upgrades to the trade level, through the shell's dispatch.
  void unlock() {
    for (int i = 0; i < 6; ++i) {
      std::string error;
      ASSERT_TRUE(settle());
      ASSERT_TRUE(rig->run_text(shell()._perform("workshop_upgrade", vaq::model::Json{{"amount", 1}}), error));
      ASSERT_EQ(error, "");
    }
    ASSERT_TRUE(shell()._trade_unlocked());
  }
  void mint(const std::string& id, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(settle());
      ASSERT_TRUE(rig->run(shell()._buy(id)));
      ASSERT_EQ(shell().status().rfind("定型成功", 0), 0u) << shell().status();
    }
  }
  // A market action through the runner, as the page's controls send it; its error text.
  std::string market(const std::string& action, Json args = Json::object()) {
    std::string error = "<did not end>";
    EXPECT_TRUE(settle());
    EXPECT_TRUE(rig->run_text(_market_run(shell(), action, std::move(args)), error));
    return error;
  }
  // Opens the market on a tab and waits for its entry browse.
  void open(const std::string& tab = market_text::BROWSE) {
    shell().market_tab = tab;
    ASSERT_TRUE(settle());
    shell()._go_to(market_text::TITLE);
    ASSERT_TRUE(settle());
    ASSERT_EQ(shell().page, market_text::TITLE);
  }
  Control* view() { return shell().view("market_view"); }
  bool wide() { return dynamic_cast<market_mobile_view*>(view()) != nullptr; }

  Control* named(std::string_view name) { return driver().by_name(name); }
  std::string text(std::string_view name) {
    Control* c = named(name);
    return c ? Driver::normalize(Driver::text_of(*c)) : std::string("<no ") + std::string(name) + ">";
  }
  bool enabled(std::string_view name) {
    Control* c = named(name);
    return c && Driver::is_enabled(*c);
  }
  bool shown(std::string_view text) { return driver().by_text(text) != nullptr; }
  // Presses a control once the shell is idle and the control enabled.
  void press(std::string_view name) {
    ASSERT_TRUE(rig->step_until([&] { return idle() && enabled(name); }, 10)) << name << " never enabled";
    ASSERT_TRUE(press_on_screen(*named(name))) << name;
    rig->step();
  }
  // A control of a scrolling page below the window is scrolled into view first.
  bool press_on_screen(Control& control) {
    if (driver().press(control)) return true;
    for (Node* n = control.parent(); n; n = n->parent())
      if (auto* scroll = dynamic_cast<ScrollContainer*>(n)) {
        scroll->ensure_control_visible(control);
        break;
      }
    rig->step(2);
    return driver().press(control);
  }
  void press_in(Control& control) {
    ASSERT_TRUE(press_on_screen(control));
    rig->step();
  }
  // Types a value into a number field and submits it, as the player does.
  void enter(std::string_view name, std::int64_t value) {
    auto* field = dynamic_cast<LineEdit*>(named(name));
    ASSERT_NE(field, nullptr) << name;
    ASSERT_TRUE(driver().press(*field));
    field->set_text("");
    driver().type_text(std::to_string(value));
    ASSERT_TRUE(driver().submit(*field));
    rig->step();
  }
  // Empties a text field as the player does (select all, delete).
  void clear(std::string_view name) {
    Control* field = named(name);
    ASSERT_NE(field, nullptr) << name;
    ASSERT_TRUE(driver().press(*field));
    Modifiers ctrl;
    ctrl.ctrl = true;
    driver().key(Key::A, ctrl);
    driver().key(Key::Backspace);
    rig->step();
  }
  // The open confirmation's question, and confirming it as its OK button would.
  std::string question() { return shell().pending ? Driver::normalize(shell().dialog->dialog_text) : std::string(); }
  void confirm() {
    ASSERT_TRUE(shell().pending) << "no confirmation open";
    ASSERT_TRUE(rig->step_until([&] { return idle(); }));
    auto action = std::move(shell().pending);
    shell().pending = nullptr;
    shell().dialog->hide();
    action();
    ASSERT_TRUE(settle());
  }
  std::int64_t coins() { return shell().game->state.value("coins", std::int64_t{0}); }
  std::int64_t held(const std::string& id) { return shell().game->count_card(id); }
  const Json& reply() { return shell().cloud->market_data; }
  // The shelf's tiles as built, in order.
  std::vector<Control*> tiles() {
    std::vector<Control*> out;
    Control* shelf = named("MarketShelf");
    if (!shelf) return out;
    for (const auto& child : shelf->children())
      if (auto* c = dynamic_cast<Control*>(child.get()); c && c->name().rfind("MarketTile ", 0) == 0) out.push_back(c);
    return out;
  }
  std::string tile_text(Control& tile, std::string_view part) {
    auto* c = dynamic_cast<Control*>(tile.find_child(part));
    return c ? Driver::normalize(Driver::text_of(*c)) : std::string();
  }
  // The tile's action button.
  void press_tile(std::size_t index) {
    auto t = tiles();
    ASSERT_LT(index, t.size());
    auto* action = dynamic_cast<Control*>(t[index]->find_child("MarketTileAction"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(rig->step_until([&] { return idle() && Driver::is_enabled(*action); }, 10));
    press_in(*action);
  }

  std::unique_ptr<shell_rig> rig;
};

class market_test : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = market_backend();
    ASSERT_NE(backend, nullptr) << "the backend service is part of this build";
  }
  // A signed-in player; `unlocked` raises them to the trade level.
  player& join(Vec2 window, bool unlocked = true) {
    players.push_back(std::make_unique<player>(*backend, window));
    player& p = *players.back();
    EXPECT_TRUE(p.start());
    if (unlocked) p.unlock();
    return p;
  }
  std::unique_ptr<backend_process> backend;
  // Declared after the backend: the shells go first.
  std::vector<std::unique_ptr<player>> players;
};

}  // namespace vaq::features::testing
