/*
 * Loads one page of a leaderboard into fields on the shell and redraws the ranking page from them.
 * Opening a board or turning a page resets those fields, then starts the refresh coroutine, which
 * alone awaits the cloud. While ranking_loading is set, turning a page or opening the coins or
 * level board does nothing. The echo kind bypasses all this and leads to the auction page.
 */
#include "features/space/ranking_runner.h"

#include <algorithm>

#include "shell/main.h"

namespace vaq::features {

using vaq::engine::Json;
using vaq::engine::Task;
using vaq::shell::main;
namespace titles = vaq::shell::titles;

namespace {

std::string user_of(const main& shell) { return shell.cloud ? shell.cloud->user_id : std::string(); }

bool signed_in(const main& shell) { return shell.cloud && !shell.cloud->user_id.empty() && shell.server_mode(); }

}  // namespace

void _ranking_open(main& shell, const std::string& kind) {
  if (shell.busy()) return;
  if (kind == "echo") {
    // The auction page keeps its memory on the shell; its detail must not cover the hall of fame.
    Json memory = Json::object();
    if (const Json* held = shell.meta_as<Json>("names_ui"); held && held->is_object()) memory = *held;
    memory["detail_open"] = false;
    shell.set_meta("names_ui", memory);
    shell.auction_tab = "名人榜";
    shell._go_to(titles::AUCTION);
    return;
  }
  if ((kind != "coins" && kind != "level") || shell.ranking_loading) return;
  shell.ranking_kind = kind;
  shell.ranking_page = 0;
  shell.ranking_data = Json::object();
  shell.ranking_error.clear();
  shell.ranking_owner = user_of(shell);
  shell.ranking_next = 0;
  shell._go_to(titles::RANKING);
  if (signed_in(shell)) shell.start(_ranking_refresh(shell));
}

void _ranking_turn(main& shell, std::int64_t delta) {
  if (shell.ranking_loading) return;
  // Going forward needs has_more to be exactly true, so after a reset, with no reply stored yet,
  // only going back passes.
  if (delta > 0 && shell.ranking_data.value("has_more", Json()) != Json(true)) return;
  shell.ranking_page = std::max<std::int64_t>(0, shell.ranking_page + delta);
  shell.ranking_data = Json::object();
  shell.ranking_error.clear();
  shell.ranking_next = 0;
  if (shell.page == titles::RANKING) shell._render();
  shell.start(_ranking_refresh(shell));
}

bool ranking_due(const main& shell) { return !shell.ranking_loading; }

Task<void> _ranking_refresh(main& shell) {
  if (shell.ranking_loading || shell.busy() || !signed_in(shell)) co_return;
  shell.ranking_loading = true;
  shell.ranking_next = shell.now() + 45.0;
  const std::string user = user_of(shell);
  const std::string kind = shell.ranking_kind;
  const std::int64_t page = shell.ranking_page;
  // Rows fetched for another account are dropped before the request, so they can't stay on screen
  // under the new one.
  if (shell.ranking_owner != user) {
    shell.ranking_data = Json::object();
    shell.ranking_owner = user;
  }
  const bool was_empty = shell.ranking_data.empty();
  // The loading text stands in for the rows until the reply comes.
  if (was_empty && shell.page == titles::RANKING) shell._render();
  auto reply = co_await shell.cloud->leaderboard(kind, page);
  // Cleared before the check below, since a discarded reply must still let the next request start.
  shell.ranking_loading = false;
  // The user, kind or page may have changed during the await; such a reply belongs to another
  // view.
  if (user_of(shell) != user || shell.ranking_kind != kind || shell.ranking_page != page) co_return;
  const Json before = shell.ranking_data;
  const std::string error_before = shell.ranking_error;
  shell.ranking_error = reply.error;
  // A failed request keeps the rows already held and moves ranking_next closer, from 45 to 10
  // ahead.
  if (reply.ok()) shell.ranking_data = reply.data;
  else shell.ranking_next = shell.now() + 10.0;
  const bool changed = was_empty || shell.ranking_data != before || shell.ranking_error != error_before;
  if (changed && shell.page == titles::RANKING) shell._render();
}

// Ten rows a page, rounded up, and at least one page: 0 and 10 give 1, 11 gives 2.
std::int64_t ranking_pages(const Json& data) {
  const Json total = data.is_object() ? data.value("total", Json()) : Json();
  const std::int64_t count = total.is_number() ? total.get<std::int64_t>() : 0;
  return std::max<std::int64_t>(1, (count + 9) / 10);
}

std::string grouped(std::int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  // Works from the right so earlier insertions don't shift later positions: 1234567 becomes
  // 1234,567, then 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return negative ? "-" + digits : digits;
}

}  // namespace vaq::features
