#pragma once
// Shape checks of the feature routines' replies: which members each reply must carry.
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/io/json.h"

namespace vaq::services {

enum class member_kind { list, object, text, flag, number };

using member_rule = std::pair<std::string_view, member_kind>;

// True when `reply` is an object holding every listed member with its kind.
bool reply_has(const vaq::engine::Json& reply, std::initializer_list<member_rule> rules);
// A copy of `args` with the named members made whole numbers (replies give them as reals).
vaq::engine::Json with_whole_numbers(const vaq::engine::Json& args, std::initializer_list<std::string_view> keys);
// The filter rule of the echo-name auction: position by position over at most seven
// characters; empty entries match anything.
bool name_matches(std::string_view name, const vaq::engine::Json& filters);

}  // namespace vaq::services
