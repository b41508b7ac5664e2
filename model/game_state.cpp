/*
 * Starts the model: it loads the packaged files, checks them, and then sets up the generator, a
 * fresh player state and the trial save. Each stage fills members that the next one reads, so the
 * order matters. The first defect ends the start-up with its message, and an empty text means that
 * all checks passed.
 */
#include "model/game_state.h"

#include "model/daily_clock.h"
#include "model/packaged_checks.h"
#include "model/player_state.h"

namespace vaq::model {
namespace {

constexpr const char* CATALOG_FILE = "data/catalog.json";
constexpr const char* ECONOMY_FILE = "data/economy.json";
constexpr const char* STATION_FILE = "data/station.json";
constexpr const char* WORKSHOP_FILE = "data/workshop.json";

// The parsed object of a packaged file, or nothing when it is missing or not a JSON object.
std::optional<Json> read_object(FileStore& store, const std::string& root, const char* file) {
  ReadResult read = store.read(root + "/" + file);
  if (!read.ok()) return std::nullopt;
  auto parsed = parse_json(read.data);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

}  // namespace

game_state::game_state(ModelDeps deps) : m_deps(std::move(deps)) {}

std::int64_t game_state::today() const { return daily_clock::day(clock().unix_seconds()); }

std::string game_state::initialize(const std::string& path) {
  save_path = path;
  cards.clear();
  writable = true;
  notice.clear();
  std::string error = load_packaged_data();
  // Returns before the generator and `state` are touched, so both keep their earlier values when
  // the packaged data is refused.
  if (!error.empty()) return error;
  SeedBytes seed = m_deps.seeds->seed_bytes();
  rng.seed_bytes(seed);
  // Needs the catalog, card index and economy from the load above, and gives `state` a value
  // before the save is read.
  state = fresh_state();
  read_save_at_start();
  return {};
}

std::string game_state::initialize() {
  return initialize(m_deps.data_dir + "/" + TRIAL_SAVE_FILE);
}

std::string game_state::load_packaged_data() {
  const std::string& root = m_deps.resource_root;
  // A list passed in the dependencies wins, and the pattern file is then not read at all.
  Foils = m_deps.foil_patterns ? *m_deps.foil_patterns : FoilPatterns::load(store(), root);
  auto catalog_file = read_object(store(), root, CATALOG_FILE);
  auto economy_file = read_object(store(), root, ECONOMY_FILE);
  if (catalog_file) catalog = std::move(*catalog_file);
  if (economy_file) economy = std::move(*economy_file);
  if (!catalog_file || !economy_file) return "无法读取游戏配置。";
  // Comes before the checks, so they see the foil variants along with the listed cards.
  Foils.expand(catalog);

  auto workshop_file = read_object(store(), root, WORKSHOP_FILE);
  // Stores null when the file is unusable, so that settings from an earlier load do not linger in
  // `economy`.
  economy["workshop"] = workshop_file ? *workshop_file : Json();
  if (!workshop_file || !workshop::valid_config(*workshop_file)) return "余忆台配置无效。";
  // Copied across before the checks because `check_economy` is given `economy` and `cards` but not
  // the catalog.
  for (const char* key : {"buy_prices", "collection_cards"}) {
    if (const Json* value = find(catalog, key)) economy[key] = *value;
  }

  // The unary plus turns each lambda into a plain function pointer, giving the braced list one
  // element type. The checks run in the listed order, and the first message stops the rest.
  for (auto check : {+[](game_state& g) { return packaged::check_cards(g.catalog, g.cards); },
                     +[](game_state& g) { return packaged::check_sets(g.catalog, g.cards); },
                     +[](game_state& g) { return packaged::check_recipes(g.catalog, g.cards); },
                     +[](game_state& g) { return packaged::check_economy(g.economy, g.cards); }}) {
    std::string error = check(*this);
    if (!error.empty()) return error;
  }

  auto station_file = read_object(store(), root, STATION_FILE);
  if (!station_file) return "车站配置无法读取。";
  station_config = std::move(*station_file);
  std::string error = packaged::check_station(station_config);
  // Runs only if the station settings passed, so a station error is not overwritten.
  if (error.empty()) error = packaged::check_pool(catalog, cards, pool);
  return error;
}

Json game_state::fresh_state() const { return make_fresh_state(cards, economy, today()); }

std::optional<Json> game_state::read_state(const Json& value) const {
  return read_player_state(value, cards, today());
}

}  // namespace vaq::model
