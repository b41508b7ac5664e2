/*
 * Registers the shop, bag and album pages under their titles and tells the shell when the user is
 * in the middle of something on them. Each entry comes from its own factory and gets its sync
 * settings here. The interacting test reads live views: an open card detail, an overlay flag, or a
 * pending pattern choice.
 */
#include "features/collection/collection_module.h"

#include "features/collection/album_entry.h"
#include "features/collection/bag_entry.h"
#include "features/collection/shop_entry.h"
#include "shell/main.h"

namespace vaq::features {

namespace titles = vaq::shell::titles;

namespace {

bool shows_card_detail(const vaq::shell::main& shell, const char* field) {
  const auto* shown = shell.view(field);
  return shown && shown->find_child("AlbumCardDetail");
}

// The bag's flag is set in its frame_step, so it follows an opened sheet with the next frame.
bool interacting(const vaq::shell::main& shell) {
  for (const char* field : {"shop_view", "bag_view", "album_view"})
    if (shows_card_detail(shell, field)) return true;
  if (shell.view_flag("album_view", "overlay_open") || shell.view_flag("bag_view", "overlay_open")) return true;
  // The pattern choice asked for opens at the end of this frame; a re-read landing first would
  // rebuild the page without it.
  const auto* album = shell.view("album_view");
  return album && album->has_meta("open_patterns");
}

}  // namespace

vaq::shell::feature_module collection_module() {
  vaq::shell::feature_module module;
  module.name = "collection";
  auto shop = shop_view_entry();
  shop.auto_synced = true;
  shop.refreshes_buttons = true;
  auto bag = bag_view_entry();
  bag.auto_synced = true;
  auto album = album_view_entry();
  album.auto_synced = true;
  album.keeps_scroll = true;
  module.pages = {{titles::SHOP, std::move(shop)}, {titles::BAG, std::move(bag)}, {titles::ALBUM, std::move(album)}};
  module.interacting = interacting;
  return module;
}

}  // namespace vaq::features
