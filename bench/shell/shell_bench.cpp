// The shell's render step on the heaviest pages there are so far: the real sign-in page, and a
// paper page holding a bag-sized grid of 60 card components (the bag and shop pages come later);
// and one frame of the idle loop on the signed-out sign-in page.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/testing/driver.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "shell/cloud_view.h"
#include "shell/main.h"
#include "shell/ui_motion.h"
#include "ui/kit/album_view.h"
#include "ui/kit/shell_host.h"

namespace {

using namespace vaq::engine;
using Json = vaq::model::Json;

struct bench_shell {
  bench_shell() {
    folder = std::filesystem::temp_directory_path() / ("vaq-shell-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Paths::set_data_dir(folder.string());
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
    const char* root = std::getenv("VAQ_RESOURCE_DIR");
    deps.resource_root = root ? root : VAQ_RESOURCE_DIR;
    // Nothing listens here: the content step fails at once and the loop stays idle.
    deps.connection = vaq::services::connection_settings{"http://127.0.0.1:9", "bench"};
    auto made = std::make_unique<vaq::shell::main>(std::move(deps));
    shell = made.get();
    shell->pages.add("联网测试", vaq::shell::cloud_view_entry());
    shell->pages.add(CARD_PAGE, vaq::shell::page_entry{"bag_view", card_page, {}, {}});
    driver.root().add<vaq::shell::ui_motion>([] { return vaq::shell::device_settings::reduced(); });
    driver.root().add_child(std::move(made));
    for (int i = 0; i < 200 && updates.syncing_content; ++i) driver.frame();
    driver.frame(3);
  }
  ~bench_shell() {
    driver.root().clear_children();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  static constexpr const char* CARD_PAGE = "随身记忆";

  // A paper page with a grid of 60 cards, 12 by 5, on its content area.
  static Control* card_page(vaq::shell::main& host) {
    auto& view = host.add<vaq::ui::album_view>();
    view.set_rect({{0, 0}, host.tree()->window_size()});
    view.build(vaq::ui::shell_host::of(host));
    for (int i = 0; i < 60; ++i) {
      const Json data = {{"name", "记忆卡牌 " + std::to_string(i)}, {"value", i}, {"foil", i % 7 == 0}};
      view.card(*view.right, data, {{40.0f + (i % 12) * 170.0f, 40.0f + (i / 12) * 270.0f}, {150.0f, 266.7f}});
    }
    return &view;
  }

  std::filesystem::path folder;
  Driver driver{{1280, 720}};
  HttpClient http;
  vaq::services::client_updates updates;
  std::unique_ptr<vaq::services::login_diagnostics> diagnostics;
  std::unique_ptr<vaq::shell::engine_model_clock> model_clock;
  vaq::model::DiskStore files;
  vaq::model::OsSeedSource seeds;
  vaq::shell::main* shell = nullptr;
};

// One render and the frame that frees the old view and lays out (and draws) the new one.
void render_page(benchmark::State& state, const char* page) {
  bench_shell b;
  b.shell->page = page;
  b.shell->_render();
  b.driver.frame(3);
  for (auto _ : state) {
    b.shell->_render();
    b.driver.frame();
  }
}

void BM_RenderSignInPage(benchmark::State& state) { render_page(state, "联网测试"); }
BENCHMARK(BM_RenderSignInPage)->Unit(benchmark::kMicrosecond);

void BM_RenderCardGridPage(benchmark::State& state) { render_page(state, bench_shell::CARD_PAGE); }
BENCHMARK(BM_RenderCardGridPage)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
  bench_shell b;
  for (auto _ : state) b.driver.frame();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
