#pragma once
// Placeholder for the start-up content step until the online services provide it: fetches the
// content reply, checks its shape and its release id, validates it on a throw-away model and
// installs the five content fields into the shell's model. It does not fetch card art and keeps
// no local copy. Reports through the update service's fields as the real step does.
#include "engine/core/task.h"

namespace vaq::services {
class client_updates;
}

namespace vaq::shell {

class main;

class content_bootstrap {
 public:
  static vaq::engine::Task<bool> run(main& host, vaq::services::client_updates& updates);
  static bool fail(vaq::services::client_updates& updates, const char* message);
};

}  // namespace vaq::shell
