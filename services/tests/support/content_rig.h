#pragma once
// The content step and the card art cache as the shell holds them: a scene tree on a fake clock,
// the real HTTP client, the update service, the cache as the root child "CardArtCache", a game
// model built from the model's test data, and a temporary per-user data folder.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/seed_source.h"
#include "services/card_art_cache.h"
#include "services/client_updates.h"
#include "services/content_bootstrap.h"
#include "services/content_store.h"
#include "services/tests/support/temp_folder.h"

namespace vaq::services::testing {

class content_rig {
 public:
  content_rig();
  ~content_rig();

  // The host the shell would hand over; `desktop` picks the desktop store over the encrypted copy.
  content_host host(const std::string& url, const std::string& key, bool desktop = true);
  content_model new_model(const std::string& save_path);

  // Runs the content step to its end (fails the test after `real_seconds`).
  bool run_step(const std::string& url, const std::string& key, bool desktop = true, double real_seconds = 30.0);
  template <typename T>
  std::optional<T> run(vaq::engine::Task<T> task, double real_seconds = 30.0) {
    auto into = std::make_shared<std::optional<T>>();
    auto handle = tree.tasks().spawn(store_into(std::move(task), into));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
    while (!into->has_value() && std::chrono::steady_clock::now() < give_up) step();
    if (!into->has_value()) handle.cancel();
    return *into;
  }
  void step() {
    tree.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool step_until(const std::function<bool()>& ready, double real_seconds = 20.0);

  temp_folder folder;
  vaq::engine::FakeClock clock;
  vaq::engine::SceneTree tree{clock};
  vaq::engine::HttpClient http;
  client_updates updates;
  vaq::model::DiskStore disk;
  vaq::model::FixedClock model_clock{1767225600.0};
  vaq::model::FixedSeedSource seeds;
  std::unique_ptr<vaq::model::game_state> game;
  content_store store{folder.path()};
  card_art_cache* art = nullptr;
  std::string resource_root;  // the packaged data the models load

 private:
  template <typename T>
  static vaq::engine::Task<void> store_into(vaq::engine::Task<T> task, std::shared_ptr<std::optional<T>> into) {
    *into = co_await std::move(task);
  }
};

}  // namespace vaq::services::testing
