#pragma once
// The real shell with the bag and shop pages against the collection backend, in one window
// shape, signed in as a fresh player; helpers to mint, press and read controls by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/scroll_container.h"
#include "features/collection/bag_view.h"
#include "features/collection/shop_view.h"
#include "features/collection/tests/collection_backend.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/set_picker.h"

namespace vaq::features::testing {

using namespace vaq::engine;
using vaq::shell::main;
using vaq::shell::testing::shell_rig;

inline constexpr Vec2 WIDE{1920, 1080};
inline constexpr Vec2 TALL{900, 1600};

class collection_test : public ::testing::Test {
 protected:
  void start(Vec2 window, const std::string& title, bool foil_mints = false) {
    backend_process* backend = collection_backend(foil_mints);
    ASSERT_NE(backend, nullptr) << "the backend service is part of this build";
    auto options = vaq::shell::testing::rig_options::on(*backend, window);
    // The bag leads to the market, whose page is not written yet.
    options.pages = vaq::shell::testing::rig_pages::unbuilt_stand_ins;
    rig = std::make_unique<shell_rig>(options);
    ASSERT_TRUE(rig->start_signed_in());
    go(title);
  }
  main& shell() { return rig->shell(); }
  Driver& driver() { return rig->driver(); }
  bool idle() { return rig->idle(); }
  void settle() { ASSERT_TRUE(rig->settle()); }
  void go(const std::string& title) {
    shell()._go_to(title);
    settle();
    ASSERT_EQ(shell().page, title);
  }
  void run(Task<void> task) {
    settle();
    ASSERT_TRUE(rig->run(std::move(task)));
    settle();
  }
  // Mints through the shop's handler, whatever page is shown.
  void mint(const std::string& id, int times = 1) {
    for (int i = 0; i < times; ++i) {
      run(shell()._buy(id));
      ASSERT_EQ(shell().status().rfind("定型成功", 0), 0u) << shell().status();
    }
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
  void press(std::string_view name) {
    ASSERT_TRUE(rig->step_until([&] { return idle() && enabled(name); }, 10)) << name;
    ASSERT_TRUE(press_on_screen(*named(name))) << name;
  }
  // Portrait pages scroll: a control below the window is scrolled into view first.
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
  // Chooses a set through the searchable picker laid over the drop-down, as the player does.
  bool choose_set(OptionButton& choice, std::string_view item) {
    auto* picker = vaq::ui::set_picker::of(choice);
    if (!picker || !press_on_screen(choice)) return false;
    rig->step();
    Control* frame = picker->frame.get();
    Control* entry = frame ? driver().by_text_under(*frame, item) : nullptr;
    if (!entry || !driver().press(*entry)) return false;
    rig->step();
    return true;
  }
  // Confirms the shell's open confirmation as its OK button would.
  void confirm() {
    ASSERT_TRUE(shell().pending);
    // A poll may have started since the question was asked; the client takes one request at a time.
    ASSERT_TRUE(rig->step_until([&] { return idle(); }));
    auto action = std::move(shell().pending);
    shell().pending = nullptr;
    shell().dialog->hide();
    action();
  }
  std::int64_t coins() { return shell().game->state.value("coins", std::int64_t{0}); }
  std::unique_ptr<shell_rig> rig;
};

}  // namespace vaq::features::testing
