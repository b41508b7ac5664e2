#pragma once
// The album page's entry in the shell's page table (title "记忆集卡册", field "album_view"): the
// kit's `album_view` for narrow windows, `album_mobile_view` for wide ones.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::page_entry album_view_entry();

}  // namespace vaq::features
