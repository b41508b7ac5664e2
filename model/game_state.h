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
  // The per-user data folder; initialize() without a path uses its "progress.json".
  std::string data_dir;
  // The foil pattern list to use instead of root/data/foil_patterns.json (the server passes the
  // published content release's list).
  std::optional<FoilPatterns> foil_patterns;
};

inline constexpr const char* TRIAL_SAVE_FILE = "progress.json";

class game_state {
 public:
  explicit game_state(ModelDeps deps);

  // Loads and checks the packaged data, then reads the trial save at `path`. The empty text,
  // or the message of the first defect of the packaged data. An unusable save is no error: it
  // shows in `notice` and `writable`.
  std::string initialize(const std::string& path);
  // The same with the trial save in the data folder.
  std::string initialize();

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
  // Each action runs its pure rule (model/game_rules.h) on the current state and stores the
  // result with _commit; a refusal or a failed write leaves state and generator as they were.

  // (content_of(game) in model/trial_actions.h gives the model's content to the pure rules.)

  // Station (trial: the day reset applied; server mode: the station as the server sent it).
  Json station_status() const;
  std::int64_t pack_price() const;
  std::string claim_demo_packs();
  std::string buy_pack(std::int64_t expected_price = -1);
  std::string open_pack(std::int64_t count = 1);
  // The card a craft yields; advances rng.
  std::string inherit_mint(const std::string& id, const Json& materials, std::int64_t bonus = 0);

  // Shop, decomposition, renaming, collecting.
  std::string buy(const std::string& id);
  std::string sell(const std::string& id);
  std::string rename_player(const std::string& name);
  std::string collect(const std::string& set_id = "0", const std::string& variant = "normal",
                      const Json& selection = Json::object());

  // Queries, in both modes.
  std::int64_t count_card(std::string_view id) const;
  Json foil_options(std::string_view base) const;
  std::int64_t foil_count(std::string_view base) const;
  Json card_sets() const;
  Json card_set(std::string_view set_id) const;
  std::int64_t collection_count(std::string_view set_id, std::string_view variant = "normal") const;
  std::int64_t collection_reward(std::string_view set_id, std::string_view variant = "normal") const;
  // The foil collection snapshot `number` of a set (collection_history::entry).
  Json collection_entry(const std::string& set_id, std::int64_t number) const;

  // Workshop: refused at once in server mode; otherwise one action at the current second.
  std::string workshop_action(const std::string& action, const Json& args = Json::object());
  // Unix seconds for workshop timers: the server's clock in server mode, else the device's.
  double workshop_clock() const;

  // Every card-economy action by its wire name (model/game_rules.h), for trial mode;
  // "未知操作。" for any other name.
  std::string perform(const std::string& action, const Json& args = Json::object());

  // Tests a server game record and adopts it whole; the first error, and nothing changed.
  std::string apply_server(const Json& data);
  std::string validate_content_batch(const Json& data);

  // ===================== end of card-economy actions ==================

 private:
  std::string load_packaged_data();
  void read_save_at_start();

  ModelDeps m_deps;
};

}  // namespace vaq::model
