/*
 * Sets up one temporary folder as the data path and runs the content step on the tree's frame
 * loop. The constructor points the data path there before it asks for the art cache, and the
 * destructor clears it again. host() hands out pointers to the rig's own members, so neither a
 * host nor a task using one may outlive the rig.
 */
#include "services/tests/support/content_rig.h"

#include "services/tests/support/art_release.h"

namespace vaq::services::testing {

content_rig::content_rig() : resource_root(fixture_data_root()) {
  vaq::engine::Paths::set_data_dir(folder.path());
  art = card_art_cache::service(tree, &http);
  // The fake clock only moves when a test moves it: a transient loopback failure retries at once
  // instead of waiting forever. The test of the pauses sets them itself.
  art->timings.second_try_after = 0;
  art->timings.third_try_after = 0;
  game = new_model(folder.file("progress.json")).model;
}

content_rig::~content_rig() {
  // Runs before any member is destroyed, so tasks end while what they point to still exists.
  tree.tasks().cancel_all();
  vaq::engine::Paths::set_data_dir("");
}

content_model content_rig::new_model(const std::string& save_path) {
  vaq::model::ModelDeps deps;
  deps.store = &disk;
  // Models read this clock and not the tree's, so moving `clock` leaves it where it was.
  deps.clock = &model_clock;
  deps.seeds = &seeds;
  deps.resource_root = resource_root;
  deps.data_dir = folder.path();
  content_model out;
  out.model = std::make_unique<vaq::model::game_state>(std::move(deps));
  out.error = out.model->initialize(save_path);
  return out;
}

content_host content_rig::host(const std::string& url, const std::string& key, bool desktop) {
  content_host h;
  h.project_url = url;
  h.public_key = key;
  h.http = &http;
  h.clock = &clock;
  h.art = art;
  h.new_model = [this](const std::string& path) { return new_model(path); };
  // Looks `game` up at each call, so a model swapped in later is the one returned.
  h.current_model = [this] { return game.get(); };
  h.store = desktop ? &store : nullptr;
  h.data_dir = folder.path();
  return h;
}

bool content_rig::run_step(const std::string& url, const std::string& key, bool desktop, double real_seconds) {
  auto done = run(content_bootstrap::run(host(url, key, desktop), updates), real_seconds);
  // Running out of time gives no value and so reads as false, just like a step that ended in
  // false.
  return done.value_or(false);
}

bool content_rig::step_until(const std::function<bool()>& ready, double real_seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    step();
  }
  return true;
}

}  // namespace vaq::services::testing
