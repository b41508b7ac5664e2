#pragma once
// The "tarot" section of the server's settings.json: which provider writes interpretations, and
// how the chat-completions client reaches its service.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/core/json.h"
#include "server/tarot/interpretation_provider.h"

namespace vaq::server::tarot {

enum class ProviderKind { none, local, chat };

struct ProviderSettings {
    ProviderKind provider = ProviderKind::local;
    std::string base_url = "https://api.deepseek.com";
    std::string model = "deepseek-chat";
    // The key itself never sits in a file: only the name of the variable that holds it.
    std::string api_key_env = "VAQ_TAROT_API_KEY";
    int timeout_ms = 120000;
    int connect_timeout_ms = 10000;
    std::size_t max_reply_bytes = 256 * 1024;
    int max_tokens = 3000;
    double temperature = 1.0;

    Json to_json() const;
};

struct ProviderSettingsLoad {
    ProviderSettings settings;
    std::string error;  // empty on success
};

// The section itself; absent or null keys take the defaults above.
ProviderSettingsLoad parse_provider_settings(const Json& section);

// Reads tarot.<key> as a whole number from `low` to `high` (7.0 counts as 7) into `into`; absent
// or null leaves it. False with `error` naming the key otherwise.
bool take_whole_setting(const Json& section, const char* key, int& into, int low, int high, std::string& error);

struct ChatEndpoint {
    std::string url;  // base URL + "/chat/completions"
    bool loopback = false;
};

// https to any host, plain http only to a loopback address (127.0.0.0/8 or [::1]); no user
// name, query or fragment.
std::optional<ChatEndpoint> chat_endpoint(std::string_view base_url, std::string& problem);

struct ProviderChoice {
    std::unique_ptr<InterpretationProvider> provider;  // none: interpretations are unavailable
    std::string problem;                               // why there is none, for the log
};

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> process_environment(const std::string& name);

ProviderChoice make_provider(const ProviderSettings& settings, const EnvironmentLookup& environment = process_environment);

}  // namespace vaq::server::tarot
