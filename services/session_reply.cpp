/*
 * Both functions answer unusable input with a default instead of an error: an absent lifetime
 * becomes 3600 seconds, and an id that is not text is refused.
 */
#include "services/session_reply.h"

#include <algorithm>

#include "model/json.h"

namespace vaq::services {

double expires_in_of(const vaq::engine::Json& reply) {
  const auto seconds = vaq::model::get_number(reply, "expires_in");
  return seconds ? *seconds : 3600.0;
}

bool is_account_id(const vaq::engine::Json& id) {
  // get_ref throws on a value of another type, so this test has to come first.
  if (!id.is_string()) return false;
  const auto& text = id.get_ref<const std::string&>();
  return text.size() == 36 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
         });
}

}  // namespace vaq::services
