/*
 * Builds the record through which the shell opens both name pages. One template picks the view
 * class at compile time, and both views sit in the same shell field. Entering a page starts its
 * first fetch; the echo page also supplies a background request.
 */
#include "features/echo/names_module.h"

#include "engine/core/scene_tree.h"
#include "features/echo/echo_hub.h"
#include "features/echo/echo_runner.h"
#include "shell/main.h"

namespace vaq::features {

namespace {

using vaq::shell::main;

template <bool Auction>
vaq::engine::Control* build_names(main& shell) {
  if constexpr (Auction) {
    auto& view = shell.add<name_paper>();
    // Without a scene tree there is no window size to ask for, so the view keeps the rect it has.
    if (shell.tree()) view.set_rect({{0, 0}, shell.tree()->window_size()});
    view.build(shell, true);
    return &view;
  } else {
    auto& view = shell.add<echo_hub>();
    if (shell.tree()) view.set_rect({{0, 0}, shell.tree()->window_size()});
    view.build(shell);
    return &view;
  }
}

vaq::engine::Task<std::string> echo_background(main& shell) {
  // The request follows the open tab: the market tab browses with arguments taken from the shell,
  // other tabs fetch the overview.
  if (shell.echo_tab == "集市") co_return co_await shell.cloud->echo_action("browse", echo_market_args(shell));
  co_return co_await shell.cloud->echo_action("overview", Json::object());
}

}  // namespace

vaq::shell::feature_module names_module() {
  vaq::shell::feature_module module;
  module.name = "names";
  vaq::shell::page_entry echo;
  echo.field = "name_view";
  echo.portrait = build_names<false>;
  echo.wide = build_names<false>;
  echo.keeps_scroll = true;
  echo.auto_synced = true;
  echo.background_request = echo_background;
  vaq::shell::page_entry auction;
  auction.field = "name_view";
  auction.portrait = build_names<true>;
  auction.wide = build_names<true>;
  auction.keeps_scroll = true;
  module.pages = {{vaq::shell::titles::ECHO, echo}, {vaq::shell::titles::AUCTION, auction}};
  module.after_enter = [](main& shell, const std::string& title) {
    // A refusal because the shell is busy is dropped: the background sync fetches instead.
    if (title == vaq::shell::titles::ECHO) shell.start(echo_run(shell, "overview"));
    else shell.start(auction_run(shell, "browse"));
  };
  // The selection lives in the shell rather than the view, so it would outlast the sign-out if not
  // emptied here.
  module.signed_out = [](main& shell) { shell.echo_selected = Json::array(); };
  module.interacting = [](const main& shell) { return shell.view_flag("name_view", "overlay_open"); };
  return module;
}

}  // namespace vaq::features
