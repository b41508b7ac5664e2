#pragma once
// The collection family's module: the mint shop "定型屋", the bag "随身记忆" and the album
// "记忆集卡册", each background-synced, and their share of the interacting test (a card detail or a
// sheet of theirs is open).
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::feature_module collection_module();

}  // namespace vaq::features
