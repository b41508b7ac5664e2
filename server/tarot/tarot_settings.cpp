/*
 * Reads and writes the whole tarot section by adding the attempt and queue limits to the
 * provider's settings. Both sets of keys sit side by side in one flat JSON object.
 */
#include "server/tarot/tarot_settings.h"

namespace vaq::server::tarot {

Json TarotSettings::to_json() const
{
    Json j = provider.to_json();
    j["max_attempts"] = max_attempts;
    j["retry_seconds"] = retry_seconds;
    j["workers"] = workers;
    j["queue_limit"] = queue_limit;
    return j;
}

TarotSettingsLoad parse_tarot_settings(const Json& section)
{
    TarotSettingsLoad load;
    ProviderSettingsLoad provider = parse_provider_settings(section);
    load.settings.provider = provider.settings;
    load.error = provider.error;
    // A null section is no error but has no keys to look up, so it returns here with the defaults.
    if (!load.error.empty() || !section.is_object()) return load;
    TarotSettings& s = load.settings;
    // Stops at the first bad key, leaving its message in load.error. The last call's result needs
    // no test, as nothing follows it.
    if (take_whole_setting(section, "max_attempts", s.max_attempts, 1, 100, load.error) &&
        take_whole_setting(section, "retry_seconds", s.retry_seconds, 0, 86400, load.error) &&
        take_whole_setting(section, "workers", s.workers, 1, 64, load.error))
        take_whole_setting(section, "queue_limit", s.queue_limit, 1, 1000000, load.error);
    return load;
}

}  // namespace vaq::server::tarot
