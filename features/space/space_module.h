#pragma once
// The player space family: the leaderboards, the player space and the live tie-in, with the
// home page's links into them.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::feature_module space_module();

}  // namespace vaq::features
