#pragma once
// The station page's entry in the shell's page table (title "神秘车站", field "station_view"):
// `station_view` for narrow windows, `station_mobile_view` for wide ones.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::page_entry station_view_entry();

}  // namespace vaq::features
