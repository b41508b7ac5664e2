// The client's side of a game record at 340 cards (the packaged content) and at 5,000 (the grown
// benchmark content), in one run: parse the reply text, clean the foil names, apply it to a
// model. The record carries a well-stocked player: every card held, each acquisition numbered.
// The closing lines give each figure's min / median / max and the growth of each part.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/spread_reporter.h"
#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/foil_patterns.h"
#include "model/game_state.h"
#include "model/player_state.h"
#include "model/seed_source.h"

namespace {

using namespace vaq::model;

constexpr const char* PROJECT = "http://127.0.0.1:54321";

std::string read_text(const std::string& path) {
  DiskStore disk;
  ReadResult file = disk.read(path);
  return file.ok() ? file.data : std::string();
}

// The game record the server would send for the release at `release_dir`, as text.
std::string record_text(const std::string& release_dir, std::size_t& cards) {
  auto release = parse_json(read_text(release_dir + "/release.json"));
  if (!release) return {};
  Json catalog = (*release)["catalog"];
  for (Json& card : catalog["cards"]) {
    std::string artwork = card["artwork"].get<std::string>();
    artwork.replace(0, std::string("{card_art}").size(), std::string(PROJECT) + "/storage/v1/object/public/card-art");
    card["artwork"] = artwork;
  }
  CardIndex index;
  for (const Json& card : catalog["cards"]) index.put(card["id"].get<std::string>(), card);
  cards = index.size();
  Json state = make_fresh_state(index, (*release)["economy"], 20454);
  Json acquired = Json::object();
  std::int64_t serial = 0;
  for (auto& [id, count] : state["inventory"].items()) {
    count = 1 + serial % 5;
    append_new_member(acquired, id, ++serial);
  }
  state["card_acquired"] = std::move(acquired);
  state["acquisition_serial"] = serial;
  Json record = Json::object();
  append_new_member(record, "state", std::move(state));
  append_new_member(record, "revision", 41);
  append_new_member(record, "content_version", (*release)["content_version"]);
  append_new_member(record, "catalog", std::move(catalog));
  append_new_member(record, "economy", (*release)["economy"]);
  append_new_member(record, "station_config", (*release)["station_config"]);
  append_new_member(record, "pack_price", 50);
  append_new_member(record, "server_time", 1767225600);
  append_new_member(record, "friend_workshop", Json{{"incoming", Json::array()}, {"outgoing", Json::array()}});
  return dump_json(record);
}

struct Fixture {
  std::string text;
  std::size_t cards = 0;
};

const Fixture& fixture(const std::string& release_dir) {
  static std::map<std::string, Fixture> made;
  auto& f = made[release_dir];
  if (f.text.empty()) f.text = record_text(release_dir, f.cards);
  return f;
}

// One part per benchmark, each timed alone; "all" is the three in a row. A model holding the same
// content already is every sync after sign-in (applying then also frees the state it replaces); a
// model holding the packaged content is sign-in, or a new content version. Freeing the parsed
// reply is left out: the client keeps it as its current record.
enum class Part { parse, names, apply, all };
enum class Holding { same_content, packaged_content };

void record_apply(benchmark::State& run, std::string release_dir, Part part, Holding holding) {
  const Fixture& f = fixture(release_dir);
  if (f.text.empty()) {
    run.SkipWithError(("no release at " + release_dir).c_str());
    return;
  }
  DiskStore disk;
  FixedClock clock(1767225600.0);
  FixedSeedSource seeds;
  const std::string folder = std::filesystem::temp_directory_path() / "vaq-record-apply-bench";
  const auto parsed = parse_json(f.text);
  Json cleaned = *parsed;
  FoilPatterns::normalize_names(cleaned);
  auto model = [&] {
    auto game = std::make_unique<game_state>(ModelDeps{&disk, &clock, &seeds, VAQ_SOURCE_DIR, folder});
    if (auto error = game->initialize(folder + "/never-written.json"); !error.empty()) run.SkipWithError(error.c_str());
    if (holding == Holding::same_content) {
      if (auto error = game->apply_server(cleaned); !error.empty()) run.SkipWithError(error.c_str());
    }
    return game;
  };
  auto game = model();
  for (auto _ : run) {
    std::optional<Json> data;
    std::string error;
    switch (part) {
      case Part::parse: data = parse_json(f.text); break;
      case Part::names:
        run.PauseTiming();
        data = *parsed;
        run.ResumeTiming();
        FoilPatterns::normalize_names(*data);
        break;
      case Part::apply: error = game->apply_server(cleaned); break;
      case Part::all:
        data = parse_json(f.text);
        FoilPatterns::normalize_names(*data);
        error = game->apply_server(*data);
        break;
    }
    if (!error.empty()) run.SkipWithError(error.c_str());
    run.PauseTiming();
    data.reset();
    if (holding == Holding::packaged_content && (part == Part::apply || part == Part::all)) game = model();
    run.ResumeTiming();
  }
  run.counters["cards"] = static_cast<double>(f.cards);
  run.counters["record_kib"] = static_cast<double>(f.text.size()) / 1024.0;
}

const char* part_name(Part part) {
  switch (part) {
    case Part::parse: return "parse";
    case Part::names: return "names";
    case Part::apply: return "apply_server";
    case Part::all: return "all";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  const std::pair<const char*, std::string> sizes[] = {{"340", VAQ_CONTENT_RELEASE_DIR}, {"5000", VAQ_CONTENT_FIXTURE_DIR}};
  struct Row {
    Part part;
    Holding holding;
    const char* name;
  } rows[] = {{Part::parse, Holding::same_content, "parse"},
              {Part::names, Holding::same_content, "names"},
              {Part::apply, Holding::same_content, "apply_server/same_content"},
              {Part::apply, Holding::packaged_content, "apply_server/new_content"},
              {Part::all, Holding::same_content, "all/same_content"},
              {Part::all, Holding::packaged_content, "all/new_content"}};
  for (const Row& row : rows) {
    const std::string base = std::string("record/") + row.name + "/";
    for (const auto& [cards, dir] : sizes)
      benchmark::RegisterBenchmark((base + cards).c_str(), record_apply, dir, row.part, row.holding)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.5)
          ->Repetitions(3);
    reporter.add_ratio(std::string("growth ×14.7 cards, ") + row.name, {base + "5000/min_time:0.500"},
                       {base + "340/min_time:0.500"});
  }
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
