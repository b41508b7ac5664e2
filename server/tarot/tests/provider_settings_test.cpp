#include "server/tarot/provider_settings.h"

#include <gtest/gtest.h>

#include "server/tarot/local_writer.h"

namespace vaq::server::tarot {
namespace {

ProviderSettingsLoad parse(const char* text) { return parse_provider_settings(Json::parse(text)); }

TEST(TarotProviderSettings, AnAbsentSectionChoosesTheLocalWriterAndTheDefaultsRoundTrip)
{
    const ProviderSettingsLoad absent = parse_provider_settings(Json());
    EXPECT_EQ(absent.error, "");
    EXPECT_EQ(absent.settings.provider, ProviderKind::local);
    const ProviderSettingsLoad again = parse_provider_settings(absent.settings.to_json());
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.settings.to_json(), absent.settings.to_json());
    EXPECT_EQ(parse(R"({"timeout_ms": 30000.0, "provider": null})").settings.timeout_ms, 30000);
}

TEST(TarotProviderSettings, SectionsThatCannotWorkAreRefusedWithTheKeyNamed)
{
    const struct {
        const char* section;
        const char* key;
    } cases[] = {
        {R"([])", "tarot"},
        {R"({"provider": "remote"})", "tarot.provider"},
        {R"({"provider": true})", "tarot.provider"},
        {R"({"base_url": 5})", "tarot.base_url"},
        {R"({"timeout_ms": 0})", "tarot.timeout_ms"},
        {R"({"timeout_ms": 2.5})", "tarot.timeout_ms"},
        {R"({"timeout_ms": "100"})", "tarot.timeout_ms"},
        {R"({"timeout_ms": 1000, "connect_timeout_ms": 2000})", "tarot.connect_timeout_ms"},
        {R"({"max_reply_bytes": 10})", "tarot.max_reply_bytes"},
        {R"({"max_reply_bytes": -5})", "tarot.max_reply_bytes"},
        {R"({"max_tokens": 0})", "tarot.max_tokens"},
        {R"({"temperature": 3})", "tarot.temperature"},
        {R"({"model": ""})", "tarot.model"},
        {R"({"api_key_env": "1KEY"})", "tarot.api_key_env"},
        {R"({"api_key_env": "MY-KEY"})", "tarot.api_key_env"},
        {R"({"provider": "chat", "base_url": "http://api.example.com"})", "tarot.base_url"},
        {R"({"provider": "chat", "base_url": "http://localhost:8080/v1"})", "tarot.base_url"},
        {R"({"provider": "chat", "base_url": "http://10.0.0.1/v1"})", "tarot.base_url"},
        {R"({"provider": "chat", "base_url": "ftp://api.example.com"})", "tarot.base_url"},
        {R"({"provider": "chat", "base_url": "https://user:secret@api.example.com"})", "tarot.base_url"},
        {R"({"provider": "chat", "base_url": "https://api.example.com/v1?key=1"})", "tarot.base_url"},
        {R"({"provider": "chat", "base_url": "api.example.com"})", "tarot.base_url"},
    };
    for (const auto& c : cases) {
        const ProviderSettingsLoad load = parse(c.section);
        EXPECT_EQ(load.error.rfind(c.key, 0), 0u) << c.section << " → " << load.error;
    }
}

TEST(TarotProviderSettings, TheChatAddressIsHttpsOrPlainHttpToALoopbackAddress)
{
    const struct {
        const char* base_url;
        const char* endpoint;
        bool loopback;
    } cases[] = {
        {"https://api.example.com", "https://api.example.com/chat/completions", false},
        {"https://api.example.com/v1/", "https://api.example.com/v1/chat/completions", false},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/chat/completions", true},
        {"http://127.5.0.1/v1", "http://127.5.0.1/v1/chat/completions", true},
        {"http://[::1]:9000/v1", "http://[::1]:9000/v1/chat/completions", true},
        {"https://127.0.0.1:8443", "https://127.0.0.1:8443/chat/completions", true},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto endpoint = chat_endpoint(c.base_url, problem);
        ASSERT_TRUE(endpoint) << c.base_url << ": " << problem;
        EXPECT_EQ(endpoint->url, c.endpoint);
        EXPECT_EQ(endpoint->loopback, c.loopback) << c.base_url;
    }
    // An address the chosen provider does not use is no reason to refuse the settings.
    EXPECT_EQ(parse(R"({"provider": "local", "base_url": "http://api.example.com"})").error, "");
}

TEST(TarotProviderSettings, TheProviderIsMadeOnlyWhenItCanWork)
{
    ProviderSettings settings;
    const auto environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "GOOD_KEY") return "sk-good";
        if (name == "EMPTY_KEY") return "";
        if (name == "BROKEN_KEY") return "sk-broken\r\nX-Injected: 1";
        return std::nullopt;
    };

    settings.provider = ProviderKind::none;
    ProviderChoice choice = make_provider(settings, environment);
    EXPECT_FALSE(choice.provider);
    EXPECT_FALSE(choice.problem.empty());

    settings.provider = ProviderKind::local;
    choice = make_provider(settings, environment);
    EXPECT_TRUE(dynamic_cast<LocalWriter*>(choice.provider.get()));

    settings.provider = ProviderKind::chat;
    for (const char* name : {"MISSING_KEY", "EMPTY_KEY", "BROKEN_KEY"}) {
        settings.api_key_env = name;
        choice = make_provider(settings, environment);
        EXPECT_FALSE(choice.provider) << name;
        EXPECT_NE(choice.problem.find(name), std::string::npos) << choice.problem;
        EXPECT_EQ(choice.problem.find("sk-"), std::string::npos) << choice.problem;
    }
    settings.api_key_env = "GOOD_KEY";
    EXPECT_TRUE(make_provider(settings, environment).provider);
    settings.base_url = "http://api.example.com";
    EXPECT_FALSE(make_provider(settings, environment).provider);
}

}  // namespace
}  // namespace vaq::server::tarot
