#pragma once
// A backend of its own for the collection pages' tests: the fixture catalog widened so that set
// "s1" has seven priced cards (two shop pages) and a second set "s2" exists, with names that
// differ only in a trailing number; mints and trips never come out foil (unless asked), so pictures and counts
// stay the same from run to run. A new player starts with 200 memory fragments.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "model/foil_patterns.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"

namespace vaq::features::testing {

using vaq::services::testing::backend_process;

inline void widen_catalog(vaq::engine::Json& body, int foil_chance_ppm) {
  using vaq::engine::Json;
  Json& catalog = body["catalog"];
  Json bases = Json::array();
  for (const Json& card : catalog["cards"])
    if (!card.value("foil", false)) bases.push_back(card);
  const Json model = bases[0];
  Json& sets = catalog["sets"];
  sets.push_back(Json{{"id", "s2"}, {"name", "远行"}, {"description", "远方"}, {"cards", Json::array({"c4"})}, {"reward", 100}});
  const auto add = [&](const std::string& id, const std::string& name, int value, const std::string& set, int price) {
    Json card = model;
    card["id"] = id;
    card["name"] = name;
    card["value"] = value;
    card["set_id"] = set;
    card["description"] = name;
    bases.push_back(card);
    for (Json& s : sets)
      if (s["id"] == set) s["cards"].push_back(id);
    if (price > 0) {
      catalog["buy_prices"][id] = price;
      body["economy"]["buy_prices"][id] = price;
    }
  };
  add("b1", "白鸟", 3, "s1", 11);
  add("b2", "长椅", 4, "s1", 13);
  add("b3", "灯塔", 8, "s1", 14);
  add("b4", "晴雨", 2, "s1", 15);
  add("b5", "车窗", 9, "s1", 16);
  add("n9", "站台9", 6, "s2", 20);
  add("n10", "站台10", 6, "s2", 21);
  catalog["cards"] = bases;
  vaq::model::FoilPatterns::from_json(body["foil_patterns"]).expand(catalog);
  body["economy"]["foil_chance_ppm"] = foil_chance_ppm;
  // Few coins, so that a test reaches a price exactly in a handful of mints.
  body["economy"]["initial_coins"] = 200;
}

// `foil_mints`: a second backend whose every mint and trip comes out foil.
inline backend_process* collection_backend(bool foil_mints = false) {
  if (!backend_process::available()) return nullptr;
  const auto make = [](int ppm) {
    auto* made = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(
        made->data_dir() + "/collection-release", "collection", [ppm](vaq::engine::Json& body) { widen_catalog(body, ppm); });
    if (made->command({"publish", release.dir}) != 0 || !made->start()) {
      delete made;
      return static_cast<backend_process*>(nullptr);
    }
    return made;
  };
  if (!foil_mints) {
    static backend_process* steady = make(0);
    return steady;
  }
  static backend_process* foil = make(1000000);
  return foil;
}

// The backend process stopped for the scope's life: a request sent meanwhile stays in flight
// until it resumes, whatever the load (a loopback reply can otherwise end a request before the
// frame that would show it running).
class paused_backend {
 public:
  explicit paused_backend(const backend_process& backend) : pid_(find(backend)) {
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) != 0) pid_ = -1;
    // The signal is only sent here; a thread still running on another core could still answer.
    while (pid_ > 0 && !stopped(pid_)) std::this_thread::yield();
  }
  ~paused_backend() { resume(); }
  paused_backend(const paused_backend&) = delete;
  paused_backend& operator=(const paused_backend&) = delete;
  bool paused() const { return pid_ > 0; }
  void resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    pid_ = -1;
  }

 private:
  static char state_of(const std::filesystem::path& stat_file) {
    std::ifstream stat(stat_file);
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
  }
  static bool stopped(pid_t pid) {
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
      const char state = state_of(task.path() / "stat");
      if (state != 'T' && state != 't') return false;
    }
    return true;  // (no task list: nothing left to answer)
  }
  // Our own child serving the backend's port.
  static pid_t find(const backend_process& backend) {
    const std::string url = backend.url();
    const std::string listen = std::string("--listen") + '\0' + url.substr(url.find("127.0.0.1:")) + '\0';
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
      const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
      if (args.find(listen) == std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      long parent = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == ::getpid())
        return static_cast<pid_t>(std::stol(name));
    }
    return -1;
  }
  pid_t pid_ = -1;
};

}  // namespace vaq::features::testing
