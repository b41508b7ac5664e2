/*
 * Hands the shell a page entry whose two builders share one template: each adds its view to the
 * shell, sizes it and builds it. The set books are registered before the entry exists.
 */
#include "features/collection/album_entry.h"

#include "engine/core/scene_tree.h"
#include "features/collection/album_book.h"
#include "features/collection/album_mobile_view.h"
#include "shell/main.h"
#include "ui/kit/album_view.h"

namespace vaq::features {

namespace {

template <typename View>
vaq::engine::Control* make(vaq::shell::main& shell) {
  auto& view = shell.add<View>();
  // Without a tree there is no window size, so the view keeps its rect.
  if (shell.tree()) view.set_rect({{0, 0}, shell.tree()->window_size()});
  view.build(shell);
  return &view;
}

}  // namespace

vaq::shell::page_entry album_view_entry() {
  album_book::register_with_album();
  vaq::shell::page_entry entry;
  entry.field = "album_view";
  entry.portrait = [](vaq::shell::main& shell) { return make<vaq::ui::album_view>(shell); };
  entry.wide = [](vaq::shell::main& shell) { return make<album_mobile_view>(shell); };
  return entry;
}

}  // namespace vaq::features
