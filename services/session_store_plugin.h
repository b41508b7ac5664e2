#pragma once
// The operations the client relies on of the platform's sign-in store plug-in.
#include <string>

#include "engine/io/json.h"

namespace vaq::services {

class session_store_plugin {
 public:
  virtual ~session_store_plugin() = default;
  // Keeps the record, replacing an earlier one; the empty text on success.
  virtual std::string saveSession(const std::string& record_json) = 0;
  // Starts reading the stored record in the background.
  virtual void beginLoad() = 0;
  // Empty while the read runs; then the JSON text of {data, error}.
  virtual std::string pollLoad() = 0;
  virtual void clearSession() = 0;
  virtual vaq::engine::Json diagnostics() = 0;
};

}  // namespace vaq::services
