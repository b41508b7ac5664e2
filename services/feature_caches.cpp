/*
 * Resets each cached reply to an empty object rather than null, then raises the six sync flags, so
 * clearing also calls for new reads.
 */
#include "services/feature_caches.h"

namespace vaq::services {

void feature_caches::clear_feature_caches() {
  for (auto* cache : {&profile_data, &social_data, &market_data, &echo_data, &auction_data, &dream_data,
                      &tarot_data}) {
    *cache = vaq::engine::Json::object();
  }
  mark_features_need_sync();
}

void feature_caches::mark_features_need_sync() {
  social_needs_sync = true;
  market_needs_sync = true;
  echo_needs_sync = true;
  auction_needs_sync = true;
  dream_needs_sync = true;
  tarot_needs_sync = true;
}

}  // namespace vaq::services
