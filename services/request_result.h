#pragma once
// What every backend request returns: a player-facing error (empty on success), the parsed
// reply, and the HTTP status when a reply with a status arrived.
#include <optional>
#include <string>

#include "engine/io/json.h"

namespace vaq::services {

using Json = vaq::engine::Json;

struct request_result {
  std::string error;
  Json data;                  // null on error or when the body is not JSON
  std::optional<int> status;  // absent for errors raised before or instead of a reply

  bool ok() const { return error.empty(); }
  static request_result failure(std::string text) { return {std::move(text), nullptr, std::nullopt}; }
};

}  // namespace vaq::services
