#pragma once
// What the bag shows: the held cards that pass its version tab, set, search and sort, the
// selection kept to those cards, and the page arithmetic. Plain values, no controls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_state.h"

namespace vaq::features {

using Json = vaq::model::Json;

namespace bag_listing {

inline constexpr int PAGE_SIZE = 8;

// The version test of the three tabs: "all", "normal" (not foil) or "foil".
bool bag_matches(const Json& card, std::string_view filter);
// Names in natural order ignoring letter case (runs of digits by their value); < 0, 0, > 0.
int natural_compare(std::string_view a, std::string_view b);

struct listing {
  std::vector<std::string> ids;  // matching ids, sorted
  std::int64_t copies = 0;       // held copies of those ids
};

// `options` is the shell's `bag_options` (set, query, sort).
listing list(const vaq::model::game_state& game, std::string_view filter, const Json& options);
// The selected ids, in their order, that are among `ids`.
Json prune(const Json& selected, const std::vector<std::string>& ids);
int page_count(std::size_t matches);
int clamp_page(std::int64_t page, int pages);
// A page-field entry, read as every pager reads it (vaq::ui::page_number).
std::optional<int> submitted_page(std::string_view text, int pages);

}  // namespace bag_listing
}  // namespace vaq::features
