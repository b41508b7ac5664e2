#pragma once
// Shared test scaffolding: a temporary folder per test, the small packaged data set of
// fixtures/data, and a model wired to the real disk store, a fixed clock and a fixed seed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "model/disk_store.h"
#include "model/faulty_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/json.h"
#include "model/seed_source.h"

namespace vaq::model::testing {

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline Json fixture(const std::string& name) {
  auto path = std::filesystem::path(VAQ_SOURCE_DIR) / "model/tests/fixtures/data" / name;
  auto parsed = parse_json(read_text(path.string()));
  EXPECT_TRUE(parsed) << name;
  return parsed ? *parsed : Json();
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaq-model-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// The five packaged files, editable before they are written.
struct PackagedData {
  Json catalog = fixture("catalog.json");
  Json economy = fixture("economy.json");
  Json station = fixture("station.json");
  Json workshop = fixture("workshop.json");
  Json foil_patterns = fixture("foil_patterns.json");

  void write_to(const std::string& root) const {
    std::filesystem::create_directories(root + "/data");
    write_text(root + "/data/catalog.json", catalog.dump());
    write_text(root + "/data/economy.json", economy.dump());
    write_text(root + "/data/station.json", station.dump());
    write_text(root + "/data/workshop.json", workshop.dump());
    write_text(root + "/data/foil_patterns.json", foil_patterns.dump());
  }
};

// 2026-12-31 12:00 UTC, day 20818 of the UTC+8 calendar.
constexpr double TEST_NOW = 1798718400.0;

class ModelTest : public ::testing::Test {
 protected:
  TempDir dir;
  DiskStore disk;
  FaultyStore store{disk};
  FixedClock clock{TEST_NOW, 1000};
  FixedSeedSource seeds{SeedBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  PackagedData data;

  std::string root() const { return dir / "res"; }
  std::string save() const { return dir / "progress.json"; }

  std::unique_ptr<game_state> make_model() {
    return std::make_unique<game_state>(ModelDeps{&store, &clock, &seeds, root()});
  }
  // Writes the packaged data and initialises a model on the save path.
  std::unique_ptr<game_state> start(std::string* error = nullptr) {
    data.write_to(root());
    auto game = make_model();
    std::string result = game->initialize(save());
    if (error) *error = result;
    else EXPECT_EQ(result, "");
    return game;
  }
};

}  // namespace vaq::model::testing
