// The bag's decomposition of several cards and the album's foil filing with chosen patterns.
#include "shell/main.h"

namespace vaq::shell {

void main::_bag_confirm_decompose(Json ids) {
  // Later code indexes and loops over `ids`, so anything but a filled array ends here.
  if (cloud_busy || !ids.is_array() || ids.empty()) return;
  if (ids.size() == 1) {
    if (ids[0].is_string()) _ask_sell(ids[0].get<std::string>());
    return;
  }
  std::int64_t total = 0;
  std::string names;
  for (const auto& id : ids) {
    const Json* card = id.is_string() ? game->cards.find(id.get<std::string>()) : nullptr;
    // One unknown or no longer owned card cancels the whole request before anything is asked or
    // sold.
    if (!card || game->count_card(id.get<std::string>()) < 1) return;
    // A card without a value counts as 0; values of 5 and 12 show a total of 17.
    total += card->value("value", std::int64_t{0});
    if (!names.empty()) names += "、";
    names += card->value("name", id.get<std::string>());
  }
  const std::string message = "分解所选 " + std::to_string(ids.size()) + " 种卡牌，各 1 张，共获得 " +
                              std::to_string(total) + " 记忆碎片。\n" + names + "\n分解后卡牌将从随身记忆中扣除。";
  // The lambda keeps its own copy of `ids`, because the player answers after this method has
  // returned.
  _confirm(message, [this, ids] { start(_bag_decompose(ids)); });
}

// Sells one card at a time and stops at the first refusal. If the second of three fails, the
// message reports 1 done and that sale stands.
Task<void> main::_bag_decompose(Json ids) {
  int done = 0;
  for (const auto& id : ids) {
    const std::string error = co_await _perform("sell", fields("id", id));
    if (!error.empty()) {
      _result("已分解 " + std::to_string(done) + " 张，其余已停止：" + error, "");
      co_return;
    }
    ++done;
    // Fetched anew after each wait, and trimmed per sale, so after a stop the selection no longer
    // holds the cards already sold.
    Json& selected = bag_options["selected"];
    if (selected.is_array()) {
      Json kept = Json::array();
      for (const auto& s : selected)
        if (s != id) kept.push_back(s);
      selected = std::move(kept);
    }
  }
  _result("", "已分解 " + std::to_string(done) + " 张卡牌，记忆碎片已到账。");
}

Task<void> main::_album_collect_patterns(std::string set_id, Json selection) {
  if (cloud_busy) co_return;
  const std::string error =
      co_await _perform("collect", fields("set_id", set_id, "variant", "foil", "selection", selection));
  // Only success clears the pattern choice; a failure leaves it for another try.
  if (error.empty()) {
    album_options["mode"] = "mine";
    album_options["page"] = 0;
    album_options.erase("pattern_selection");
  }
  _result(error, "镭射回响已独立收录。");
  // The rebuilt album page reopens its pattern choice with the remembered patterns.
  if (!error.empty())
    if (auto* album = view("album_view")) album->set_meta("open_patterns", set_id);
}

}  // namespace vaq::shell
