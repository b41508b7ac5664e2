#pragma once
#include "shell/feature_registry.h"

namespace vaq::features {

// The dream duel "梦境对战": its kept page view, the duel poll with the realtime pull-forward and
// the turn clock, and its resets at sign-out.
vaq::shell::feature_module duel_module();

}  // namespace vaq::features
