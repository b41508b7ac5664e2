#pragma once
// The card market's module: the page "印象集市" (both layouts), the browse after every entry,
// its share of the interacting test (an open dialog) and the bag's link into its listing form.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::feature_module market_module();

}  // namespace vaq::features
