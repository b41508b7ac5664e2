/*
 * Builds the account module's registration record: two pages keyed by title, plus a link whose
 * handler adds a rename_mobile to the shell and then builds it.
 */
#include "features/account/account_module.h"

#include "features/account/cloud_view.h"
#include "features/account/rename_mobile.h"
#include "features/account/settings_view.h"
#include "shell/main.h"

namespace vaq::features {

vaq::shell::feature_module account_module() {
  vaq::shell::feature_module module;
  module.name = "account";
  auto settings = settings_view_entry();
  settings.keeps_scroll = true;
  // keeps_scroll has to be set before settings is moved into the table here.
  module.pages = {{vaq::shell::titles::LOGIN, cloud_view_entry()}, {vaq::shell::titles::SETTINGS, std::move(settings)}};
  module.links[vaq::shell::links::RENAME_OVERLAY] = [](vaq::shell::main& shell, const std::string&) {
    auto& overlay = shell.add<rename_mobile>();
    overlay.set_name("RenameMobile");
    overlay.build(shell);
  };
  return module;
}

}  // namespace vaq::features
