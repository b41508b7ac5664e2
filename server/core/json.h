#pragma once
#include <nlohmann/json.hpp>

namespace vaq::server {

// Records keep file order; booleans, integers and reals stay distinct.
using Json = nlohmann::ordered_json;

}  // namespace vaq::server
