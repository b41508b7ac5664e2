#pragma once
// The one table that turns a refused backend reply into the player's message.
#include <string>
#include <string_view>

#include "engine/io/json.h"

namespace vaq::services {

// Message for a non-2xx reply to `path` with `status` and the parsed body `data` (null when none).
std::string api_error(std::string_view path, int status, const vaq::engine::Json& data);

}  // namespace vaq::services
