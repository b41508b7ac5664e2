#pragma once
// Reading the authentication service's session replies.
#include "engine/io/json.h"

namespace vaq::services {

// Seconds the access token lives: the reply's `expires_in`, an hour when absent.
double expires_in_of(const vaq::engine::Json& reply);
// An account id: text of exactly 36 hexadecimal digits and hyphens.
bool is_account_id(const vaq::engine::Json& id);

}  // namespace vaq::services
