#pragma once
// The game model: the packaged card catalog and rule settings, the player state and its trial
// save, and (in the block marked below) the card-economy actions.
//
// Sections: dependencies · start-up (initialize) · packaged data · player state and save ·
// server record · card-economy actions.

#include <cstdint>
#include <optional>
#include <string>

#include "model/card_index.h"
#include "model/clock.h"
#include "model/file_store.h"
#include "model/foil_patterns.h"
#include "model/json.h"
#include "model/rng.h"
#include "model/seed_source.h"
#include "model/workshop.h"

namespace vaq::model {

// What a model needs from outside; the objects must outlive the model.
struct ModelDeps {
  FileStore* store = nullptr;
  const Clock* clock = nullptr;
  SeedSource* seeds = nullptr;
  // Root of the packaged files: "data/catalog.json" etc. are read below it.
  std::string resource_root;
};

class game_state {
 public:
  explicit game_state(ModelDeps deps);

  // Loads and checks the packaged data, then reads the trial save at `path`. The empty text,
  // or the message of the first defect of the packaged data. An unusable save is no error: it
  // shows in `notice` and `writable`.
  std::string initialize(const std::string& path);

  // A new player state for the loaded catalog and economy.
  Json fresh_state() const;
  // The reading rules against the current catalog; nothing when `value` is not valid.
  std::optional<Json> read_state(const Json& value) const;
  // Writes `next` as the new player state (temporary file, read-back, backup, rename) and only
  // then adopts it. The empty text on success; on failure nothing in memory changes.
  std::string _commit(Json next);

  // The current UTC+8 day number.
  std::int64_t today() const;
  FileStore& store() const { return *m_deps.store; }
  const Clock& clock() const { return *m_deps.clock; }
  const std::string& resource_root() const { return m_deps.resource_root; }

  // --- Packaged data (replaced by a server record) ---
  Json catalog = Json::object();
  CardIndex cards;
  Json economy = Json::object();
  Json station_config = Json::object();
  Json pool = Json::object();
  Rng rng;
  // The rule module for card ids and foil patterns, with the pattern list in use.
  FoilPatterns Foils;

  // --- Player state and the trial save ---
  Json state = Json::object();
  std::string save_path;
  bool writable = true;
  std::string notice;

  // --- Server record (set by apply_server) ---
  bool server_mode = false;
  std::int64_t server_pack_price = 0;
  Json friend_workshop = Json::object();
  double server_time = 0.0;
  // monotonic_ms() when the last record was applied.
  std::int64_t server_clock_ms = 0;

  // ======================= Card-economy actions =======================
  // (station, shop, collection, workshop, server record: each in its own .cpp file)

  // ===================== end of card-economy actions ==================

 private:
  std::string load_packaged_data();
  void read_save_at_start();

  ModelDeps m_deps;
};

}  // namespace vaq::model
