#include "features/duel/duel_module.h"

#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "shell/main.h"
#include "shell/page_builder.h"

namespace vaq::features {

using vaq::shell::main;

vaq::shell::feature_module duel_module() {
  vaq::shell::feature_module module;
  module.name = "duel";
  vaq::shell::page_entry duel;
  duel.field = "dream_view";
  duel.portrait = vaq::shell::build_page<dream_view>;
  duel.wide = vaq::shell::build_page<dream_mobile_view>;
  duel.kept = true;
  // Drawn over one another by design: the shell's channel caption at the footer's right end, the
  // fan's tilted neighbours and the pick badge over a card's corner.
  duel.overlaps = {{"NetworkActivityCaption", "DreamStatus"}, {"HandCardTap", "HandCardTap"}, {"HandCardTap", "✓"}};
  duel.sync = [](vaq::engine::Control& view) {
    if (auto* shown = dynamic_cast<dream_view*>(&view)) shown->sync();
  };
  module.pages = {{vaq::shell::titles::DUEL, duel}};
  module.on_enter = [](main& shell, const std::string&) { shell.dream_next = 0; };

  vaq::shell::feature_poll poll;
  poll.order = vaq::shell::frame_order::DUEL;
  poll.pages = {vaq::shell::titles::DUEL};
  poll.gate = vaq::shell::poll_gate::server_mode;
  poll.elsewhere = [](main& shell) {
    if (!shell.dream_live->scope.empty()) shell.dream_live->stop();
  };
  poll.every_frame = dream_frame;
  poll.next = [](main& shell) -> double& { return shell.dream_next; };
  poll.interval = [](const main& shell) { return shell.dream_room.empty() ? 10.0 : 3.0; };
  poll.run = [](main& shell) {
    shell.start(_dream_run(shell, shell.dream_room.empty() ? "lobby" : "view", Json::object(), true));
  };
  module.polls.push_back(std::move(poll));

  // A room left on the way home is resigned or left by the duel's own step, ahead of the shell's
  // retry in the frame order (whose request the routine would refuse: no room, no request id).
  vaq::shell::feature_poll left_behind;
  left_behind.order = vaq::shell::frame_order::HOME_RESIGN - 1;
  left_behind.every_frame = dream_home_resign_step;
  module.polls.push_back(std::move(left_behind));

  module.sign_out = [](main& shell) {
    shell.dream_editing = false;
    shell.dream_tab = "大厅";
    shell.dream_page = 0;
    shell.dream_preset_cards = Json::array();
    shell.dream_preset_name.clear();
    if (shell.dream_live) shell.dream_live->stop();
    shell.dream_room.clear();
    shell.dream_deck = Json::array();
    shell.dream_pick = Json::array();
    shell.dream_round = -1;
    shell.cloud->dream_data = Json::object();
  };
  module.interacting = [](const main& shell) {
    const auto* shown = shell.view("dream_view");
    return shown && (shell.view_flag("dream_view", "overlay_open") || shown->find_child("SocialCardDetail", false));
  };
  return module;
}

}  // namespace vaq::features
