// The filtered browse of the echo-name auction: pages through every listing (the server knows no
// name filter), keeps the matches, and shows one page of 50 of them in the auction cache.
#include <algorithm>
#include <set>

#include "services/feature_reply.h"
#include "services/json_text.h"
#include "services/supabase_client.h"

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::Task;

namespace {

constexpr std::int64_t PAGE_SIZE = 50;
constexpr std::int64_t MAX_PAGES = 100'000;

// Adds the page's unseen listings that match to `matches`; returns how many were new.
std::size_t take_page(const Json& listings, const Json& filters, std::set<std::string>& seen, Json& matches) {
  std::size_t added = 0;
  if (!listings.is_array()) return 0;
  for (const Json& listing : listings) {
    const std::string id = member_text(listing, "id");
    if (!seen.insert(id).second) continue;
    ++added;
    if (name_matches(member_text(listing, "name"), filters)) matches.push_back(listing);
  }
  return added;
}

void show_page(Json& cache, const Json& matches, std::int64_t page_index) {
  const auto total = static_cast<std::int64_t>(matches.size());
  const std::int64_t pages = std::max<std::int64_t>(1, (total + PAGE_SIZE - 1) / PAGE_SIZE);
  const std::int64_t page = std::clamp<std::int64_t>(page_index, 0, pages - 1);
  Json shown = Json::array();
  for (std::int64_t i = page * PAGE_SIZE; i < std::min(total, (page + 1) * PAGE_SIZE); ++i)
    shown.push_back(matches[static_cast<std::size_t>(i)]);
  cache["listings"] = std::move(shown);
  cache["has_more"] = (page + 1) * PAGE_SIZE < total;
  cache["filtered_total"] = total;
  cache["filtered_page"] = page;
}

}  // namespace

Task<std::string> supabase_client::_auction_filtered_browse(Json filters, std::int64_t page_index) {
  const std::string user_before = user_id;
  const std::uint64_t session_before = session_generation;
  Json matches = Json::array();
  std::set<std::string> seen;
  for (std::int64_t index = 0;; ++index) {
    std::string error = co_await auction_action("browse", Json::object(), index);
    if (!error.empty()) co_return error;
    if (user_id != user_before || session_generation != session_before) co_return std::string("账号已切换，请重新操作。");
    const std::size_t added = take_page(auction_data["listings"], filters, seen, matches);
    if (!auction_data.value("has_more", false)) break;
    if (added == 0 || index >= MAX_PAGES) {
      auction_needs_sync = true;
      co_return std::string("拍卖列表正在变化，请重新筛选。");
    }
  }
  show_page(auction_data, matches, page_index);
  co_return std::string();
}

}  // namespace vaq::services
