#include "features/station_workshop/station_view_entry.h"

#include "engine/core/scene_tree.h"
#include "features/station_workshop/station_mobile_view.h"
#include "features/station_workshop/station_view.h"

namespace vaq::features {

namespace {

template <typename View>
vaq::engine::Control* make(vaq::shell::main& shell) {
  auto& view = shell.add<View>();
  if (shell.tree()) view.set_rect({{0, 0}, shell.tree()->window_size()});
  view.build(shell);
  return &view;
}

}  // namespace

vaq::shell::page_entry station_view_entry() {
  vaq::shell::page_entry entry;
  entry.field = "station_view";
  entry.portrait = [](vaq::shell::main& shell) { return make<station_view>(shell); };
  entry.wide = [](vaq::shell::main& shell) { return make<station_mobile_view>(shell); };
  // The shell's resize step: the page re-fits its canvas (the width is not used).
  entry.resize = [](vaq::engine::Control& view) {
    if (auto* page = dynamic_cast<station_surface*>(&view)) page->resize_results(view.size().x + 48);
  };
  return entry;
}

}  // namespace vaq::features
