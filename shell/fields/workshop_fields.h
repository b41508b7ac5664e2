#pragma once
// The shell fields of the workshop pages ("余忆台", "好友余忆台").
#include <cstdint>
#include <string>

#include "engine/io/json.h"

namespace vaq::shell {

struct workshop_fields {
  std::int64_t workshop_slot = 1;
  std::string workshop_ui_mode = "overview";
  double workshop_next = 0;  // due time of the next workshop poll
  std::string friend_workshop_code;
  vaq::engine::Json workshop_drafts = vaq::engine::Json::object();
  vaq::engine::Json workshop_scrolls = vaq::engine::Json::object();
  vaq::engine::Json friend_workshop_data = vaq::engine::Json::object();
};

}  // namespace vaq::shell
