/*
 * Turns the pool, a map from card id to weight, into what the list shows: the entries matching a
 * search, the percentage texts and the page numbers. The functions keep no state, so a caller
 * works out the total and the matches again when the pool or the query changes.
 */
#include "features/station_workshop/station_pool.h"

#include <algorithm>
#include <cstdio>

#include "ui/kit/pager.h"

namespace vaq::features::station_pool {

namespace {

// Only ASCII letters have case here; the bytes of other UTF-8 characters pass unchanged.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string printf_text(const char* format, double value) {
  char buffer[64];
  // Longer text is cut to 63 characters and still ends in a zero byte.
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

double total_weight(const Json& pool) {
  if (!pool.is_object()) return 0;
  double total = 0;
  for (const auto& [id, weight] : pool.items())
    if (weight.is_number()) total += weight.get<double>();
  return total;
}

std::vector<entry> matches(const Json& pool, const vaq::model::CardIndex& cards, std::string_view query) {
  std::vector<entry> out;
  if (!pool.is_object()) return out;
  const std::string wanted = lower(query);
  for (const auto& [id, weight] : pool.items()) {
    const Json* card = cards.find(id);
    if (!card) continue;
    // An empty query skips the text test and keeps each card the catalog knows.
    if (!wanted.empty() && lower(id + vaq::model::get_text(*card, "name", "")).find(wanted) == std::string::npos)
      continue;
    out.push_back({id, weight.is_number() ? weight.get<double>() : 0.0, card});
  }
  return out;
}

std::string chance_text(double weight, double total) {
  // Written as a negation so that a NaN total also ends here. Otherwise weight 1 of 3 gives
  // "33.333333%".
  if (!(total > 0)) return "0%";
  return printf_text("%.6f%%", 100.0 * weight / total);
}

std::string foil_line(const Json& economy, bool landscape) {
  const double ppm = vaq::model::get_number(economy, "foil_chance_ppm", static_cast<double>(DEFAULT_FOIL_CHANCE_PPM));
  // One percent is 10000 ppm, so the default 1000 becomes 0.1, shown as "0.10%" or "0.1000%".
  const double percent = ppm / 10000.0;
  return landscape ? "单张概率 · 镭射替换概率 " + printf_text("%.2f%%", percent)
                   : "单张卡牌概率  ·  镭射替换概率 " + printf_text("%.4f%%", percent);
}

int page_count(std::size_t matches) {
  // Rounds up and never goes below one page: 7 matches give 12 / 6 = 2, and none still give 1.
  return std::max<int>(1, static_cast<int>((matches + POOL_PAGE_SIZE - 1) / POOL_PAGE_SIZE));
}

int clamp_page(int page, int pages) { return std::clamp(page, 0, std::max(0, pages - 1)); }

std::optional<int> submitted_page(std::string_view text, int pages) { return vaq::ui::page_number(text, pages); }

}  // namespace vaq::features::station_pool
