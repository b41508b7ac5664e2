// Card economy and station handlers: mint, decompose, file a set, the shop's set choice, the
// station's claim, purchase and trips, and renaming.
#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "model/foil_patterns.h"
#include "shell/main.h"

namespace vaq::shell {

namespace {

std::string format_number(std::int64_t n) { return std::to_string(n); }

// Falls back to the id itself when the catalogue has no such card or the card has no name.
std::string card_name(const vaq::model::game_state& game, const std::string& id) {
  const Json* card = game.cards.find(id);
  return card ? card->value("name", id) : id;
}

}  // namespace

// Names the card actually received, which may differ from the one asked for: the first entry of
// last_obtained wins, then fallback_id, and if the catalogue knows neither, the bare fallback_id
// is shown.
std::string main::_mint_message(const std::string& action, const std::string& fallback_id) const {
  std::string id = fallback_id;
  const Json obtained = game->state.value("last_obtained", Json::array());
  if (obtained.is_array() && !obtained.empty() && obtained[0].is_string()) id = obtained[0].get<std::string>();
  const Json* card = game->cards.find(id);
  if (!card) card = game->cards.find(fallback_id);
  const std::string name = card ? card->value("name", fallback_id) : fallback_id;
  return action + "成功，获得「" + name + "」一张。";
}

// Mints one card. The message is built before the error is checked, which is harmless because
// _result shows it only when the error is empty.
Task<void> main::_buy(std::string id) {
  const std::string error = co_await _perform("buy", fields("id", id));
  const std::string message = _mint_message("定型", id);
  _result(error, message);
  if (!error.empty()) co_return;
  // Looks for a foil among the cards just obtained. The break after the first match keeps it to
  // one notice even if several were foil.
  const Json obtained = game->state.value("last_obtained", Json::array());
  for (const auto& got : obtained) {
    if (!got.is_string() || !vaq::model::foil_patterns::is_foil_id(got.get<std::string>())) continue;
    const Json* card = game->cards.find(got.get<std::string>());
    _show_reward_notice("定型获得镭射卡", message + "\n已放入随身记忆。", card ? *card : Json::object());
    break;
  }
}

// Asks before decomposing one card. A card the catalogue lacks is shown by its id with a value of
// 0.
void main::_ask_sell(const std::string& id) {
  const Json* card = game->cards.find(id);
  const std::string name = card_name(*game, id);
  const std::int64_t value = card ? card->value("value", std::int64_t{0}) : 0;
  _confirm("分解「" + name + "」一张，获得 " + format_number(value) + " 记忆碎片。", [this, id, name] {
    // The coroutine lambda captures nothing and takes its strings by value, so they live in its
    // own frame. Captured values would belong to the dialog's callback, which can be gone by the
    // time the await resumes.
    start([](main& self, std::string card_id, std::string card_name) -> Task<void> {
      const std::string error = co_await self._perform("sell", fields("id", card_id));
      self._result(error, "已将「" + card_name + "」分解成记忆碎片，进度已保存。");
    }(*this, id, name));
  });
}

void main::_ask_collect(const std::string& set_id, const std::string& variant) {
  // Refuses while a request runs and for a variant other than the two known ones, before any
  // dialog opens.
  if (cloud_busy || (variant != "normal" && variant != "foil")) return;
  const Json set = game->card_set(set_id);
  if (!set.is_object() || set.empty()) return;
  const Json members = set.value("cards", Json::array());
  // On the album page a foil set goes to the pattern choice instead of this confirmation as soon
  // as one of its cards has more than one foil option. With one option or none for each card, the
  // plain confirmation below is used.
  if (variant == "foil" && page == titles::ALBUM) {
    for (const auto& base : members) {
      if (!base.is_string() || game->foil_options(base.get<std::string>()).size() <= 1) continue;
      // The album's pattern choice files the set itself once the album page exists.
      if (auto* album = view("album_view")) album->set_meta("open_patterns", set_id);
      return;
    }
  }
  const std::string title = set.value("name", set_id) + (variant == "foil" ? " · 镭射回响" : " · 普通回响");
  // The reward is worked out when the dialog opens and handed on to the success message, so both
  // show the same amount.
  const std::int64_t reward = game->collection_reward(set_id, variant);
  const std::string message = "收录「" + title + "」：一次消耗本套 " + format_number(members.size()) + " 种" +
                              (variant == "foil" ? "镭射" : "普通") + "卡各一张，奖励 " + format_number(reward) +
                              " 记忆碎片。仅增加此版本的收录次数，永久保留陈列。";
  _confirm(message, [this, set_id, variant, title, reward] {
    start([](main& self, std::string id, std::string kind, std::string name, std::int64_t amount) -> Task<void> {
      const std::string error = co_await self._perform("collect", fields("set_id", id, "variant", kind));
      if (error.empty()) {
        // Set before _result, whose render then shows the first page of the "mine" mode. A failed
        // action leaves the album where it was.
        self.album_options["mode"] = "mine";
        self.album_options["page"] = 0;
      }
      self._result(error, "「" + name + "」已收录并陈列，获得 " + std::to_string(amount) + " 记忆碎片。");
    }(*this, set_id, variant, title, reward));
  });
}

void main::_select_set(const std::string& kind, const std::string& set_id) {
  // A foreground request blocks the choice, but a background sync does not.
  if (cloud_busy && !background_sync) return;
  if (kind != "shop") return;
  shop_set_id = set_id;
  // The old page index belonged to the previous set, which may have had more pages.
  shop_page_index = 0;
  _render();
}

Task<void> main::_station_claim() {
  if (station_busy || cloud_busy) co_return;
  const std::string error = co_await _perform("claim");
  _result(error, "每日赠票已领取并保存。");
}

void main::_station_buy() {
  if (station_busy || cloud_busy) return;
  const std::int64_t price = game->pack_price();
  const std::int64_t cards = game->station_config.value("cards_per_pack", std::int64_t{0});
  // The price quoted here is the one sent with the purchase, even if pack_price() changes while
  // the dialog is open.
  _confirm("花费 " + format_number(price) + " 记忆碎片补充 1 张车票，每次出发带回 " + format_number(cards) + " 张卡牌。",
           [this, price] { start(_station_buy_confirmed(price)); });
}

Task<void> main::_station_buy_confirmed(std::int64_t price) {
  // Checked again because another request or trip may have begun between opening the dialog and
  // confirming it.
  if (station_busy || cloud_busy) co_return;
  const std::string error = co_await _perform("buy_pack", fields("price", price));
  _result(error, "车票已补充并保存。");
}

Task<void> main::_station_open(std::int64_t count) {
  if (station_busy || cloud_busy) co_return;
  // Raised before the await so that a second trip, purchase or claim cannot start. After a success
  // it stays up while the station view plays the reveal, until _finish_station_open lowers it.
  station_busy = true;
  const std::string error = co_await _perform("open_pack", fields("count", count));
  if (!error.empty()) {
    // Lowered before _result so that its render no longer sees a trip under way.
    station_busy = false;
    _result(error, "");
    co_return;
  }
  // Chosen before _result, because the render in there builds the station page from this tab.
  station_tab = "结果";
  _result("", "卡牌已收入随身记忆并保存。");
  // The station view reveals the result and ends the trip itself once it exists.
  if (!view("station_view")) station_busy = false;
}

// Ends a trip after its reveal. A completion still pending is cancelled first, and only then is
// the station free for the next trip.
void main::_finish_station_open() {
  if (!station_completion.done()) station_completion.cancel();
  station_busy = false;
}

void main::_edit_name() {
  if (is_wide()) {
    // The wide rename overlay "RenameMobile" belongs to the account pages.
    if (!find_child("RenameMobile", false)) pages.follow(links::RENAME_OVERLAY, *this);
    return;
  }
  // Starts from the saved name with any error of an earlier attempt cleared; selecting all of it
  // lets typing replace it.
  m_name_field->set_text(game->state.value("player_name", std::string()));
  m_name_error->set_text("");
  name_dialog->popup_centered();
  m_name_field->grab_focus();
  m_name_field->select_all();
}

Task<void> main::_save_name() {
  // Does nothing once the dialog is closed, for example when _force_return_home has hidden it.
  if (!name_dialog->visible()) co_return;
  const std::string error = co_await _perform("rename", fields("name", m_name_field->text()));
  if (!error.empty()) {
    // A refused name keeps the dialog open with the reason beside the field, so the player can
    // correct the text. The status line is left alone.
    m_name_error->set_text(error);
    co_return;
  }
  name_dialog->hide();
  _result("", "玩家名已保存。");
}

}  // namespace vaq::shell
