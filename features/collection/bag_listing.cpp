/*
 * Turns the player's cards into the ordered ids the bag shows, and does the paging arithmetic for
 * them. list filters the game's cards into temporary entries, sorts these and returns only ids and
 * the total of copies. prune then cuts a selection down to such ids, and the page helpers work
 * from their count. Nothing is kept between calls.
 */
#include "features/collection/bag_listing.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "model/json.h"
#include "ui/kit/pager.h"

namespace vaq::features::bag_listing {

namespace {

std::string lower(std::string_view text) {
  // Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
  // negative values.
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

struct entry {
  std::string id;
  std::string name;
  double value = 0;
  std::int64_t held = 0;
  std::int64_t serial = 0;
};

}  // namespace

bool bag_matches(const Json& card, std::string_view filter) {
  if (filter == "all") return true;
  const bool foil = vaq::model::get_bool(card, "foil", false);
  if (filter == "normal") return !foil;
  if (filter == "foil") return foil;
  // An unknown filter matches no card.
  return false;
}

int natural_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && digit(a[ie])) ++ie;
      while (je < b.size() && digit(b[je])) ++je;
      // Leading zeros do not change a run's value.
      std::string_view x = a.substr(i, ie - i), y = b.substr(j, je - j);
      while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
      while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
      // Without leading zeros the longer run is the larger number, so "card2" sorts before
      // "card10". Runs are never converted, so long ones cannot overflow.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
      i = ie;
      j = je;
      continue;
    }
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // The text with something left over comes later: "a" before "a1". "a07" and "a7" compare as
  // equal.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

listing list(const vaq::model::game_state& game, std::string_view filter, const Json& options) {
  const std::string set = vaq::model::get_text(options, "set", "all");
  const std::string query = lower(trim(vaq::model::get_text(options, "query", "")));
  const int sort = static_cast<int>(vaq::model::get_number(options, "sort", 0));
  const Json acquired = game.state.value("card_acquired", Json::object());

  listing out;
  std::vector<entry> kept;
  for (const auto& [id, card] : game.cards) {
    const std::int64_t held = game.count_card(id);
    if (held < 1 || !bag_matches(card, filter)) continue;
    if (set != "all" && vaq::model::get_text(card, "set_id", "") != set) continue;
    const std::string name = vaq::model::get_text(card, "name", id);
    if (!query.empty() && lower(name).find(query) == std::string::npos && lower(id).find(query) == std::string::npos)
      continue;
    entry e{id, name, vaq::model::get_number(card, "value", 0), held, 0};
    if (acquired.is_object()) {
      const auto it = acquired.find(id);
      // A serial of 0 stands for none; negative values are raised to it.
      if (it != acquired.end() && it->is_number()) e.serial = std::max<std::int64_t>(0, it->get<std::int64_t>());
    }
    // Adds up copies, while ids gets one item per card: holdings of 3 and 2 give 5 copies and two
    // ids.
    out.copies += held;
    kept.push_back(std::move(e));
  }

  const auto by_name = [](const entry& a, const entry& b) { return natural_compare(a.name, b.name) < 0; };
  // Cards without a serial come after every card with one, in both acquisition orders.
  const auto by_serial = [&](bool latest_first) {
    // Captures by copy, because the returned comparison outlives this call and its latest_first.
    return [=](const entry& a, const entry& b) {
      if ((a.serial > 0) != (b.serial > 0)) return a.serial > 0;
      if (a.serial != b.serial) return latest_first ? a.serial > b.serial : a.serial < b.serial;
      return by_name(a, b);
    };
  };
  switch (sort) {
    case 1:
      // Equal values fall back to the name, and equal names keep the order of game.cards through
      // the stable sort.
      std::stable_sort(kept.begin(), kept.end(), [&](const entry& a, const entry& b) {
        return a.value != b.value ? a.value > b.value : by_name(a, b);
      });
      break;
    case 2:
      std::stable_sort(kept.begin(), kept.end(), [&](const entry& a, const entry& b) {
        return a.held != b.held ? a.held > b.held : by_name(a, b);
      });
      break;
    case 3: std::stable_sort(kept.begin(), kept.end(), by_serial(true)); break;
    case 4: std::stable_sort(kept.begin(), kept.end(), by_serial(false)); break;
    default: std::stable_sort(kept.begin(), kept.end(), by_name); break;
  }
  out.ids.reserve(kept.size());
  for (auto& e : kept) out.ids.push_back(std::move(e.id));
  return out;
}

// Keeps the order and any repeats of the selection; a selection that is no array becomes an empty
// one.
Json prune(const Json& selected, const std::vector<std::string>& ids) {
  Json kept = Json::array();
  if (!selected.is_array()) return kept;
  for (const auto& id : selected)
    if (id.is_string() && std::find(ids.begin(), ids.end(), id.get<std::string>()) != ids.end()) kept.push_back(id);
  return kept;
}

int page_count(std::size_t matches) {
  // Rounds up, so one match beyond a full page adds a page; no matches still give one page.
  return std::max(1, static_cast<int>((matches + PAGE_SIZE - 1) / PAGE_SIZE));
}

int clamp_page(std::int64_t page, int pages) {
  // Pages count from 0: page 5 of 3 becomes 2. Clamping in 64 bits before the cast keeps huge
  // values from wrapping, and the inner max keeps the upper bound from falling below 0.
  return static_cast<int>(std::clamp<std::int64_t>(page, 0, std::max(1, pages) - 1));
}

std::optional<int> submitted_page(std::string_view text, int pages) { return vaq::ui::page_number(text, pages); }

}  // namespace vaq::features::bag_listing
