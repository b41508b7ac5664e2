#pragma once
// The account pages' module: the sign-in page "联网测试", the settings page "设置" and the wide
// rename overlay that `_edit_name` opens (the link "rename_overlay"). Their handlers stay the
// shell's own (sign-in, sign-out, preferences, gift codes, renaming).
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::feature_module account_module();

}  // namespace vaq::features
