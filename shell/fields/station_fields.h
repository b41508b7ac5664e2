#pragma once
// The shell fields of the station page ("神秘车站").
#include <string>

#include "engine/core/task.h"

namespace vaq::shell {

struct station_fields {
  std::string station_tab = "候车大厅";
  // A trip runs, from its request until its reveal ends.
  bool station_busy = false;
  // The pending end of the station reveal, made by the station view.
  vaq::engine::TaskHandle station_completion;
};

}  // namespace vaq::shell
