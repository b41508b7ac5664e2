#pragma once
// The workshop's module: the pages "余忆台" and "好友余忆台" (both drawn by `workshop_view`), their
// 15-second refresh and countdowns, the first-craft reward notices and the way into a friend's
// workshop from other pages ("_friend_workshop_open").
#include "shell/feature_registry.h"

namespace vaq::features {

inline constexpr const char* FRIEND_WORKSHOP_LINK = "_friend_workshop_open";

vaq::shell::feature_module workshop_module();

}  // namespace vaq::features
