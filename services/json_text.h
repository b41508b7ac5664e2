#pragma once
// Turning reply members into text the way the client reads them ("as text").
#include <string>
#include <string_view>

#include "engine/io/json.h"

namespace vaq::services {

// Text as itself; whole numbers without a fraction; true/false; null as empty; containers as JSON.
std::string text_of(const vaq::engine::Json& value);
// The member `key` of an object as text; empty when `value` is no object or lacks it.
std::string member_text(const vaq::engine::Json& value, std::string_view key);
// The first `count` code points of UTF-8 text.
std::string first_code_points(std::string_view text, std::size_t count);
// Every occurrence of `from` replaced by `to`.
std::string replace_all(std::string text, std::string_view from, std::string_view to);

}  // namespace vaq::services
