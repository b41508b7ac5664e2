/*
 * Turns the "tarot" section of the settings into checked values and then into the provider that
 * writes interpretations. Parsing starts from the defaults, overwrites a field only when its key
 * is present, and reports the first unreadable key as a sentence in `error`. The base URL goes
 * through one check, chat_endpoint, both while parsing and again when the provider is built. The
 * API key is looked up only in that last step, so a missing key leaves the settings valid and
 * shows up as a ProviderChoice without a provider.
 */
#include "server/tarot/provider_settings.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "server/tarot/chat_completions_provider.h"
#include "server/tarot/local_writer.h"

namespace vaq::server::tarot {
namespace {

// Absent and null both count as success and leave `into` as it was, which is how the caller's
// default survives. False means `error` has been set.
bool take_text(const Json& section, const char* key, std::string& into, std::string& error)
{
    const auto it = section.find(key);
    if (it == section.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("tarot.") + key + " must be text";
        return false;
    }
    into = it->get<std::string>();
    return true;
}

bool take_number(const Json& section, const char* key, double& into, std::string& error)
{
    const auto it = section.find(key);
    if (it == section.end() || it->is_null()) return true;
    if (!it->is_number()) {
        error = std::string("tarot.") + key + " must be a number";
        return false;
    }
    into = it->get<double>();
    return true;
}

// A whole number from `low` to `high`; 7.0 counts as 7.
template <typename T>
bool take_whole(const Json& section, const char* key, T& into, double low, double high, std::string& error)
{
    // Seeded with the current value, so an absent key carries the default through the same range
    // check. The value stays a double until it has passed: 7.5 differs from its floor 7 and is
    // refused, and a number too large for T is stopped by `high` before the cast.
    double value = static_cast<double>(into);
    if (!take_number(section, key, value, error)) return false;
    if (value != std::floor(value) || value < low || value > high) {
        error = "tarot.";
        error.append(key).append(" must be a whole number from ").append(std::to_string(static_cast<long long>(low)));
        error.append(" to ").append(std::to_string(static_cast<long long>(high)));
        return false;
    }
    into = static_cast<T>(value);
    return true;
}

// ASCII-style names only: letters, digits and underscores, not starting with a digit, so "2KEY"
// and "MY-KEY" fail. The casts matter because the cctype functions are undefined for negative char
// values.
bool is_environment_name(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

bool has_control_characters(std::string_view text)
{
    for (char c : text) {
        // Without the cast, a signed char would make the bytes of UTF-8 text negative and count
        // them as control characters. With it, bytes from 0x80 up pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool is_loopback_host(const std::string& host)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return host == "[::1]";
}

// Owns one curl URL handle for the length of a scope. `url` is null if curl could not allocate it,
// which chat_endpoint tests before any use.
struct UrlHandle {
    CURLU* url = curl_url();
    ~UrlHandle() { curl_url_cleanup(url); }
    std::optional<std::string> part(CURLUPart which) const
    {
        char* text = nullptr;
        // A part the URL does not have is reported by curl as an error code and becomes nullopt
        // here. A returned string belongs to the caller and must go back through curl_free, hence
        // the copy.
        if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return std::nullopt;
        std::string out(text);
        curl_free(text);
        return out;
    }
};

// These names must match the ones parse_provider_settings compares against, since it seeds its
// text with this function's result.
const char* provider_name(ProviderKind kind)
{
    switch (kind) {
    case ProviderKind::none: return "none";
    case ProviderKind::local: return "local";
    case ProviderKind::chat: return "chat";
    }
    return "none";
}

}  // namespace

Json ProviderSettings::to_json() const
{
    return Json{{"provider", provider_name(provider)},
                {"base_url", base_url},
                {"model", model},
                {"api_key_env", api_key_env},
                {"timeout_ms", timeout_ms},
                {"connect_timeout_ms", connect_timeout_ms},
                {"max_reply_bytes", max_reply_bytes},
                {"max_tokens", max_tokens},
                {"temperature", temperature}};
}

// Gives other files access to the range check for int settings, as the template itself is local to
// this file.
bool take_whole_setting(const Json& section, const char* key, int& into, int low, int high, std::string& error)
{
    return take_whole(section, key, into, low, high, error);
}

ProviderSettingsLoad parse_provider_settings(const Json& section)
{
    ProviderSettingsLoad load;
    if (section.is_null()) return load;
    if (!section.is_object()) {
        load.error = "tarot is not a JSON object";
        return load;
    }
    ProviderSettings& s = load.settings;
    // Starting from the default's name lets an absent "provider" key pass through the comparison
    // below like a written one.
    std::string provider = provider_name(s.provider);
    std::string& error = load.error;
    // The chain stops at the first bad key, so `error` names that key and the fields after it keep
    // their defaults. Callers must look at `error` before using the settings.
    if (!take_text(section, "provider", provider, error) || !take_text(section, "base_url", s.base_url, error) ||
        !take_text(section, "model", s.model, error) || !take_text(section, "api_key_env", s.api_key_env, error) ||
        !take_whole(section, "timeout_ms", s.timeout_ms, 1, 600000, error) ||
        !take_whole(section, "connect_timeout_ms", s.connect_timeout_ms, 1, 600000, error) ||
        !take_whole(section, "max_reply_bytes", s.max_reply_bytes, 1024, 16 * 1024 * 1024, error) ||
        !take_whole(section, "max_tokens", s.max_tokens, 1, 1000000, error) ||
        !take_number(section, "temperature", s.temperature, error))
        return load;

    if (provider == "none") s.provider = ProviderKind::none;
    else if (provider == "local") s.provider = ProviderKind::local;
    else if (provider == "chat") s.provider = ProviderKind::chat;
    else error = "tarot.provider must be \"none\", \"local\" or \"chat\"";

    // Checked once every field is read, because either time-out may be a default: a section that
    // sets only timeout_ms to 5000 is refused, as connect_timeout_ms is still 10000. The
    // temperature test is negated so that a value that compares false with everything would fail
    // as well.
    if (s.connect_timeout_ms > s.timeout_ms) error = "tarot.connect_timeout_ms must not exceed tarot.timeout_ms";
    else if (!(s.temperature >= 0 && s.temperature <= 2)) error = "tarot.temperature must be 0 to 2";
    else if (s.model.empty() || has_control_characters(s.model)) error = "tarot.model must be a name";
    else if (!is_environment_name(s.api_key_env)) error = "tarot.api_key_env must be an environment variable name";
    // Only the chat provider uses base_url, so a bad one does not stop the server from running
    // with "local" or "none".
    if (load.error.empty() && s.provider == ProviderKind::chat) {
        std::string problem;
        if (!chat_endpoint(s.base_url, problem)) load.error = "tarot.base_url " + problem;
    }
    return load;
}

std::optional<ChatEndpoint> chat_endpoint(std::string_view base_url, std::string& problem)
{
    UrlHandle handle;
    const std::string text(base_url);
    // The control character test also catches an embedded zero byte, at which c_str() would
    // otherwise cut the text short. With no flags curl demands a scheme, so "example.com/v1" is
    // not accepted as a URL.
    if (!handle.url || has_control_characters(text) || curl_url_set(handle.url, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        problem = "is not a URL";
        return std::nullopt;
    }
    const auto scheme = handle.part(CURLUPART_SCHEME);
    const auto host = handle.part(CURLUPART_HOST);
    if (!host || host->empty()) {
        problem = "has no host";
        return std::nullopt;
    }
    if (handle.part(CURLUPART_USER) || handle.part(CURLUPART_PASSWORD)) {
        problem = "must not carry a user name or password";
        return std::nullopt;
    }
    // The path is appended to the text as it stands; after a query or fragment it would become
    // part of that instead of the path.
    if (handle.part(CURLUPART_QUERY) || handle.part(CURLUPART_FRAGMENT)) {
        problem = "must not carry a query or fragment";
        return std::nullopt;
    }
    const bool loopback = is_loopback_host(*host);
    // The key travels with the requests, so plain http is limited to connections that stay on this
    // machine. A missing scheme compares unequal to both names and is refused.
    if (scheme != "https" && !(scheme == "http" && loopback)) {
        problem = "must be https (plain http only to a loopback address)";
        return std::nullopt;
    }
    std::string url = text;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return ChatEndpoint{url + "/chat/completions", loopback};
}

// A variable that is set but empty gives an empty string, not nullopt; make_provider treats both
// as no key.
std::optional<std::string> process_environment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// Returns either a provider with an empty problem or no provider with the reason. It does not
// throw for a bad configuration, so the caller can carry on without interpretations.
ProviderChoice make_provider(const ProviderSettings& settings, const EnvironmentLookup& environment)
{
    switch (settings.provider) {
    case ProviderKind::none: return ProviderChoice{nullptr, "tarot.provider is \"none\""};
    case ProviderKind::local: return ProviderChoice{std::make_unique<LocalWriter>(), {}};
    case ProviderKind::chat: break;
    }
    std::string problem;
    // ProviderSettings keeps only the base URL's text, so the endpoint is worked out again here.
    // This also covers settings that did not come through parse_provider_settings.
    auto endpoint = chat_endpoint(settings.base_url, problem);
    if (!endpoint) return ProviderChoice{nullptr, "tarot.base_url " + problem};
    const auto key = environment(settings.api_key_env);
    if (!key || key->empty()) return ProviderChoice{nullptr, settings.api_key_env + " holds no key"};
    // A key that would break its header line is refused rather than sent.
    if (has_control_characters(*key)) return ProviderChoice{nullptr, settings.api_key_env + " holds an unusable key"};
    return ProviderChoice{std::make_unique<ChatCompletionsProvider>(std::move(*endpoint), settings, *key), {}};
}

}  // namespace vaq::server::tarot
