#pragma once

#include "content/json.h"

namespace vaq::content {

// The workshop settings check the game model applies to data/workshop.json.
bool valid_workshop_settings(const Json& settings);

}  // namespace vaq::content
