#pragma once
// What every card-economy rule reads and returns.
//
// A rule is a pure function: (RuleContent, a player state, its arguments, `now` in whole Unix
// seconds, the generator) → RuleResult. It never touches the given state; on success the result
// holds the next state, on a refusal the error text and the generator as it was handed in.
// The trial model stores a result with game_state::_commit; vaq-server stores it in its own
// transaction after record_acquisitions (model/player_state.h) and read_player_state.

#include <string>
#include <utility>

#include "model/card_index.h"
#include "model/foil_patterns.h"
#include "model/json.h"

namespace vaq::model {

// The content a rule runs against: the model's fields of the same names, or the server's
// current content release. Settings that came from a server are taken as they come, so every
// rule reads them through total accessors.
struct RuleContent {
  const Json& catalog;
  const CardIndex& cards;
  const Json& economy;
  const Json& station_config;
  const Json& pool;
  const FoilPatterns& foils;
};

struct RuleResult {
  std::string error;  // the player's message; empty on success
  Json state;         // the next player state, on success
  bool write = true;  // false when the rule changed nothing and nothing needs storing

  bool ok() const { return error.empty(); }
  static RuleResult refuse(std::string message) { return {std::move(message), Json(), false}; }
  static RuleResult next(Json state) { return {std::string(), std::move(state), true}; }
  static RuleResult unchanged() { return {std::string(), Json(), false}; }
};

}  // namespace vaq::model
