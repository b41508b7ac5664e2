#pragma once
// The mint shop page's entry in the shell's page table (title "定型屋", field "shop_view"). One class
// draws both window families: the portrait and wide builders make the same view.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::page_entry shop_view_entry();

}  // namespace vaq::features
