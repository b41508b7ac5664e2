#pragma once
// Placeholder for the release check of the update service until the online services provide
// it: the shell awaits `check` and reads `required`, `message` and the manifest's `client_build`.
// This stand-in makes no request and keeps what the update service already holds.
#include "engine/core/task.h"
#include "services/client_updates.h"
#include "services/client_version.h"

namespace vaq::shell {

class main;

class release_check {
 public:
  static vaq::engine::Task<void> check(main&, vaq::services::client_updates&) { co_return; }
  // The manifest names a newer build than this one.
  static bool newer_build(const vaq::services::client_updates& updates) {
    const auto it = updates.manifest.find("client_build");
    return it != updates.manifest.end() && it->is_number_integer() &&
           it->get<long long>() > static_cast<long long>(vaq::services::client_version::BUILD);
  }
};

}  // namespace vaq::shell
