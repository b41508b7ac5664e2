// The action dispatcher, result reporting, the confirmation dialog, reward notices and the two
// widget helpers of the shell's own dialogs.
#include "shell/main.h"

namespace vaq::shell {

using namespace vaq::engine;

namespace {

// Foil cards held now beyond the before-image (an id missing before counts as 0).
bool gained_foil(const Json& before, const Json& after) {
  // An inventory that is not an object has no ids to compare, so it reports no gain.
  if (!after.is_object()) return false;
  // Only numeric entries under the "foil:" prefix count, and one increase is enough: "foil:a"
  // going from 1 to 2 returns true, while 2 to 2 or 2 to 1 keeps looking.
  for (const auto& [id, count] : after.items()) {
    if (id.rfind("foil:", 0) != 0 || !count.is_number()) continue;
    const auto it = before.find(id);
    const double was = it != before.end() && it->is_number() ? it->get<double>() : 0.0;
    if (count.get<double>() > was) return true;
  }
  return false;
}

// Brings ids to one form so that they compare equal whatever type they were stored as: the string
// "7" and the number 7 both give "7", and null gives an empty string.
std::string as_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

}  // namespace

// Wraps _perform_core with the sound for its outcome. The inventory is copied before the await
// because the action changes game->state, and the copy is what gained_foil compares against
// afterwards.
Task<std::string> main::_perform(std::string action, Json args) {
  const Json before = game->state.value("inventory", Json::object());
  bool failed_claim = false;
  // Whether the claimed job had failed is read before the action runs, while the job list still
  // stands as the player saw it. The id may arrive as "job_id" or, without that, as "id".
  if (action == "workshop_claim") {
    const Json wanted = args.contains("job_id") ? args["job_id"] : args.value("id", Json());
    const Json* jobs = game->state.contains("workshop") ? &game->state["workshop"] : nullptr;
    if (jobs && jobs->contains("jobs") && (*jobs)["jobs"].is_array()) {
      for (const auto& job : (*jobs)["jobs"])
        if (job.is_object() && as_text(job.value("id", Json())) == as_text(wanted))
          failed_claim = job.value("failed", false);
    }
  }
  const std::string error = co_await _perform_core(action, args);
  const bool foil_action = action == "buy" || action == "open_pack" || action == "workshop_claim";
  const bool foil = error.empty() && foil_action && !failed_claim &&
                    gained_foil(before, game->state.value("inventory", Json::object()));
  // Claiming a failed job plays no result sound at all, whether or not the action itself returned
  // an error.
  if (!failed_claim && sound) sound->result(action, error, foil);
  co_return error;
}

// Runs one action and returns its error text, empty on success. Without a server the game model
// performs it directly; otherwise the cloud client sends it and the record that comes back is
// applied to the model.
Task<std::string> main::_perform_core(std::string action, Json args) {
  // The busy text goes back as an ordinary error, so a caller that passes it to _result shows it
  // on the status line.
  if (cloud_busy) co_return BUSY_TEXT;
  if (!server_mode()) co_return game->perform(action, args);
  cloud_busy = true;
  // Marks the busy period of a plain sync as background work, which _go_to and _select_set let the
  // player act through.
  background_sync = action == "sync";
  // The page shows its buttons disabled; pages that disable theirs every frame need no render.
  const page_entry* shown = pages.find(page);
  if (action != "sync" && !(shown && shown->refreshes_buttons)) _render();
  // (No co_await inside ?: — g++ 12 destroys its temporaries twice there.)
  std::string error;
  if (action == "sync") error = co_await cloud->sync_game();
  else error = co_await cloud->game_action(action, args);
  if (error.empty()) {
    // The reply counts as success only once the model has taken it. If the model refuses the
    // record, the revision drops to -1 so the client does not keep the number of a record the game
    // never adopted.
    error = game->apply_server(cloud->game_data);
    if (!error.empty()) cloud->game_revision = -1;
  }
  // Both flags fall before the return, so a render made by the caller's _result already builds its
  // buttons enabled.
  cloud_busy = false;
  background_sync = false;
  co_return error;
}

std::string main::apply_cloud_record() {
  const std::string error = game->apply_server(cloud->game_data);
  if (!error.empty()) cloud->game_revision = -1;
  return error;
}

bool main::_trade_unlocked() const {
  if (!server_mode()) return false;
  const Json workshop = game->state.value("workshop", Json::object());
  // A missing level counts as 1 and a missing requirement as 7, so with neither present the check
  // is 1 >= 7 and trading stays locked.
  const std::int64_t level = workshop.is_object() ? workshop.value("level", std::int64_t{1}) : 1;
  const std::int64_t needed = game->economy.value("trade_min_level", std::int64_t{7});
  return level >= needed;
}

void main::_result(const std::string& error, const std::string& success) {
  if (!error.empty()) {
    // A failed action makes the next background sync due at once. The text and its time are kept
    // so that _auto_sync_page can leave this message readable when that sync fails too.
    auto_sync_next = 0;
    action_failure = error;
    action_failure_at = now();
  }
  set_status(error.empty() ? success : error);
  _render();
}

void main::_confirm(const std::string& message, std::function<void()> action) {
  // There is one slot for the action to confirm: a second call replaces the first, and
  // _force_return_home empties it.
  pending = std::move(action);
  dialog->dialog_text = message;
  dialog->popup_centered();
}

void main::_show_reward_notice(const std::string& title, const std::string& message, const Json& card_data) {
  if (m_deps.ui.show_notice) m_deps.ui.show_notice(*this, title, message, card_data);
}

Label& main::_label(Node& parent, const std::string& text, float font_size, Color color) {
  auto& label = parent.add<Label>(text);
  label.set_wrap(TextWrap::Word);
  label.set_font_size(font_size);
  label.set_font_color(color);
  return label;
}

Button& main::_button(Node& parent, const std::string& text, std::function<void()> action) {
  auto& button = parent.add<Button>(text);
  button.set_custom_minimum_size({0, 48});
  // The state is taken from cloud_busy when the button is built, so a later change of that flag
  // shows only after a render or a refresh by the page.
  button.set_disabled(cloud_busy);
  button.on_pressed = std::move(action);
  return button;
}

}  // namespace vaq::shell
