/*
 * Describes the leaderboard, the player space and the live tie-in to the shell as one
 * feature_module. Each page gives the same builder for portrait and wide windows. Two polls name
 * the page they belong to, when they are due and what they start, and the links table maps link
 * names to the handlers that open things. The callbacks capture nothing and get the shell with
 * each call.
 */
#include "features/space/space_module.h"

#include "features/space/live_runner.h"
#include "features/space/live_view.h"
#include "features/space/profile_pictures.h"
#include "features/space/profile_runner.h"
#include "features/space/profile_view.h"
#include "features/space/ranking_runner.h"
#include "features/space/ranking_view.h"
#include "shell/main.h"
#include "shell/page_builder.h"

namespace vaq::features {

using vaq::shell::main;
using vaq::shell::page_entry;
namespace titles = vaq::shell::titles;

vaq::shell::feature_module space_module() {
  vaq::shell::feature_module module;
  module.name = "space";
  page_entry profile;
  profile.field = "profile_view";
  profile.portrait = vaq::shell::build_page<profile_view>;
  profile.wide = profile.portrait;
  profile.keeps_scroll = true;
  profile.auto_synced = true;
  // Reads the code at the time of the request, so it asks for the space that is open then.
  profile.background_request = [](main& shell) { return shell.cloud->profile_action(shell.profile_code); };
  profile.background_record = false;
  page_entry ranking;
  ranking.field = "ranking_view";
  ranking.portrait = vaq::shell::build_page<ranking_view>;
  ranking.wide = ranking.portrait;
  // A row's profile link lies over the whole row.
  ranking.overlaps = {{"RankProfile_*", "Rank*"}};
  page_entry live;
  live.field = "live_view";
  live.portrait = vaq::shell::build_page<live_view>;
  live.wide = live.portrait;
  live.fades_in = false;
  module.pages = {{titles::PROFILE, profile}, {titles::RANKING, ranking}, {titles::LIVE, live}};

  vaq::shell::feature_poll board;
  board.order = vaq::shell::frame_order::LEADERBOARD;
  board.pages = {titles::RANKING};
  board.gate = vaq::shell::poll_gate::signed_in;
  board.due = ranking_due;
  // Returns a reference, so the poll's next time can be written straight into the shell's field.
  board.next = [](main& shell) -> double& { return shell.ranking_next; };
  board.run = [](main& shell) { shell.start(_ranking_refresh(shell)); };
  module.polls.push_back(std::move(board));

  // Every 10 s while the page stands and the player is not busy with a notice or dialog.
  vaq::shell::feature_poll live_poll;
  live_poll.order = vaq::shell::frame_order::LEADERBOARD;
  live_poll.pages = {titles::LIVE};
  live_poll.gate = vaq::shell::poll_gate::signed_in;
  // Only the interaction test is answered here; the spacing comes from the interval.
  live_poll.due = [](const main& shell) { return !shell._auto_sync_interacting(); };
  live_poll.next = [](main& shell) -> double& { return live_next(shell); };
  live_poll.interval = [](const main&) { return 10.0; };
  live_poll.run = [](main& shell) { shell.start(_live_run(shell, "overview")); };
  module.polls.push_back(std::move(live_poll));

  // An empty code stands for one's own space, so the next account does not start on a space the
  // last one had opened.
  module.signed_out = [](main& shell) { shell.profile_code.clear(); };
  module.account_switch = [](main& shell) { shell.profile_code.clear(); };
  // One of three is enough: an edit under way while the space is the current page, an open overlay
  // of the profile view, or the picker's node in the shell.
  module.interacting = [](const main& shell) {
    return (shell.page == titles::PROFILE && shell.profile_editing) || shell.view_flag("profile_view", "overlay_open") ||
           shell.find_child(PICKER_NODE, false) != nullptr;
  };
  module.links[vaq::shell::links::PROFILE] = _profile_open;
  module.links[vaq::shell::links::RANKING] = _ranking_open;
  module.links["_profile_pick"] = _profile_pick;
  // The live page has no use for the link's argument; the lambda only fits its opener to the
  // table's signature.
  module.links[vaq::shell::links::LIVE] = [](main& shell, const std::string&) { _live_open(shell); };
  return module;
}

}  // namespace vaq::features
