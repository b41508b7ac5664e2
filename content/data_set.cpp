/*
 * Loads each packaged JSON file of a folder on its own, so a file that is missing or malformed
 * leaves just its own member empty, and it is the caller who decides which absences matter.
 */
#include "content/data_set.h"

#include "content/files.h"

namespace vaq::content {

namespace {

std::optional<Json> load_one(const std::filesystem::path& path) {
  auto text = read_file(path);
  if (!text) return std::nullopt;
  return parse_json(*text);
}

}  // namespace

DataSet DataSet::load(const std::filesystem::path& data_dir) {
  DataSet set;
  set.catalog = load_one(data_dir / "catalog.json");
  set.economy = load_one(data_dir / "economy.json");
  set.station = load_one(data_dir / "station.json");
  set.workshop = load_one(data_dir / "workshop.json");
  set.foil_patterns = load_one(data_dir / "foil_patterns.json");
  set.audio = load_one(data_dir / "audio.json");
  return set;
}

}  // namespace vaq::content
