/*
 * Runs the game model itself on a data folder and returns its verdict as text. Each call fills a
 * ScratchRoot with copies of the data files and then initialises a LoadedModel on it. The scratch
 * folder is declared first and so destroyed last, which keeps it in place for as long as the model
 * lives.
 */
#include "content/model_check.h"

#include <cstdlib>
#include <unistd.h>

#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/seed_source.h"

namespace vaq::content {

namespace fs = std::filesystem;

namespace {

// The model reads "<root>/data/<file>"; a private root holds copies so any folder can be checked.
class ScratchRoot {
 public:
  explicit ScratchRoot(const fs::path& data_dir) {
    std::string pattern = (fs::temp_directory_path() / "vaq-content-XXXXXX").string();
    // mkdtemp writes the final name into pattern. On failure m_root stays empty, which LoadedModel
    // turns into an error and the destructor takes as nothing to remove.
    if (!mkdtemp(pattern.data())) return;
    m_root = pattern;
    std::error_code ec;
    fs::create_directories(m_root / "data", ec);
    for (const char* name : {"catalog.json", "economy.json", "station.json", "workshop.json", "foil_patterns.json"}) {
      // A file absent from data_dir is left out, so the model meets the same gap.
      if (fs::exists(data_dir / name, ec)) fs::copy_file(data_dir / name, m_root / "data" / name, ec);
    }
  }
  ~ScratchRoot() {
    std::error_code ec;
    if (!m_root.empty()) fs::remove_all(m_root, ec);
  }
  // Two copies would both remove the same folder.
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const fs::path& root() const { return m_root; }

 private:
  fs::path m_root;
};

// The order of members matters: game is built with pointers to store, clock and seeds, so they
// stand before it and are destroyed after it.
struct LoadedModel {
  model::DiskStore store;
  model::FixedClock clock{1767225600.0};
  model::FixedSeedSource seeds;
  model::game_state game;
  std::string error;

  model::ModelDeps deps(const ScratchRoot& scratch) {
    model::ModelDeps out;
    out.store = &store;
    out.clock = &clock;
    out.seeds = &seeds;
    out.resource_root = scratch.root().string();
    return out;
  }

  explicit LoadedModel(const ScratchRoot& scratch)
      : game(deps(scratch)) {
    // The save path lies in the scratch folder and is never created.
    error = scratch.root().empty() ? "无法读取游戏配置。"
                                   : game.initialize((scratch.root() / "content-validation-unused.json").string());
  }
};

}  // namespace

std::string model_initialize(const fs::path& data_dir) {
  ScratchRoot scratch(data_dir);
  LoadedModel loaded(scratch);
  return loaded.error;
}

std::string model_accepts_release(const fs::path& data_dir, const Json& release) {
  ScratchRoot scratch(data_dir);
  LoadedModel loaded(scratch);
  if (!loaded.error.empty()) return loaded.error;
  // The release must be a JSON object, as value throws on other types; a part it lacks becomes an
  // empty object and is left for the model to judge.
  Json record = {{"catalog", release.value("catalog", Json::object())},
                 {"economy", release.value("economy", Json::object())},
                 {"station_config", release.value("station_config", Json::object())}};
  record["state"] = loaded.game.fresh_state();
  record["pack_price"] = 50;
  return loaded.game.validate_content_batch(record);
}

}  // namespace vaq::content
