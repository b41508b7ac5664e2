#pragma once
// The layout check of the page tests: at every window shape of the table, no two visible
// controls a player reads or presses overlap (unless the page declares the pair), no text is
// drawn outside its control, and no such control leaves the window.
//
//   EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*rig, vaq::shell::titles::MARKET));
//   EXPECT_TRUE(vaq::shell::testing::layout_holds(*dialog));  // one scope (a dialog), as shown now
//
// Controls that count: labels and buttons showing text, every button, text fields. Pictures,
// panels and plain containers sit under them by design and are left out, and so are a control's
// own ancestors. Rectangles are compared as drawn: in window pixels, cut by every clipping
// ancestor, so rows scrolled out of a list take no part.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/types.h"
#include "engine/gui/control.h"

namespace vaq::shell::testing {

class shell_rig;

// A pair of controls allowed to overlap, each named by its node name or, for an unnamed control,
// by the text it shows; a trailing '*' matches any name or text starting with what precedes it.
using overlap_pair = std::pair<std::string, std::string>;

struct window_shape {
  const char* name;  // "16:9", "9:20" …
  vaq::engine::Vec2 size;  // the window in pixels
  bool wide() const { return size.x / size.y >= 1.15f; }
};

// The table every page is checked at: landscape 1.15, 1.2, 4:3, 16:10, 16:9, 21:9, 32:9 (900 ×
// 750 among them) and portrait 1.149, 1:1, 9:16, 9:20.
const std::vector<window_shape>& window_shapes();

// What is wrong with the layout under `scope` in the window it is shown in, one line per fault
// (empty: it holds).
std::vector<std::string> layout_faults(const vaq::engine::Node& scope, const std::vector<overlap_pair>& declared = {});

::testing::AssertionResult layout_holds(const vaq::engine::Node& scope,
                                        const std::vector<overlap_pair>& declared = {});

// Opens the program's page `title` at every shape of the table (`shapes`: a subset) and checks the
// whole window with the pairs the page entry declares plus `extra`; `before_check` runs at each
// shape once the page is open (open a dialog, fill a list) and may return a narrower scope.
struct shape_options {
  std::vector<overlap_pair> extra;
  std::vector<window_shape> shapes;  // empty: window_shapes()
  std::function<const vaq::engine::Node*(shell_rig&, const window_shape&)> before_check;
};
::testing::AssertionResult holds_at_every_shape(shell_rig& rig, const std::string& title, const shape_options& options = {});

}  // namespace vaq::shell::testing
