// A page of 2,000 controls: built, laid out and drawn through the null renderer, as a page
// rebuild does on every render. Goal: a full rebuild well under 4 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/scene_tree.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/panel_container.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/texture_rect.h"
#include "engine/render/null_renderer.h"
#include "engine/render/painter.h"

using namespace vaq::engine;

namespace {

constexpr int ROWS = 250;  // 8 controls a row: 2,000 controls

// One row: panel, box, picture, two labels (one wrapping), a button, a colour chip, a spacer.
void build_row(VBoxContainer& list, int i) {
    auto& panel = list.add<PanelContainer>();
    auto& row = panel.add<HBoxContainer>();
    auto& picture = row.add<ColorRect>(Color::from_hex("c9d6c3"));
    picture.set_custom_minimum_size({48, 48});
    auto& name = row.add<Label>("记忆卡 " + std::to_string(i));
    name.set_custom_minimum_size({160, 0});
    auto& text = row.add<Label>("一段说明文字，会在窄窗里换行显示，数字\u2060" + std::to_string(i * 7) + "\u2060张。");
    text.set_wrap(TextWrap::Smart);
    text.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    auto& button = row.add<Button>("出售");
    button.set_custom_minimum_size({90, 40});
    row.add<ColorRect>(Color::from_hex("d94b50")).set_custom_minimum_size({8, 8});
    row.add<Control>().set_custom_minimum_size({4, 0});
}

Control& build_page(Node& parent) {
    auto& scroll = parent.add<ScrollContainer>();
    scroll.set_anchors_preset(AnchorPreset::FullRect);
    auto& list = scroll.add<VBoxContainer>();
    for (int i = 0; i < ROWS; ++i) build_row(list, i);
    return scroll;
}

struct Page {
    FakeClock clock;
    SceneTree tree{clock};
    GuiRoot gui{tree};
    NullRenderer renderer{{1280, 720}};
    DrawList list;

    Page() { tree.set_window_size({1280, 720}); }
    void draw() {
        list.clear();
        Painter painter(list, {1280, 720});
        gui.paint(painter);
        renderer.render(list, {}, {1280, 720}, Color::white());
    }
};

// Build, lay out, draw and free: what a page render costs.
void BM_PageRebuild(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        Control& view = build_page(page.tree.root());
        page.gui.layout();
        page.draw();
        view.queue_free();
        page.tree.flush_frees();
    }
    state.counters["controls"] = ROWS * 8;
}
BENCHMARK(BM_PageRebuild)->Unit(benchmark::kMillisecond);

void BM_PageLayoutAfterResize(benchmark::State& state) {
    Page page;
    build_page(page.tree.root());
    page.gui.layout();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        page.tree.set_window_size(wide ? Vec2(1280, 720) : Vec2(900, 720));
        page.gui.layout();
    }
}
BENCHMARK(BM_PageLayoutAfterResize)->Unit(benchmark::kMillisecond);

void BM_PageDraw(benchmark::State& state) {
    Page page;
    build_page(page.tree.root());
    page.gui.layout();
    for (auto _ : state) page.draw();
    state.counters["vertices"] = static_cast<double>(page.list.vertices().size());
}
BENCHMARK(BM_PageDraw)->Unit(benchmark::kMillisecond);

// A frame of a page that did not change: input, tasks, processing, layout check, painting.
void BM_IdleFrame(benchmark::State& state) {
    Page page;
    page.gui.set_renderer(&page.renderer);
    build_page(page.tree.root());
    page.tree.frame();
    for (auto _ : state) {
        page.clock.advance_ms(16);
        page.tree.frame();
    }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

// The pointer moving over the page: a hit test and hover bookkeeping per event.
void BM_PointerMotion(benchmark::State& state) {
    Page page;
    build_page(page.tree.root());
    page.gui.layout();
    float y = 0.0f;
    for (auto _ : state) {
        y = y > 700.0f ? 0.0f : y + 7.0f;
        page.tree.dispatch_input(MouseMotionEvent{{640.0f, y}, {0.0f, 7.0f}, 0});
    }
}
BENCHMARK(BM_PointerMotion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
