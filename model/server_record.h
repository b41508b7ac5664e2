#pragma once
// The server's game record as the model takes it: the tests a record must pass and the parts
// the model adopts from it. game_state::apply_server stands on it; vaq-server runs the same
// check on every record before it sends one, since a record the client refuses locks the
// player out until the next sync.
//
// How to call: Checked c = server_record::check(record, model_cards, today);
// c.error empty → c.record holds deep copies ready to adopt. `record` is not changed.

#include <cstdint>
#include <string>

#include "model/card_index.h"
#include "model/json.h"

namespace vaq::model::server_record {

struct Adopted {
  // True when the record's catalog is the held one: `catalog` and `cards` are then left empty
  // and the held ones stay.
  bool catalog_kept = false;
  Json catalog = Json::object();
  CardIndex cards;
  Json economy = Json::object();
  Json station_config = Json::object();
  Json pool = Json::object();
  Json state = Json::object();
  std::int64_t pack_price = 0;
  double server_time = 0.0;
  Json friend_workshop = Json::object();
};

struct Checked {
  std::string error;  // the first failed test's message; empty when the record is adopted
  Adopted record;
};

// A catalog adopted from an earlier record with its card map, when the caller holds one.
struct Held {
  const Json* catalog = nullptr;
  const CardIndex* cards = nullptr;
};

// `known_cards` are the ids the reading rules add to the state's inventory (the model's current
// catalog); the record's own cards are added as well.
Checked check(const Json& data, const CardIndex& known_cards, std::int64_t today, Held held = {});

}  // namespace vaq::model::server_record
