#include "features/tarot/tarot_module.h"

#include "features/tarot/tarot_mobile_view.h"
#include "features/tarot/tarot_runner.h"
#include "features/tarot/tarot_view.h"
#include "shell/main.h"
#include "shell/page_builder.h"

namespace vaq::features {

using vaq::shell::main;
namespace titles = vaq::shell::titles;

vaq::shell::feature_module tarot_module() {
  vaq::shell::feature_module module;
  module.name = "tarot";
  vaq::shell::page_entry page;
  page.field = "tarot_view";
  page.portrait = vaq::shell::build_page<tarot_view>;
  page.wide = vaq::shell::build_page<tarot_mobile_view>;
  page.kept = true;
  // A slot's hit button lies over the card's closed back by design.
  page.overlaps = {{"TarotCard_*", "TarotBack*"}};
  page.sync = [](vaq::engine::Control& view) {
    if (auto* tarot = dynamic_cast<tarot_view*>(&view)) tarot->sync();
  };
  module.pages = {{titles::TAROT, std::move(page)}};
  module.on_enter = [](main& shell, const std::string&) { shell.tarot_next = 0; };

  // The 5 s hold off the next poll while the run is under way; the run sets the real next time.
  vaq::shell::feature_poll poll;
  poll.order = vaq::shell::frame_order::TAROT;
  poll.pages = {titles::TAROT};
  poll.gate = vaq::shell::poll_gate::signed_in;
  poll.next = [](main& shell) -> double& { return shell.tarot_next; };
  poll.interval = [](const main&) { return 5.0; };
  poll.run = [](main& shell) { shell.start(_tarot_run(shell, "overview", true)); };
  module.polls.push_back(std::move(poll));

  module.sign_out = [](main& shell) {
    shell.tarot_question.clear();
    shell.tarot_selected_day.clear();
    shell.tarot_next = 0;
  };
  module.interacting = [](const main& shell) {
    const auto* view = dynamic_cast<const tarot_view*>(shell.view("tarot_view"));
    return view && view->overlay.get();
  };
  return module;
}

}  // namespace vaq::features
