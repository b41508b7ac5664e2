/*
 * Gathers the program's pages on one shell: each family's factory builds a module, and the shell's
 * registry takes it with its titles, polls, resets and links. Nothing is kept here, so every new
 * shell needs its own call before its start-up renders a page.
 */
#include "app/modules.h"

#include "features/account/account_module.h"
#include "features/collection/collection_module.h"
#include "features/duel/duel_module.h"
#include "features/echo/names_module.h"
#include "features/social/social_module.h"
#include "features/space/space_module.h"
#include "features/station_workshop/station_module.h"
#include "features/station_workshop/workshop_module.h"
#include "features/tarot/tarot_module.h"
#include "features/trade/market_module.h"
#include "shell/main.h"
#include "ui/kit/home_view.h"

namespace vaq::app {

// A family left out here has no entry for its titles, which the registry test reports.
void register_modules(vaq::shell::main& shell) {
  shell.pages.add(vaq::ui::home_module());
  shell.pages.add(vaq::features::account_module());
  shell.pages.add(vaq::features::collection_module());
  shell.pages.add(vaq::features::station_module());
  shell.pages.add(vaq::features::workshop_module());
  shell.pages.add(vaq::features::market_module());
  shell.pages.add(vaq::features::names_module());
  shell.pages.add(vaq::features::duel_module());
  shell.pages.add(vaq::features::tarot_module());
  shell.pages.add(vaq::features::social_module());
  shell.pages.add(vaq::features::space_module());
}

}  // namespace vaq::app
