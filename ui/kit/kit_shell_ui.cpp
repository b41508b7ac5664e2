/*
 * Fills the shell's callback table with the kit's own implementations. No callback captures
 * anything, so the table depends on nothing from this call. The shell passes views as plain
 * controls, and a dynamic_cast finds out whether one is a home_view.
 */
#include "ui/kit/kit_shell_ui.h"

#include "ui/kit/home_view.h"
#include "ui/kit/paper_confirmation.h"
#include "ui/kit/paper_theme.h"
#include "ui/kit/profile_image.h"
#include "ui/kit/reward_notice.h"
#include "ui/kit/status_style.h"

namespace vaq::ui {

using namespace vaq::engine;

vaq::shell::shell_ui kit_shell_ui() {
  vaq::shell::shell_ui ui;
  ui.add_confirmation = [](Node& owner) -> vaq::shell::confirmation& { return owner.add<paper_confirmation>(); };
  ui.show_notice = [](Node& owner, const std::string& title, const std::string& message, const Json& card) {
    reward_notice::show(owner, title, message, card);
  };
  ui.theme = [](Theme& theme) { paper_theme::apply(theme); };
  ui.footer = [](Control& view) -> Label* {
    auto* kit_view = dynamic_cast<home_view*>(&view);
    return kit_view ? kit_view->status() : nullptr;
  };
  // Other views have no fitted safe rectangle, so they get their whole area, starting at 0, 0 in
  // their own coordinates.
  ui.safe_area = [](Control& view) {
    auto* kit_view = dynamic_cast<home_view*>(&view);
    return kit_view ? kit_view->_home_safe_rect() : Rect2({0, 0}, view.size());
  };
  ui.fit_footer = [](Label& footer, Control& view) { status_style::fit_footer(footer, view); };
  ui.footer_font = [] { return status_style::font(); };
  ui.remote_pictures = [](HttpClient& http, const std::string& project_url) {
    profile_image::set_http(&http);
    profile_image::set_project_url(project_url);
  };
  return ui;
}

}  // namespace vaq::ui
