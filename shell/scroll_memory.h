#pragma once
// Keeps the scroll offsets of the page views across a re-render of the same page with the same
// tabs and paging, and puts them back two frames after the new views are built.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/task.h"

namespace vaq::shell {

class main;

class scroll_memory {
 public:
  using positions = std::map<std::string, std::vector<std::pair<int, int>>>;
  // Covers the views of the pages flagged `keeps_scroll`.
  static positions capture(const main& host);
  // Waits two frames, then re-applies unless a newer render took over; run owned by the host.
  static vaq::engine::Task<void> restore(main& host, positions captured, std::int64_t generation);
};

}  // namespace vaq::shell
