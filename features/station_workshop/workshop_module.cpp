/*
 * Describes the workshop to the shell by filling one feature_module value, which the shell then
 * drives through callbacks. Both page titles share one page entry, and two polls do the repeated
 * work: one for reward notices, one for refreshing jobs. The callbacks keep page state in the
 * shell and find the view under the same name that page.field gives.
 */
#include "features/station_workshop/workshop_module.h"

#include <memory>

#include "features/station_workshop/recipe_reward_notices.h"
#include "features/station_workshop/workshop_runner.h"
#include "features/station_workshop/workshop_view.h"
#include "shell/main.h"
#include "shell/page_builder.h"

namespace vaq::features {

using vaq::shell::main;
namespace titles = vaq::shell::titles;
namespace order = vaq::shell::frame_order;

vaq::shell::feature_module workshop_module() {
  vaq::shell::feature_module module;
  module.name = "workshop";
  vaq::shell::page_entry page;
  page.field = "workshop_view";
  page.portrait = vaq::shell::build_page<workshop_view>;
  page.keeps_scroll = true;
  // The kit's home counters draw their figures over their own buttons.
  page.overlaps = {{"HomeCoinCounter", "MemoryFragments"}, {"HomeCoinCounter", "记忆碎片"},
                   {"HomeTicketCounter", "StationTickets"}, {"HomeTicketCounter", "车票"}};
  // The cast gives null for a control of another type, and then no scroll position is remembered.
  page.release = [](main&, vaq::engine::Control& view) {
    if (auto* shown = dynamic_cast<workshop_view*>(&view)) shown->remember_scroll();
  };
  module.pages = {{titles::WORKSHOP, page}, {titles::FRIEND_WORKSHOP, page}};
  // Zeroes the time the refresh poll reads through its next callback; entering the friend page
  // leaves that time as it was.
  module.on_enter = [](main& shell, const std::string& title) {
    if (title == titles::WORKSHOP) shell.workshop_next = 0;
  };

  // One notices object for the shell's whole run.
  auto notices = std::make_shared<recipe_reward_notices>();
  vaq::shell::feature_poll rewards;
  rewards.order = order::REWARD_NOTICES;
  rewards.pages = {titles::HOME, titles::WORKSHOP, titles::FRIEND_WORKSHOP};
  rewards.gate = vaq::shell::poll_gate::signed_in;
  // The lambda holds a shared_ptr copy, so the notices object lives as long as this poll.
  rewards.every_frame = [notices](main& shell) { notices->tick(shell); };
  module.polls.push_back(std::move(rewards));

  vaq::shell::feature_poll refresh;
  refresh.order = order::WORKSHOP;
  refresh.pages = {titles::WORKSHOP, titles::FRIEND_WORKSHOP};
  refresh.gate = vaq::shell::poll_gate::server_mode;
  refresh.every_frame = [](main& shell) { workshop_view::tick(shell); };
  // Holds the refresh back during a dialog, an open picker (index 0 already counts) or a deposit.
  refresh.due = [](const main& shell) {
    const auto* shown = dynamic_cast<const workshop_view*>(shell.view("workshop_view"));
    return !shell.dialog->visible() && !(shown && shown->picker_index >= 0) && shell.workshop_ui_mode != "deposit";
  };
  // Returned by reference, so the poll and the runners share one variable.
  refresh.next = [](main& shell) -> double& { return shell.workshop_next; };
  // Each runner sets the next time itself when it starts.
  refresh.run = [](main& shell) {
    if (shell.page == titles::FRIEND_WORKSHOP) shell.start(_friend_workshop_run(shell, "view"));
    else shell.start(_workshop_run(shell, "sync"));
  };
  module.polls.push_back(std::move(refresh));

  module.interacting = [](const main& shell) {
    const auto* shown = dynamic_cast<const workshop_view*>(shell.view("workshop_view"));
    return shell.view_flag("workshop_view", "overlay_open") || (shown && shown->picker_index >= 0);
  };
  module.links[FRIEND_WORKSHOP_LINK] = [](main& shell, const std::string& code) { _friend_workshop_open(shell, code); };
  return module;
}

}  // namespace vaq::features
