#pragma once
// The usual page-table builder: the view is added to the shell, given the window's size and
// built with the shell as its host.
#include "engine/core/scene_tree.h"
#include "shell/main.h"

namespace vaq::shell {

template <typename View>
vaq::engine::Control* build_page(main& shell) {
  auto& view = shell.add<View>();
  if (shell.tree()) view.set_rect({{0, 0}, shell.tree()->window_size()});
  view.build(shell);
  return &view;
}

}  // namespace vaq::shell
