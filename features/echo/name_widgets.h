#pragma once
// The name widgets both name pages share, without a view: the position matcher and name
// characters (one Unicode code point each, a space like any other).
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"

namespace vaq::features::name_filters {

std::vector<std::string> characters(std::string_view name);
// Each of the first min(7, n) non-empty filters equals the name's character at its position.
bool matches(const std::string& value, const vaq::engine::Json& filters);
// Every character of `wanted` is in the name at least as often as `wanted` repeats it.
bool contains_all(const std::string& value, const std::string& wanted);
// Pages of `size` for `n` entries: the stored page clamped (and its count, at least 1).
int clamp_page(long long stored, std::size_t n, std::size_t size, int* count = nullptr);

}  // namespace vaq::features::name_filters
