/*
 * Gives the shell one page, the station view's entry with its sync, button and scroll flags set,
 * and two hooks: entering puts the tab back to the lobby, and an open card detail or overlay
 * counts as interacting.
 */
#include "features/station_workshop/station_module.h"

#include "features/station_workshop/station_page.h"
#include "features/station_workshop/station_view_entry.h"
#include "shell/main.h"

namespace vaq::features {

vaq::shell::feature_module station_module() {
  vaq::shell::feature_module module;
  module.name = "station";
  auto station = station_view_entry();
  station.auto_synced = true;
  station.refreshes_buttons = true;
  station.keeps_scroll = true;
  module.pages = {{vaq::shell::titles::STATION, std::move(station)}};
  module.on_enter = [](vaq::shell::main& shell, const std::string&) { shell.station_tab = station_text::LOBBY; };
  module.interacting = [](const vaq::shell::main& shell) {
    const auto* shown = shell.view("station_view");
    // Without a station view the null test stops the search, and the answer is no.
    return shown && (shown->find_child("AlbumCardDetail") || shell.view_flag("station_view", "overlay_open"));
  };
  return module;
}

}  // namespace vaq::features
