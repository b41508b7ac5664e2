#pragma once
#include "shell/feature_registry.h"

namespace vaq::features {

// The echo-name page "回响名" and the name auction "回响拍卖" (both in the field `name_view`),
// their fetches after entry, the echo page's background sync and the reset at sign-out.
vaq::shell::feature_module names_module();

}  // namespace vaq::features
