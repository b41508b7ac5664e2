/*
 * Compares names by whole code points rather than bytes, so a multi-byte character counts as one
 * position, and keeps stored page numbers inside a list's range.
 */
#include "features/echo/name_widgets.h"

#include <algorithm>
#include <map>

#include "model/text.h"

namespace vaq::features::name_filters {

std::vector<std::string> characters(std::string_view name)
{
  auto points = vaq::model::text::decode(name);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < points.size(); ++i) out.push_back(vaq::model::text::encode(points, i, i + 1));
  return out;
}

bool matches(const std::string& value, const vaq::engine::Json& filters)
{
  if (!filters.is_array()) return true;
  const auto chars = characters(value);
  const std::size_t n = std::min<std::size_t>(7, filters.size());
  for (std::size_t i = 0; i < n; ++i) {
    const vaq::engine::Json& f = filters[i];
    const std::string filter = f.is_string() ? f.get<std::string>() : std::string();
    if (filter.empty()) continue;
    // The length test must come first: a filter on a position past the name's end fails instead of
    // indexing out of range.
    if (i >= chars.size() || chars[i] != filter) return false;
  }
  return true;
}

bool contains_all(const std::string& value, const std::string& wanted)
{
  std::map<std::string, int> have;
  for (const std::string& c : characters(value)) ++have[c];
  // Each wanted character uses up one occurrence: "aa" against "ab" takes the count of a to 0,
  // then -1, and fails.
  for (const std::string& c : characters(wanted))
    if (--have[c] < 0) return false;
  return true;
}

int clamp_page(long long stored, std::size_t n, std::size_t size, int* count)
{
  // Rounds up, so 15 entries at size 7 give 3 pages and a stored 5 becomes 2; size must not be 0.
  const long long pages = std::max<long long>(1, (static_cast<long long>(n) + size - 1) / size);
  if (count) *count = static_cast<int>(pages);
  return static_cast<int>(std::clamp<long long>(stored, 0, pages - 1));
}

}  // namespace vaq::features::name_filters
