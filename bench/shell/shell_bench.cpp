// The shell's render step on the real sign-in page and on a paper page holding a grid of 60 card
// components (bench/bag_shop renders the real bag with every catalog card); and one frame of the
// idle loop on the signed-out sign-in page.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/offline_shell.h"
#include "shell/main.h"
#include "shell/ui_motion.h"
#include "ui/kit/album_view.h"
#include "ui/kit/shell_host.h"

namespace {

using namespace vaq::engine;
using Json = vaq::model::Json;

struct bench_shell : vaq::bench::offline_shell {
  bench_shell() : offline_shell({1280, 720}, "shell") {
    shell->pages.add(CARD_PAGE, vaq::shell::page_entry{"bag_view", card_page, {}, {}});
    driver.root().add<vaq::shell::ui_motion>([] { return vaq::shell::device_settings::reduced(); });
    start();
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
