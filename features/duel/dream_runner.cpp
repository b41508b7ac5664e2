// Sections: helpers, the runner, entering and choosing, tabs and saved decks, the frame step.
#include "features/duel/dream_runner.h"

#include <algorithm>
#include <cmath>

#include "features/duel/dream_view.h"
#include "model/duel_deck.h"
#include "model/text.h"
#include "shell/main.h"

namespace vaq::features {

using vaq::engine::Task;
namespace titles = vaq::shell::titles;

// ======================= Helpers =======================

namespace {

// Null when the view is absent or of another type; set_pending then does nothing, so the runner
// also works without the duel view.
dream_view* duel_view(main& shell) { return dynamic_cast<dream_view*>(shell.view("dream_view")); }

void set_pending(main& shell, const std::string& action) {
  if (dream_view* view = duel_view(shell)) view->set_pending(action);
}

bool listed(const Json& list, const std::string& id) {
  return list.is_array() &&
         std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v.get<std::string>() == id; });
}

// Numeric ids become text, 7 turning into "7", so they can be compared with string ids. Records
// without a usable id are dropped.
Json ids_of(const Json& records) {
  Json ids = Json::array();
  if (!records.is_array()) return ids;
  for (const Json& r : records)
    if (r.is_object()) {
      const Json* id = vaq::model::find(r, "id");
      if (id && id->is_string()) ids.push_back(*id);
      else if (id && id->is_number()) ids.push_back(id->dump());
    }
  return ids;
}

// The first time a user sees a room finished, the wallet is fetched again with the next game sync.
void reward_sync(main& shell, const Json& room) {
  if (room.value("status", "") != "finished") return;
  // User and room together form the key: a second account seeing the same room gets its own
  // refresh, while repeated replies about a finished room do not force another.
  const std::string key = shell.cloud->user_id + ":" + room.value("id", "");
  if (shell.dream_reward_synced.contains(key)) return;
  shell.dream_reward_synced[key] = true;
  shell.cloud->game_revision = -1;
  shell.auto_sync_next = 0;
}

// Step 8 of the runner: the duel fields follow the reply.
void adopt_reply(main& shell) {
  const Json& data = shell.cloud->dream_data;
  const Json room = data.value("room", Json());
  // Without a room the round goes back to -1, which no ordinary round number equals, so the next
  // room's first reply empties the old pick.
  if (!room.is_object()) {
    shell.dream_room.clear();
    shell.dream_round = -1;
    return;
  }
  shell.dream_room = room.value("id", "");
  reward_sync(shell, room);
  const Json round = room.value("round", Json());
  const std::int64_t number = round.is_number() ? static_cast<std::int64_t>(round.get<double>()) : 1;
  // A new round drops the local pick. This has to come before my_pick is read, or a pick the
  // server has confirmed would be wiped.
  if (number != shell.dream_round) {
    shell.dream_round = number;
    shell.dream_pick = Json::array();
  }
  const Json mine = room.value("my_pick", Json());
  // Until the server holds a pick, my_pick is no array and the player's unsent choice survives
  // each refresh.
  if (mine.is_array()) shell.dream_pick = mine;
  const Json deck = room.value("my_deck", Json());
  if (room.value("status", "") == "waiting" && deck.is_array() && !deck.empty()) {
    const std::string seat = room.value("seat", "a");
    // While waiting, the server's deck replaces the local one if the local is empty or the player
    // is ready. Otherwise a refresh would undo a deck still being put together.
    if (shell.dream_deck.empty() || room.value(seat + "_ready", false)) shell.dream_deck = deck;
  }
}

}  // namespace

// Returns a copy that is an object in every case, so callers can read fields with defaults and
// need no type check.
Json dream_room_record(const main& shell) {
  if (!shell.cloud) return Json::object();
  const Json room = shell.cloud->dream_data.value("room", Json());
  return room.is_object() ? room : Json::object();
}

std::string dream_base_id(const main& shell, const std::string& id) {
  return vaq::model::dream_cards::base_id(id, shell.game->Foils);
}

bool dream_valid_deck(const main& shell, const Json& ids, const Json& eligible) {
  return vaq::model::dream_cards::valid_deck(ids, eligible, shell.game->Foils);
}

Json dream_quick_deck(const main& shell, const Json& eligible) {
  return vaq::model::dream_cards::quick_deck(eligible, shell.game->Foils);
}

std::int64_t dream_distinct_count(const main& shell, const Json& ids) {
  return vaq::model::dream_cards::distinct_count(ids, shell.game->Foils);
}

// The server time is left out so that two replies differing in nothing else compare equal, and a
// background refresh need not redraw the page.
std::string _dream_fingerprint(const main& shell) {
  Json copy = shell.cloud->dream_data;
  if (copy.is_object()) copy.erase("server_time");
  return copy.dump();
}

// ======================= The runner =======================

Task<void> _dream_run(main& shell, std::string action, Json given, bool background) {
  // Two flags order the traffic: cloud_busy marks a player's action, dream_refreshing a background
  // refresh. A refresh gives way to either, while an action waits for a running refresh to end.
  // Action and arguments are taken by value, since the coroutine may outlive the caller's own.
  if (shell.cloud_busy || !shell.server_mode()) co_return;
  const std::uint64_t generation = shell.navigation_generation;
  Json args = given.is_object() ? given : Json::object();
  args["page"] = shell.dream_page;
  if (background) {
    if (shell.dream_refreshing || shell.cloud->busy) co_return;
    shell.dream_refreshing = true;
  } else {
    // Set before the wait below, so that no second action and no new refresh can begin while this
    // one is queued.
    shell.cloud_busy = true;
    set_pending(shell, action);
    while (shell.dream_refreshing) {
      co_await vaq::engine::next_frame();
      if (shell.navigation_generation != generation) co_return;
    }
    // The refresh just waited for may have moved the room on. A pick made for round 2 is turned
    // away here if the room now shows round 3, and the busy state is released because no request
    // follows.
    if (action == "pick") {
      const Json room = dream_room_record(shell);
      const Json round = room.value("round", Json());
      if (room.empty() || !round.is_number() || round != args.value("round", Json())) {
        shell.cloud_busy = false;
        set_pending(shell, "");
        shell.set_status(dream_text::NEW_ROUND);
        co_return;
      }
    }
  }
  // Taken after the wait and before the request, so the comparison at the end covers this reply
  // alone.
  const std::string before = _dream_fingerprint(shell);
  const std::string room = action == "create" ? std::string() : shell.dream_room;
  const std::string error = co_await shell.cloud->dream_action(action, room, args);
  if (background) {
    shell.dream_refreshing = false;
  } else {
    shell.cloud_busy = false;
    set_pending(shell, "");
  }
  // Counted from the reply: 3 seconds ahead if the request named a room, 10 if it did not.
  shell.dream_next = shell.now() + (room.empty() ? 10.0 : 3.0);
  if (!error.empty()) {
    shell.set_status(error + dream_text::RESYNC);
    // A failed action makes the next refresh due at once, to show where the server really stands.
    // A failed background refresh keeps the interval, so an outage does not cause a stream of
    // requests.
    if (!background) shell.dream_next = 0;
    if (shell.page == titles::DUEL) shell._render();
    co_return;
  }
  if (action == "pick" && shell.sound) shell.sound->result("pick", "");
  // These two form a pair: the server's clock and the local moment it arrived. dream_seconds_left
  // needs both from the same reply.
  shell.dream_received = shell.now();
  shell.dream_server = shell.cloud->dream_data.value("server_time", 0.0);
  const Json page = shell.cloud->dream_data.value("room_page", Json());
  shell.dream_page = page.is_number() ? static_cast<std::int64_t>(page.get<double>()) : 0;
  // The editor closes on success. A failed save has returned above, leaving the editor open with
  // its contents.
  if (action == "save_deck" || action == "delete_deck") shell.dream_editing = false;
  adopt_reply(shell);
  if (!background) {
    shell.set_status(action == "save_deck"     ? dream_text::DECK_SAVED
                     : action == "delete_deck" ? dream_text::DECK_DELETED
                                               : dream_text::SYNCED);
  }
  // An action redraws even if the data is unchanged, because the pending state and status line
  // have changed; a background refresh redraws if the fingerprint differs.
  if (shell.page == titles::DUEL && (!background || _dream_fingerprint(shell) != before)) shell._render();
}

// ======================= Entering and choosing =======================

Task<void> _dream_open(main& shell, std::string id) {
  if (shell.cloud_busy) co_return;
  const std::uint64_t generation = shell.navigation_generation;
  while (shell.dream_refreshing) {
    co_await vaq::engine::next_frame();
    // If the player has navigated elsewhere during the wait, the room is not opened and no field
    // is touched.
    if (shell.navigation_generation != generation) co_return;
  }
  // Checked again because an action may have started during the wait. _dream_run would then return
  // at once, after the fields below had already been reset.
  if (shell.cloud_busy) co_return;
  shell.dream_editing = false;
  shell.dream_tab = "大厅";
  // Must be set before the run, which takes the room to ask for from this field. An empty id leads
  // to the lobby.
  shell.dream_room = id;
  shell.dream_deck = Json::array();
  shell.dream_pick = Json::array();
  shell.dream_round = -1;
  co_await _dream_run(shell, id.empty() ? "lobby" : "view");
}

void _dream_toggle(main& shell, const std::string& id, bool deck) {
  if (shell.cloud_busy) return;
  if (!deck) {
    const Json room = dream_room_record(shell);
    // A pick can change while the room is playing, the server holds no pick yet, and the card is
    // in the player's hand.
    if (room.value("status", "") != "playing" || room.value("my_pick", Json()).is_array() ||
        !listed(room.value("my_hand", Json()), id))
      return;
  }
  // A reference, so the edits below land in shell state. Deck edits go to the saved deck being
  // edited when there is no room, otherwise to the deck for the room.
  Json& list = !deck ? shell.dream_pick : shell.dream_editing && shell.dream_room.empty() ? shell.dream_preset_cards
                                                                                          : shell.dream_deck;
  if (!list.is_array()) list = Json::array();
  const std::size_t limit = deck ? vaq::model::dream_cards::DECK_SIZE : 3;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->is_string() && it->get<std::string>() == id) {
      // Erasing invalidates the iterator, so the function leaves straight away.
      list.erase(it);
      shell._render();
      return;
    }
  // Two ids with the same base count as one card, so the new variant takes the old one's slot.
  // This comes before the size check and therefore also works on a full deck.
  if (deck) {
    const std::string base = dream_base_id(shell, id);
    for (Json& chosen : list)
      if (chosen.is_string() && dream_base_id(shell, chosen.get<std::string>()) == base) {
        chosen = id;
        shell._render();
        return;
      }
  }
  if (list.size() < limit) list.push_back(id);
  else shell.set_status(dream_text::FULL);
  shell._render();
}

// ======================= Tabs and saved decks =======================

void _dream_page_change(main& shell, std::int64_t amount) {
  if (shell.cloud_busy) return;
  // Going back from page 0 stays at 0 and still reloads. There is no upper limit here; the page
  // number in the reply replaces this one.
  shell.dream_page = std::max<std::int64_t>(0, shell.dream_page + amount);
  shell.start(_dream_run(shell, "lobby"));
}

void _dream_tab_change(main& shell, const std::string& value) {
  if (shell.cloud_busy) return;
  shell.dream_tab = value;
  shell.dream_editing = false;
  shell._render();
}

void _dream_edit_preset(main& shell, std::int64_t slot) {
  if (shell.cloud_busy) return;
  const Json& data = shell.cloud->dream_data;
  shell.dream_preset_slot = slot;
  const Json slots = data.value("deck_slots", Json::object());
  // Revisions are keyed by the slot number as text, slot 2 under "2", with 0 if none is listed.
  // Saving sends the number back along with the cards.
  const Json listed_revision = slots.is_object() ? slots.value(std::to_string(slot), Json()) : Json();
  shell.dream_preset_revision = listed_revision.is_number() ? static_cast<std::int64_t>(listed_revision.get<double>()) : 0;
  // Default name and empty cards serve an unused slot; a saved deck found for the slot replaces
  // both.
  shell.dream_preset_name = "组合 " + std::to_string(slot);
  shell.dream_preset_cards = Json::array();
  for (const Json& preset : data.value("decks", Json::array()))
    if (preset.is_object() && preset.value("slot", Json()).is_number() &&
        static_cast<std::int64_t>(preset["slot"].get<double>()) == slot) {
      shell.dream_preset_name = preset.value("name", "");
      const Json cards = preset.value("cards", Json::array());
      shell.dream_preset_cards = cards.is_array() ? cards : Json::array();
    }
  shell.dream_editing = true;
  shell._render();
}

// The editor's fields are left as they are, since _dream_run closes the editor once the server
// accepts.
void _dream_save_preset(main& shell) {
  Json args = Json::object();
  args["slot"] = shell.dream_preset_slot;
  args["revision"] = shell.dream_preset_revision;
  args["name"] = vaq::model::text::trim(shell.dream_preset_name);
  args["cards"] = shell.dream_preset_cards;
  shell.start(_dream_run(shell, "save_deck", std::move(args)));
}

void _dream_delete_preset(main& shell, const Json& preset) {
  if (shell.cloud_busy) return;
  const std::string name = preset.value("name", "未命名套牌");
  Json args = Json::object();
  args["slot"] = preset.value("slot", Json(0));
  args["revision"] = preset.value("revision", Json(0));
  // Stores the deletion to be run on confirmation. The arguments are captured by value because the
  // preset reference may be gone by then.
  shell.pending = [&shell, args] { shell.start(_dream_run(shell, "delete_deck", args)); };
  shell.dialog->dialog_text = "删除预组套牌「" + name + "」？不会删除收藏或背包中的卡牌。";
  // The portrait page asks in a smaller sheet.
  if (shell.is_wide()) shell.dialog->popup_centered();
  else shell.dialog->popup_centered({360, 180});
}

void _dream_apply_preset(main& shell, const Json& preset) {
  if (shell.cloud_busy) return;
  const Json room = dream_room_record(shell);
  // The ready flag is named after the seat, "a_ready" for seat "a". Once it is set, the deck can
  // no longer be swapped here.
  if (room.value("status", "") != "waiting" || room.value(room.value("seat", "a") + "_ready", false)) return;
  const Json cards = preset.value("cards", Json::array());
  // A saved deck may hold cards this room does not allow, so it is checked against the room's
  // eligible ids. A passing deck changes local state alone; no request is sent.
  if (!dream_valid_deck(shell, cards, ids_of(room.value("eligible", Json::array())))) {
    shell.set_status(dream_text::PRESET_UNUSABLE);
    return;
  }
  shell.dream_deck = cards;
  shell.set_status("已选用「" + preset.value("name", "套牌") + "」，确认后点击准备。");
  shell._render();
}

// ======================= The frame step =======================

std::optional<int> dream_seconds_left(const main& shell) {
  const Json room = dream_room_record(shell);
  const Json deadline = room.value("deadline", Json());
  if (!deadline.is_number()) return std::nullopt;
  // Measures against the server's clock, so a wrong local clock does no harm. With deadline 1000,
  // server time 970 and a reply 12.4 seconds old, 17.6 remain and round up to 18; 0 appears once
  // the deadline is reached.
  const double left = deadline.get<double>() - shell.dream_server - (shell.now() - shell.dream_received);
  return static_cast<int>(std::max(0.0, std::ceil(left)));
}

void dream_frame(main& shell) {
  // Comes before the early return, so the live channel follows the current room and token even
  // when no clock is on screen.
  shell.dream_live->configure(shell.cloud->project_url, shell.cloud->public_key, shell.cloud->token, shell.dream_room,
                              "vaq_dream_events", "room_id");
  vaq::engine::Label* clock = shell.dream_clock.get();
  const auto left = dream_seconds_left(shell);
  if (!clock || !left) return;
  const std::string text = *left > 0 ? "剩余 " + std::to_string(*left) + " 秒" : std::string("云端正在结算…");
  // This runs every frame while the text changes about once a second, so unchanged text is not set
  // again.
  if (clock->text() != text) clock->set_text(text);
}

// ======================= The room left behind =======================

Task<void> dream_finish_home_resign(main& shell) {
  shell.home_resign_running = true;
  // If a request fails, the pending room stays and this time lets the step try again after 10
  // seconds.
  shell.home_resign_next = shell.now() + 10.0;
  // Room and owner are copied because the shell's fields can change while a request is under way.
  const std::string room = shell.pending_home_resign;
  const std::string owner = shell.home_resign_owner;
  const auto same_owner = [&] { return shell.cloud->user_id == owner; };
  // The lambda is itself a coroutine and reads its captures from the closure, so it is kept as a
  // named local and each call is awaited before this frame ends.
  const auto call = [&shell, &room](std::string action) -> Task<vaq::services::request_result> {
    // Both tests must precede the move of action into the body below.
    const bool change = action == "resign" || action == "leave";
    const bool names_room = action != "lobby";
    Json body = {{"p_action", std::move(action)}, {"p_args", Json::object()}};
    if (names_room) body["p_room"] = room;
    if (change) body["p_request"] = shell.cloud->_new_request_id();
    co_return co_await shell.cloud->_request("/rest/v1/rpc/vaq_dream", "POST", std::move(body));
  };
  bool done = false;
  auto lobby = co_await call("lobby");
  if (lobby.ok() && same_owner()) {
    const Json active = lobby.data.is_object() ? lobby.data.value("active_id", Json()) : Json();
    // If the server lists another active room or none, nothing is left to resign from and the task
    // counts as done.
    if (!active.is_string() || active.get<std::string>() != room) {
      done = true;
    } else {
      auto view = co_await call("view");
      if (view.ok() && same_owner()) {
        const Json shown = view.data.is_object() ? view.data.value("room", Json()) : Json();
        const std::string status = shown.is_object() ? shown.value("status", "") : "";
        if (status == "playing" || status == "waiting") {
          // A running game is resigned and a waiting room is left; in any other state there is
          // nothing to give up.
          auto left = co_await call(status == "playing" ? "resign" : "leave");
          done = left.ok();
        } else {
          done = true;
        }
      }
    }
  }
  // Clears the entry if it is still the one this run began with; a room queued meanwhile, or a
  // change of user, leaves it for a later step.
  if (done && same_owner() && shell.pending_home_resign == room && shell.home_resign_owner == owner)
    shell.pending_home_resign.clear();
  shell.home_resign_running = false;
}

void dream_home_resign_step(main& shell) {
  // The entry waits until the user it belongs to is signed in, since the request goes out under
  // the current session.
  if (shell.pending_home_resign.empty() || shell.cloud->user_id != shell.home_resign_owner) return;
  if (shell.home_resign_running || shell.busy() || shell.now() < shell.home_resign_next) return;
  // Raised before the start, so another step cannot launch a second run even if the coroutine's
  // body begins later.
  shell.home_resign_running = true;
  shell.start(dream_finish_home_resign(shell));
}

}  // namespace vaq::features
