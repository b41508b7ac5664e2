// The card-economy actions and queries of the trial model: each action runs its pure rule on
// the current state and stores the outcome through _commit.

#include "model/trial_actions.h"

#include "model/collection_history.h"
#include "model/collection_rules.h"
#include "model/game_rules.h"
#include "model/shop_rules.h"
#include "model/station_rules.h"
#include "model/workshop_rules.h"

namespace vaq::model {
namespace {

// Returned by workshop_action when the model is in server mode, before any rule runs.
constexpr const char* WORKSHOP_SERVER_ONLY = "云端余忆台只能由服务器结算。";

// Stores a rule's outcome. A refusal or a failed write sets the generator back to `saved`, so a
// failed action consumes no randomness and the same action retried draws the same cards.
std::string keep_outcome(game_state& game, RuleResult result, const RngState& saved) {
  // An empty string stands for success throughout the actions, so a refusal has to carry its text
  // back to the caller.
  if (!result.ok()) {
    game.rng.set_state(saved);
    return result.error;
  }
  // A rule can succeed with nothing to store. The state is then left alone, and the generator
  // stays where the rule left it.
  if (!result.write) return {};
  std::string error = game._commit(std::move(result.state));
  if (!error.empty()) game.rng.set_state(saved);
  return error;
}

// Actions that perform hands on under their own name. The short name "sync" is not listed because
// perform translates it first.
bool routed_to_workshop(const std::string& action) {
  return action == "craft" || action == "workshop_rent" || action == "workshop_speedup" ||
         action == "workshop_upgrade" || action == "workshop_cancel" ||
         action == "workshop_claim" || action == "workshop_sync";
}

}  // namespace

// Built again for each rule call and passed straight on, so a rule sees the settings as they are
// at that moment.
RuleContent content_of(const game_state& game) {
  return RuleContent{game.catalog, game.cards, game.economy, game.station_config, game.pool,
                     game.Foils};
}

// In server mode the stored station record is handed out as a copy, or as an empty object if there
// is none. Otherwise the day reset is computed for today's date and returned without being stored,
// as the method is const.
Json game_state::station_status() const {
  if (server_mode) {
    const Json* station = get_object(state, "station");
    return station ? deep_copy(*station) : Json::object();
  }
  return station_rules::day_reset(state, today());
}

// The server's price takes precedence in server mode; otherwise the price is computed for the
// current second and may differ between two calls.
std::int64_t game_state::pack_price() const {
  if (server_mode) return server_pack_price;
  return station_rules::pack_price(content_of(*this), state, clock().unix_seconds());
}

std::string game_state::claim_demo_packs() {
  RngState saved = rng.get_state();
  return keep_outcome(*this, station_rules::claim_demo_packs(content_of(*this), state, clock().unix_seconds()),
               saved);
}

std::string game_state::buy_pack(std::int64_t expected_price) {
  RngState saved = rng.get_state();
  // Stays empty outside server mode, which leaves the price to the rule.
  std::optional<std::int64_t> price;
  if (server_mode) price = server_pack_price;
  return keep_outcome(*this,
               station_rules::buy_pack(content_of(*this), state, expected_price,
                                       clock().unix_seconds(), price),
               saved);
}

std::string game_state::open_pack(std::int64_t count) {
  // Both refusals come before the rule is called, so a bad count or a model that cannot write
  // draws no cards.
  if (!station_rules::valid_trip_count(count)) return "旅行次数无效。";
  if (!writable) return notice;
  RngState saved = rng.get_state();
  return keep_outcome(*this,
               station_rules::open_pack(content_of(*this), state, count, clock().unix_seconds(), rng),
               saved);
}

// Unlike the actions, this returns the rule's own string and commits nothing. The generator is
// passed on without a saved copy, so a caller that abandons the result has to restore the
// generator itself.
std::string game_state::inherit_mint(const std::string& id, const Json& materials,
                                     std::int64_t bonus) {
  return station_rules::inherit_mint(content_of(*this), id, materials, bonus, rng);
}

std::string game_state::buy(const std::string& id) {
  // The copy needs a statement of its own: the rule runs while the arguments of keep_outcome are
  // being evaluated, and by then it may already have drawn from rng.
  RngState saved = rng.get_state();
  return keep_outcome(*this, shop_rules::buy(content_of(*this), state, id, rng), saved);
}

std::string game_state::sell(const std::string& id) {
  // This rule is not given the generator, so restoring it on failure changes nothing; the action
  // keeps the same form as the others.
  RngState saved = rng.get_state();
  return keep_outcome(*this, shop_rules::sell(content_of(*this), state, id), saved);
}

std::string game_state::rename_player(const std::string& name) {
  RngState saved = rng.get_state();
  return keep_outcome(*this, shop_rules::rename_player(state, name), saved);
}

std::string game_state::collect(const std::string& set_id, const std::string& variant,
                                const Json& selection) {
  RngState saved = rng.get_state();
  return keep_outcome(*this,
               collection_rules::collect(content_of(*this), state, set_id, variant, selection,
                                         clock().unix_seconds()),
               saved);
}

// From here to collection_entry the methods are const queries: they pass the current state or
// settings to a rule and return its answer without a commit.
std::int64_t game_state::count_card(std::string_view id) const {
  return collection_rules::count_card(state, id);
}

Json game_state::foil_options(std::string_view base) const {
  return collection_rules::foil_options(content_of(*this), state, base);
}

std::int64_t game_state::foil_count(std::string_view base) const {
  return collection_rules::foil_count(content_of(*this), state, base);
}

Json game_state::card_sets() const { return collection_rules::card_sets(content_of(*this)); }

Json game_state::card_set(std::string_view set_id) const {
  return collection_rules::card_set(content_of(*this), set_id);
}

std::int64_t game_state::collection_count(std::string_view set_id, std::string_view variant) const {
  return collection_rules::collection_count(state, set_id, variant);
}

std::int64_t game_state::collection_reward(std::string_view set_id, std::string_view variant) const {
  return collection_rules::collection_reward(content_of(*this), set_id, variant);
}

Json game_state::collection_entry(const std::string& set_id, std::int64_t number) const {
  return collection_history::entry(content_of(*this), state, set_id, number);
}

// The only way from these actions to workshop::apply. In server mode it refuses at once, so
// neither the state nor the generator is touched.
std::string game_state::workshop_action(const std::string& action, const Json& args) {
  if (server_mode) return WORKSHOP_SERVER_ONLY;
  RngState saved = rng.get_state();
  return keep_outcome(*this,
               workshop::apply(content_of(*this), state, action, args, clock().unix_seconds(), rng),
               saved);
}

double game_state::workshop_clock() const {
  if (!server_mode) return clock().unix_time();
  // The last server time is carried forward by the local time elapsed since it was noted: with
  // server_time 1000 and 2500 ms passed the result is 1002.5. Using the monotonic clock keeps a
  // change of the device's date out of the result.
  return server_time + static_cast<double>(clock().monotonic_ms() - server_clock_ms) / 1000.0;
}

// Dispatches an action by name, and the order counts: names with a method of their own are taken
// out first, and whatever is left goes to run_action.
std::string game_state::perform(const std::string& action, const Json& args) {
  if (action == "sync") return workshop_action("workshop_sync");
  if (routed_to_workshop(action)) return workshop_action(action, args);
  // Going through the method keeps its checks of count and writability in force for actions that
  // arrive by name; buy_pack below likewise picks up the server price.
  if (action == "open_pack") return open_pack(game_rules::trip_count(args));
  if (action == "buy_pack") return buy_pack(game_rules::expected_price(args));
  RngState saved = rng.get_state();
  return keep_outcome(*this,
               game_rules::run_action(content_of(*this), state, action, args,
                                      clock().unix_seconds(), rng),
               saved);
}

}  // namespace vaq::model
