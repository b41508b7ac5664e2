#include "features/trade/market_module.h"

#include "features/trade/market_mobile_view.h"
#include "features/trade/market_runner.h"
#include "features/trade/market_view.h"
#include "shell/page_builder.h"

namespace vaq::features {

namespace {

// The entry browse: refused quietly while something else runs (the page then shows the cached
// reply or its refresh notice until 刷新).
vaq::engine::Task<void> browse_after_entry(vaq::shell::main& shell) {
  vaq::engine::Task<std::string> browse = _market_run(shell, "browse", Json::object());
  (void)co_await std::move(browse);
}

}  // namespace

vaq::shell::feature_module market_module() {
  vaq::shell::feature_module module;
  module.name = "market";
  vaq::shell::page_entry entry;
  entry.field = "market_view";
  entry.portrait = vaq::shell::build_page<market_view>;
  entry.wide = vaq::shell::build_page<market_mobile_view>;
  entry.keeps_scroll = true;
  module.pages = {{market_text::TITLE, std::move(entry)}};
  module.after_enter = [](vaq::shell::main& shell, const std::string&) { shell.start(browse_after_entry(shell)); };
  module.interacting = [](const vaq::shell::main& shell) { return shell.view_flag("market_view", "overlay_open"); };
  return module;
}

}  // namespace vaq::features
