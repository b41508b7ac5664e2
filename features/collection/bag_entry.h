#pragma once
// The bag page's entry in the shell's page table (title "随身记忆", field "bag_view"). One class
// draws both window families: the portrait and wide builders make the same view.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::page_entry bag_view_entry();

}  // namespace vaq::features
