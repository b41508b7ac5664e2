// A paper page of 100 cards built with the widget layer (cards with packaged art, half of them
// foil, a label and a button per card, a pager), laid out and drawn through the null renderer,
// then freed: what one render of a card page costs. Plus the text typesetting every label and
// button passes through.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "engine/render/null_renderer.h"
#include "engine/render/painter.h"
#include "ui/kit/album_view.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/tests/support/test_host.h"

using namespace vaq::engine;
using vaq::ui::album_view;
using vaq::ui::Json;

namespace {

constexpr int CARDS = 100;
const char* const ART[] = {"s1_platform_clock", "s1_first_train", "s2_lighthouse", "s2_paper_boat", "s1_dawn_sun"};
const char* const PATTERNS[] = {"rainbow", "stardust", "ripple", "lattice"};

struct Page {
  FakeClock clock;
  SceneTree tree{clock};
  GuiRoot gui{tree};
  NullRenderer renderer{{1920, 1080}};
  DrawList list;
  vaq::ui::testing::test_host host;

  Page() { tree.set_window_size({1920, 1080}); }
  void draw() {
    list.clear();
    Painter painter(list, {1920, 1080});
    gui.paint(painter);
    renderer.render(list, {}, {1920, 1080}, Color::white());
  }
};

album_view& build_page(Page& page) {
  auto& view = page.tree.root().add<album_view>();
  view.build(page.host);
  view.text_at(*view.canvas, "回响册 · 共有100张记忆", {80, 20, 1600, 80}, 48);
  for (int i = 0; i < CARDS; ++i) {
    const float x = 80.0f + static_cast<float>(i % 20) * 122.0f;
    const float y = 120.0f + static_cast<float>(i / 20) * 250.0f;
    Json data = {{"name", "记忆" + std::to_string(i) + " · 镭射 · 虹彩"},
                 {"value", i * 10},
                 {"artwork", std::string("res://assets/cards/") + ART[i % 5] + ".png"}};
    if (i % 2) {
      data["foil"] = true;
      data["foil_pattern"] = PATTERNS[i % 4];
    }
    view.card(*view.canvas, data, {x, y, 110, 110 * 16.0f / 9.0f});
    view.text_at(*view.canvas, "持有" + std::to_string(i % 7) + "张", {x, y + 198, 110, 24}, 18);
    view.button(*view.canvas, "查看", {x, y + 222, 110, 24}, vaq::ui::kit_action([] {}));
  }
  view._pager(*view.canvas, 0, 5, 1360, [](int) {});
  return view;
}

void BM_CardPageRebuild(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    album_view& view = build_page(page);
    page.gui.layout();
    page.draw();
    view.queue_free();
    page.tree.flush_frees();
  }
  state.counters["cards"] = CARDS;
}
BENCHMARK(BM_CardPageRebuild)->Unit(benchmark::kMillisecond);

// A frame of the built page: 50 foil cards update their tilt; layout and painting.
void BM_CardPageFrame(benchmark::State& state) {
  Page page;
  page.gui.set_renderer(&page.renderer);
  build_page(page);
  page.tree.frame();
  for (auto _ : state) {
    page.clock.advance_ms(16);
    page.tree.frame();
  }
}
BENCHMARK(BM_CardPageFrame)->Unit(benchmark::kMillisecond);

void BM_Format(benchmark::State& state) {
  const std::string text = "收录后每张卡牌消耗1张，获得 20 记忆碎片。剩余1.5小时「好。」";
  for (auto _ : state) benchmark::DoNotOptimize(vaq::ui::readable_text::format(text));
}
BENCHMARK(BM_Format)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
