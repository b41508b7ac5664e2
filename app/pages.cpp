/*
 * Fills the shell's page table by pairing one title with one view entry per call. It adds pages
 * alone, without the polls, resets and links that a feature module brings along.
 */
#include "app/pages.h"

#include "features/collection/album_entry.h"
#include "features/collection/bag_entry.h"
#include "features/collection/shop_entry.h"
#include "features/station_workshop/station_view_entry.h"
#include "shell/cloud_view.h"
#include "shell/main.h"
#include "shell/settings_view.h"
#include "ui/kit/home_view.h"

namespace vaq::app {

void register_pages(vaq::shell::main& shell) {
  shell.pages.add(vaq::shell::main::LOGIN, vaq::shell::cloud_view_entry());
  shell.pages.add(vaq::shell::main::SETTINGS, vaq::shell::settings_view_entry());
  shell.pages.add(vaq::shell::main::HOME, vaq::ui::home_view_entry());
  // The title is the lookup key, so this literal must equal the shell.page value exactly.
  shell.pages.add("定型屋", vaq::features::shop_view_entry());
  shell.pages.add("随身记忆", vaq::features::bag_view_entry());
  shell.pages.add("记忆集卡册", vaq::features::album_view_entry());
  shell.pages.add("神秘车站", vaq::features::station_view_entry());
}

}  // namespace vaq::app
