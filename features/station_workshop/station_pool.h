#pragma once
// The pool list's arithmetic, shared by both layouts: which cards a search finds, each card's
// chance of a draw, the foil line and the landscape list's pages.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/card_index.h"
#include "model/json.h"

namespace vaq::features::station_pool {

using Json = vaq::model::Json;

inline constexpr int POOL_PAGE_SIZE = 6;
inline constexpr std::int64_t DEFAULT_FOIL_CHANCE_PPM = 1000;

struct entry {
  std::string id;
  double weight = 0;
  const Json* card = nullptr;  // points into the catalog
};

// The sum of every weight of the pool, cards missing from the catalog included.
double total_weight(const Json& pool);
// The pool's cards that the catalog holds, in the pool's order; with a query only those whose id
// followed by their name contains it, letter case aside.
std::vector<entry> matches(const Json& pool, const vaq::model::CardIndex& cards, std::string_view query);
// "%.6f%%" of the card's share, or "0%" when nothing can be drawn at all.
std::string chance_text(double weight, double total);
// The foil line over the list (four decimals in portrait, two in landscape).
std::string foil_line(const Json& economy, bool landscape);

int page_count(std::size_t matches);
int clamp_page(int page, int pages);
// A page-field entry, read as every pager reads it (vaq::ui::page_number).
std::optional<int> submitted_page(std::string_view text, int pages);

}  // namespace vaq::features::station_pool
