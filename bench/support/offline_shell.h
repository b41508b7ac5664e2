#pragma once
// A shell in a headless window whose backend is unreachable: the content step fails at once and
// the pages are drawn from the packaged data. The shell holds the program's registry; a bench may
// add pages of its own before start().
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/modules.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/testing/driver.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "shell/main.h"
#include "ui/kit/kit_shell_ui.h"

namespace vaq::bench {

class offline_shell {
 public:
  offline_shell(vaq::engine::Vec2 window, const std::string& name) : driver(window) {
    folder = std::filesystem::temp_directory_path() / ("vaq-" + name + "-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    vaq::engine::Paths::set_data_dir(folder.string());
    diagnostics = std::make_unique<vaq::services::login_diagnostics>((folder / "log.json").string(), driver.clock());
    model_clock = std::make_unique<vaq::shell::engine_model_clock>(driver.clock());
    vaq::shell::shell_deps deps;
    deps.clock = &driver.clock();
    deps.model_clock = model_clock.get();
    deps.http = &http;
    deps.updates = &updates;
    deps.diagnostics = diagnostics.get();
    deps.files = &files;
    deps.seeds = &seeds;
    deps.data_dir = folder.string();
    deps.ui = vaq::ui::kit_shell_ui();
    const char* root = std::getenv("VAQ_RESOURCE_DIR");
    deps.resource_root = root ? root : VAQ_RESOURCE_DIR;
    // Nothing listens here.
    deps.connection = vaq::services::connection_settings{"http://127.0.0.1:9", "bench"};
    m_owned = std::make_unique<vaq::shell::main>(std::move(deps));
    shell = m_owned.get();
    vaq::app::register_modules(*shell);
  }
  ~offline_shell() {
    driver.root().clear_children();
    m_owned.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Hands the shell to the window, where its start-up runs with the next frame; with `wait`, runs
  // frames until the content step has ended.
  void start(bool wait = true) {
    driver.root().add_child(std::move(m_owned));
    if (!wait) return;
    for (int i = 0; i < 200 && updates.syncing_content; ++i) driver.frame();
    driver.frame(3);
  }

  // Times `step` (a render of the shell and a frame when empty) once per iteration of `state`,
  // after `untimed`, and reports its mean share of a 60 Hz frame as "frame_share".
  void time_steps(benchmark::State& state, const std::function<void()>& step = {},
                  const std::function<void()>& untimed = {}) {
    double share = 0;
    for (auto _ : state) {
      if (untimed) untimed();
      const auto begin = std::chrono::steady_clock::now();
      if (step) {
        step();
      } else {
        shell->_render();
        driver.frame();
      }
      benchmark::DoNotOptimize(driver.draw().batches().size());
      share += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() * 60.0;
    }
    state.counters["frame_share"] = benchmark::Counter(share, benchmark::Counter::kAvgIterations);
  }

  std::filesystem::path folder;
  vaq::engine::Driver driver;
  vaq::engine::HttpClient http;
  vaq::services::client_updates updates;
  std::unique_ptr<vaq::services::login_diagnostics> diagnostics;
  std::unique_ptr<vaq::shell::engine_model_clock> model_clock;
  vaq::model::DiskStore files;
  vaq::model::OsSeedSource seeds;
  vaq::shell::main* shell = nullptr;

 private:
  std::unique_ptr<vaq::shell::main> m_owned;
};

}  // namespace vaq::bench
