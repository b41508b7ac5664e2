#pragma once
// The last accepted reply of each feature routine, stored whole for the pages to read, and the
// needs-sync flags that refuse a feature's changes until a read of it succeeds again.
#include "engine/io/json.h"

namespace vaq::services {

struct feature_caches {
  vaq::engine::Json profile_data = vaq::engine::Json::object();
  vaq::engine::Json social_data = vaq::engine::Json::object();
  vaq::engine::Json market_data = vaq::engine::Json::object();
  vaq::engine::Json echo_data = vaq::engine::Json::object();
  vaq::engine::Json auction_data = vaq::engine::Json::object();
  vaq::engine::Json dream_data = vaq::engine::Json::object();
  vaq::engine::Json tarot_data = vaq::engine::Json::object();

  // The profile has no flag: its reads never guard a change.
  bool social_needs_sync = true;
  bool market_needs_sync = true;
  bool echo_needs_sync = true;
  bool auction_needs_sync = true;
  bool dream_needs_sync = true;
  bool tarot_needs_sync = true;

  // Sign-in and sign-out: nothing of the previous account survives.
  void clear_feature_caches();
  // Abandoned waits: every feature's outcome is open until its next read.
  void mark_features_need_sync();
};

}  // namespace vaq::services
