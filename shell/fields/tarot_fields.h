#pragma once
// The shell fields of the daily tarot page ("每日占卜").
#include <string>

#include "engine/io/json.h"

namespace vaq::shell {

struct tarot_fields {
  std::string tarot_question, tarot_selected_day;
  double tarot_next = 0, tarot_clock = 0, tarot_received = 0;
  bool tarot_refreshing = false;
  // Keyed by user id + ":" + reading id.
  vaq::engine::Json tarot_retry_requests = vaq::engine::Json::object();
  vaq::engine::Json tarot_retry_not_before = vaq::engine::Json::object();
};

}  // namespace vaq::shell
