#include "features/collection/bag_entry.h"

#include "engine/core/scene_tree.h"
#include "features/collection/bag_view.h"
#include "shell/main.h"

namespace vaq::features {

vaq::shell::page_entry bag_view_entry() {
  vaq::shell::page_entry entry;
  entry.field = "bag_view";
  entry.portrait = [](vaq::shell::main& shell) -> vaq::engine::Control* {
    auto& view = shell.add<bag_view>();
    if (shell.tree()) view.set_rect({{0, 0}, shell.tree()->window_size()});
    view.build(shell);
    return &view;
  };
  // The one class lays itself out for either family.
  entry.wide = entry.portrait;
  return entry;
}

}  // namespace vaq::features
