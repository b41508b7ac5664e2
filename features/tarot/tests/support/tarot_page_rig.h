#pragma once
// The real server on a fake clock of its own (the tarot family's rig) and the program's shell on
// another, signed in and on the page "每日占卜": the server's clock decides days and retry_after,
// the shell's its polls and pauses. The content has real pictures and ten memory cards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "features/tarot/tarot_view.h"
#include "server/tarot/tests/support/tarot_rig.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::features::testing {

// The client fixture's release with pictures, and memory cards c5 to c10 beside it.
std::string write_tarot_art_release(const std::string& dir);

class tarot_page_rig {
 public:
  explicit tarot_page_rig(vaq::engine::Vec2 window, const std::function<void(vaq::server::Settings&)>& tweak = {});

  vaq::server::tarot::testing::TarotRig& server() { return *m_server; }
  vaq::shell::testing::shell_rig& rig() { return *m_rig; }
  vaq::shell::main& shell() { return m_rig->shell(); }
  vaq::engine::Driver& driver() { return m_rig->driver(); }

  // Signs a fresh player in and opens the page; false with the reason in the test's failure.
  ::testing::AssertionResult open();
  // Waits for the page's first overview after a sign-in or an entry.
  ::testing::AssertionResult overview_arrived();
  // The player's e-mail (the password is the shell rig's).
  std::string email;
  // The page's view (portrait or landscape class), null when none is shown.
  tarot_view* view();
  // Nothing of the shell, the backend client or the tarot poll runs.
  bool idle();
  bool step_until(const std::function<bool()>& ready) { return m_rig->step_until(ready); }
  // Today's reading in the client's last reply (null when none).
  vaq::model::Json today();
  // The status of today's reading in the client's last reply, "" when none.
  std::string today_status();
  // Scrolls the page (and the detail panel) so that `control` is in the window.
  void reveal(vaq::engine::Control& control);
  // Presses a control of the page by name, brought into view first; false when it cannot.
  bool press(const std::string& name);
  // Types `question` into the form and presses the draw button; false when it could not.
  bool draw(const std::string& question);

 private:
  std::unique_ptr<vaq::server::tarot::testing::TarotRig> m_server;
  std::unique_ptr<vaq::shell::testing::shell_rig> m_rig;
};

}  // namespace vaq::features::testing
