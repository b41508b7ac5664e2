#pragma once
// The whole "tarot" section of settings.json: the provider's keys (provider_settings.h) and the
// service's own: attempts per reading, the wait after a failure, the workers and the queue.
#include <string>

#include "server/core/json.h"
#include "server/tarot/provider_settings.h"

namespace vaq::server::tarot {

struct TarotSettings {
    ProviderSettings provider;
    int max_attempts = 3;    // interpretation attempts per reading
    int retry_seconds = 20;  // after a failed attempt, no new one before this has passed
    int workers = 2;         // interpretations written at once by one process
    int queue_limit = 256;   // readings waiting or being written across every process

    Json to_json() const;
};

struct TarotSettingsLoad {
    TarotSettings settings;
    std::string error;  // empty on success
};

TarotSettingsLoad parse_tarot_settings(const Json& section);

}  // namespace vaq::server::tarot
