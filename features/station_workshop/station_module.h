#pragma once
// The station's module: the page "神秘车站" (background-synced, its results re-fitted on every
// resize), its lobby tab on entry, and its share of the interacting test.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::feature_module station_module();

}  // namespace vaq::features
