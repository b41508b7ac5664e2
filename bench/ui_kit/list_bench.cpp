// A list page of 20 and of 1,000 rows (a name, a count and a button per row, as leaderboards and
// market history have) built, laid out and drawn through the null renderer, then freed: with the
// kit's virtual list, and for reference the same rows built one by one in a box. Plus a frame of
// scrolling the 1,000-row list by one row. The closing lines give each figure's min / median /
// max and the 1,000-row list beside the 20-row one, from the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/spread_reporter.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/render/null_renderer.h"
#include "engine/render/painter.h"
#include "ui/kit/virtual_list.h"

using namespace vaq::engine;
using vaq::ui::virtual_list;

namespace {

constexpr Vec2 WINDOW{900, 1600};
constexpr float ROW_HEIGHT = 90;

struct Page {
  FakeClock clock;
  SceneTree tree{clock};
  GuiRoot gui{tree};
  NullRenderer renderer{WINDOW};
  DrawList list;

  Page() { tree.set_window_size(WINDOW); }
  void draw() {
    list.clear();
    Painter painter(list, WINDOW);
    gui.paint(painter);
    renderer.render(list, {}, WINDOW, Color::white());
  }
};

std::string name_of(std::size_t index) { return "第 " + std::to_string(index + 1) + " 名 · 玩家" + std::to_string(index); }

// A row: the name, the count and a button, placed in the row's rectangle.
class row : public Control {
 public:
  row() {
    set_mouse_filter(MouseFilter::Ignore);
    name = &add<Label>();
    name->set_font_size(28);
    name->set_rect({20, 10, 500, 70});
    count = &add<Label>();
    count->set_font_size(28);
    count->set_rect({540, 10, 160, 70});
    button = &add<Button>("查看");
    button->set_rect({720, 10, 140, 70});
  }
  void show(std::size_t index) {
    name->set_text(name_of(index));
    count->set_text(std::to_string(index * 37 % 1000) + " 张");
  }
  Label* name;
  Label* count;
  Button* button;
};

virtual_list& build_virtual(Page& page, std::size_t rows) {
  auto& list = page.tree.root().add<virtual_list>();
  list.set_rect({{0, 0}, WINDOW});
  list.set_shape({.row_height = ROW_HEIGHT});
  list.set_rows([] { return std::make_unique<row>(); },
                [](Control& r, std::size_t index) { static_cast<row&>(r).show(index); });
  list.set_count(rows);
  return list;
}

ScrollContainer& build_eager(Page& page, std::size_t rows) {
  auto& scroll = page.tree.root().add<ScrollContainer>();
  scroll.set_rect({{0, 0}, WINDOW});
  auto& column = scroll.add<VBoxContainer>();
  column.set_separation(0);
  for (std::size_t i = 0; i < rows; ++i) {
    auto& r = column.add<row>();
    r.set_custom_minimum_size({WINDOW.x - 20, ROW_HEIGHT});
    r.show(i);
  }
  return scroll;
}

template <typename Build>
void rebuild(benchmark::State& state, Build build) {
  Page page;
  const auto rows = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    Control& list = build(page, rows);
    page.gui.layout();
    page.draw();
    list.queue_free();
    page.tree.flush_frees();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_VirtualListRebuild(benchmark::State& state) { rebuild(state, build_virtual); }
BENCHMARK(BM_VirtualListRebuild)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_EagerListRebuild(benchmark::State& state) { rebuild(state, build_eager); }
BENCHMARK(BM_EagerListRebuild)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// One frame of the 1,000-row list scrolled on by a row: the row that left is filled again.
void BM_VirtualListScrollFrame(benchmark::State& state) {
  Page page;
  virtual_list& list = build_virtual(page, 1000);
  page.gui.layout();
  float y = 0;
  for (auto _ : state) {
    y = y + ROW_HEIGHT > list.max_scroll().y ? 0 : y + ROW_HEIGHT;
    list.set_scroll_vertical(y);
    page.gui.layout();
    page.draw();
  }
  state.counters["made"] = static_cast<double>(list.made_count());
}
BENCHMARK(BM_VirtualListScrollFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  reporter.add_ratio("virtual list: 1,000 rows ÷ 20 rows", {"BM_VirtualListRebuild/1000"}, {"BM_VirtualListRebuild/20"});
  reporter.add_ratio("rows built one by one: 1,000 ÷ 20", {"BM_EagerListRebuild/1000"}, {"BM_EagerListRebuild/20"});
  reporter.add_ratio("1,000 rows: virtual ÷ built one by one", {"BM_VirtualListRebuild/1000"},
                     {"BM_EagerListRebuild/1000"});
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
