#pragma once
// The daily tarot's module: the kept page "每日占卜" (`tarot_view` / `tarot_mobile_view`), its
// background poll on the page with its own flag, and the drafts cleared at sign-out.
#include "shell/feature_registry.h"

namespace vaq::features {

vaq::shell::feature_module tarot_module();

}  // namespace vaq::features
