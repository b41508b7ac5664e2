/*
 * Runs the chat provider against a scripted local HTTP server and checks both directions: the
 * request it sends and the outcome it makes of a reply. The fixture builds a provider aimed at
 * that server; a test scripts the reply, interprets the sample reading and compares the outcome
 * with the sample record or an expected error. Failures go through one helper, which also checks
 * the detail text. The server's list of requests grows over a test, so some tests count it.
 */
#include "server/tarot/chat_completions_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "server/tarot/tests/spread_fixture.h"
#include "services/tests/support/refused_port.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::server::tarot {
namespace {

using services::testing::scripted_server;
using testing::good_record;
using testing::reading;

// The tests look for this text in the Authorization header and for its absence from failure
// details.
constexpr const char* KEY = "sk-stand-in-0123456789";

// Wraps `content` in the envelope of a chat completion. A record is passed as its dumped text, so
// it is JSON inside a JSON string, as a model would send it; taking `Json` instead of a string
// also lets a case send null.
std::string chat_reply(const Json& content, const char* finish_reason = "stop")
{
    return Json{{"id", "chatcmpl-1"},
                {"object", "chat.completion"},
                {"choices", Json::array({Json{{"index", 0},
                                              {"message", Json{{"role", "assistant"}, {"content", content}}},
                                              {"finish_reason", finish_reason}}})}}
        .dump();
}

// Changes a copy, so one base record can serve many table rows without their changes adding up.
Json with(Json record, const std::function<void(Json&)>& change)
{
    change(record);
    return record;
}

// Googletest makes a new fixture for each test, so each starts with its own server and an empty
// request list.
class ChatCompletionsProviderTest : public ::testing::Test {
protected:
    // Builds the provider through `make_provider`, so the choice by settings and the key lookup
    // are exercised too. `tweak` runs after the values below are set and can therefore override
    // them.
    std::unique_ptr<InterpretationProvider> provider(const std::string& base_url,
                                                     const std::function<void(ProviderSettings&)>& tweak = {})
    {
        ProviderSettings settings;
        settings.provider = ProviderKind::chat;
        settings.base_url = base_url;
        settings.model = "stand-in-model";
        settings.api_key_env = "TAROT_STAND_IN_KEY";
        settings.timeout_ms = 10000;
        // Small enough for a test to exceed with a short string, yet large enough for the sample
        // record.
        settings.max_reply_bytes = 4096;
        if (tweak) tweak(settings);
        // Stands in for the environment: only the configured name yields a key, so the tests do
        // not depend on the machine's variables.
        ProviderChoice choice = make_provider(settings, [](const std::string& name) -> std::optional<std::string> {
            if (name == "TAROT_STAND_IN_KEY") return KEY;
            return std::nullopt;
        });
        EXPECT_TRUE(choice.provider) << choice.problem;
        return std::move(choice.provider);
    }

    // The base address ends in a slash here; the request target is still expected to be
    // /v1/chat/completions, without a doubled slash.
    std::unique_ptr<InterpretationProvider> provider(const std::function<void(ProviderSettings&)>& tweak = {})
    {
        return provider(stand_in.url() + "/v1/", tweak);
    }

    // Every failure names its cause for the log, and never the key.
    static void expect_failure(const InterpretOutcome& outcome, InterpretError error, const std::string& label)
    {
        // The codes are compared, not the enum values, since the code is what a reading stores.
        EXPECT_EQ(error_code(outcome.error), error_code(error)) << label << ": " << outcome.detail;
        EXPECT_FALSE(outcome.detail.empty()) << label;
        EXPECT_EQ(outcome.detail.find(KEY), std::string::npos) << label;
    }

    scripted_server stand_in;
};

// Covers the whole exchange once: the reply's inner JSON must come back as the record, and the one
// request must carry the key, the model and the full reading.
TEST_F(ChatCompletionsProviderTest, AGoodAnswerBecomesTheRecordAndTheRequestAsksForIt)
{
    stand_in.always(scripted_server::reply(200, chat_reply(good_record().dump())));
    const InterpretOutcome outcome = provider()->interpret(reading());
    ASSERT_TRUE(outcome.ok()) << outcome.detail;
    EXPECT_EQ(outcome.interpretation, good_record());

    const auto requests = stand_in.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/v1/chat/completions");
    EXPECT_EQ(sent.header("Authorization"), std::string("Bearer ") + KEY);
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    const Json body = Json::parse(sent.body);
    EXPECT_EQ(body["model"], "stand-in-model");
    EXPECT_EQ(body["response_format"]["type"], "json_object");
    EXPECT_EQ(body["stream"], false);
    // Must stop the test on failure, because the lines below index both messages.
    ASSERT_EQ(body["messages"].size(), 2u);
    EXPECT_EQ(body["messages"][0]["role"], "system");
    const std::string user = body["messages"][1]["content"];
    EXPECT_NE(user.find("最近要不要换一份工作？"), std::string::npos);
    // The question, both names of every card and the word for a reversed card must all be in the
    // user message, since the provider has no other source for them.
    for (const SpreadCard& card : reading().spread) {
        EXPECT_NE(user.find(card.tarot_name), std::string::npos) << card.tarot_name;
        EXPECT_NE(user.find(card.card_name), std::string::npos) << card.card_name;
    }
    EXPECT_NE(user.find("逆位"), std::string::npos);
}

// Both answers differ from the sample record in form only and must be normalised to exactly that
// record: fences removed, positions made whole numbers, cards put back in order, texts trimmed and
// the unknown key dropped.
TEST_F(ChatCompletionsProviderTest, AnswersOfAcceptableShapeAreTakenAsTheirRecord)
{
    const struct {
        const char* label;
        std::string content;
    } cases[] = {
        {"fenced", "```json\n" + good_record().dump(2) + "\n```"},
        {"positions as reals, out of order, padded texts, extra keys",
         with(good_record(),
              [](Json& r) {
                  std::reverse(r["cards"].begin(), r["cards"].end());
                  // A position 1 becomes 1.0 and is dumped with its decimal point, so the reply
                  // really holds a real number.
                  for (Json& card : r["cards"]) card["position"] = card["position"].get<double>();
                  r["title"] = "  换个方向\n";
                  r["mood"] = "calm";
              })
             .dump()},
    };
    for (const auto& c : cases) {
        stand_in.always(scripted_server::reply(200, chat_reply(c.content)));
        const InterpretOutcome outcome = provider()->interpret(reading());
        ASSERT_TRUE(outcome.ok()) << c.label << ": " << outcome.detail;
        EXPECT_EQ(outcome.interpretation, good_record()) << c.label;
    }
}

TEST_F(ChatCompletionsProviderTest, StatusCodesMapToTheReadingsErrorCodes)
{
    // All rows send the same body, so only the status can lead to the different errors.
    const struct {
        int status;
        InterpretError error;
    } cases[] = {
        {401, InterpretError::provider_auth},  {402, InterpretError::provider_balance},
        {429, InterpretError::provider_rate},  {500, InterpretError::provider_error},
        {502, InterpretError::provider_error}, {503, InterpretError::provider_error},
        {400, InterpretError::provider_error}, {404, InterpretError::provider_error},
    };
    for (const auto& c : cases) {
        stand_in.always(scripted_server::reply(c.status, R"({"error":{"message":"no"}})"));
        expect_failure(provider()->interpret(reading()), c.error, std::to_string(c.status));
    }
    // A redirect is not followed: the key goes to the configured address only.
    stand_in.always(scripted_server::reply(302, "{}", {"Location: http://127.0.0.1:1/elsewhere"}));
    expect_failure(provider()->interpret(reading()), InterpretError::provider_error, "302");
    // Eight cases and the redirect make nine requests: one per call, so `interpret` does not retry
    // by itself.
    EXPECT_EQ(stand_in.requests().size(), std::size(cases) + 1);
    // The status decides even when the refusal is larger than any answer may be.
    stand_in.always(scripted_server::reply(500, std::string(20000, 'x')));
    // The 20000 bytes exceed the fixture's limit of 4096. Were the size judged first, this would
    // end as `invalid_response`, as an oversized 200 does in the next test.
    expect_failure(provider()->interpret(reading()), InterpretError::provider_error, "large 500");
}

// The rows go from the outside in: a body that is not JSON, a broken envelope, content that is not
// a record, then a record with one thing wrong. The answer cut off at the length limit holds a
// complete record and is refused for its finish reason alone.
TEST_F(ChatCompletionsProviderTest, MalformedOrPartialAnswersAreInvalidResponses)
{
    // Each changed row breaks one rule of a record that is otherwise accepted. Setting the sixth
    // card's position to 1, for instance, keeps six cards but leaves position 6 without one.
    // Position 1.5 is refused although 1.0 is accepted in the test above.
    const auto record = good_record();
    const struct {
        const char* label;
        std::string body;
    } cases[] = {
        {"not JSON", "<html>busy</html>"},
        {"no choices", "{}"},
        {"empty choices", R"({"choices": []})"},
        {"no message", R"({"choices": [{"finish_reason": "stop"}]})"},
        {"null content", chat_reply(nullptr)},
        {"prose", chat_reply("今天的牌很好，祝你顺利。")},
        {"cut off at the length limit", chat_reply(record.dump(), "length")},
        {"a list", chat_reply("[1, 2]")},
        {"no small step", chat_reply(with(record, [](Json& r) { r.erase("small_step"); }).dump())},
        {"blank title", chat_reply(with(record, [](Json& r) { r["title"] = " \n "; }).dump())},
        {"opening a number", chat_reply(with(record, [](Json& r) { r["opening"] = 3; }).dump())},
        {"cards not a list", chat_reply(with(record, [](Json& r) { r["cards"] = Json::object(); }).dump())},
        {"five cards", chat_reply(with(record, [](Json& r) { r["cards"].erase(5); }).dump())},
        {"a position twice", chat_reply(with(record, [](Json& r) { r["cards"][5]["position"] = 1; }).dump())},
        {"position seven", chat_reply(with(record, [](Json& r) { r["cards"][5]["position"] = 7; }).dump())},
        {"position as text", chat_reply(with(record, [](Json& r) { r["cards"][0]["position"] = "1"; }).dump())},
        {"position 1.5", chat_reply(with(record, [](Json& r) { r["cards"][0]["position"] = 1.5; }).dump())},
        {"card without text", chat_reply(with(record, [](Json& r) { r["cards"][2].erase("text"); }).dump())},
        {"title past its bound", chat_reply(with(record, [](Json& r) { r["title"] = std::string(101 * 3, 'a'); }).dump())},
    };
    for (const auto& c : cases) {
        stand_in.always(scripted_server::reply(200, c.body));
        expect_failure(provider()->interpret(reading()), InterpretError::invalid_response, c.label);
    }
    // A reply past the size bound is refused without being read whole.
    const std::string large = chat_reply(with(record, [](Json& r) { r["closing"] = std::string(5000, 'a'); }).dump());
    // The 5000 letters of `closing` alone are more than the 4096 bytes allowed.
    stand_in.always(scripted_server::reply(200, large));
    expect_failure(provider()->interpret(reading()), InterpretError::invalid_response, "over the reply bound");
}

// The two cases fail differently, one by waiting in vain and one at once, but both must end as
// `network`. The 300 ms limits keep the stalled case short.
TEST_F(ChatCompletionsProviderTest, ATimeOutOrARefusedConnectionIsANetworkFailure)
{
    stand_in.always(scripted_server::reply::stalled());
    expect_failure(provider([](ProviderSettings& s) {
                       s.timeout_ms = 300;
                       s.connect_timeout_ms = 300;
                   })->interpret(reading()),
                   InterpretError::network, "stalled");

    const std::string nowhere = "http://127.0.0.1:" + std::to_string(services::testing::refused_port());
    expect_failure(provider(nowhere)->interpret(reading()), InterpretError::network, "refused");
}

TEST_F(ChatCompletionsProviderTest, AStopRequestEndsTheWaitAsInterrupted)
{
    stand_in.always(scripted_server::reply::stalled());
    // Ten minutes, so that within the test only the stop request can end the wait and not the
    // timeout.
    const auto chat = provider([](ProviderSettings& s) { s.timeout_ms = 600000; });

    std::stop_source before;
    // The stop comes before the call, which must then return without sending anything; the empty
    // request list proves it.
    before.request_stop();
    expect_failure(chat->interpret(reading(), before.get_token()), InterpretError::interrupted, "stopped before");
    EXPECT_TRUE(stand_in.requests().empty());

    // Uses the same provider again, so an interrupted call must leave it usable.
    std::stop_source during;
    InterpretOutcome outcome;
    // `interpret` blocks, so it needs a thread of its own while this one requests the stop.
    std::thread worker([&] { outcome = chat->interpret(reading(), during.get_token()); });
    while (stand_in.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The server has the request by now, so the stop falls into the wait for the reply and not
    // before the sending.
    during.request_stop();
    // `outcome` is written by the worker, so it may be read only after the join.
    worker.join();
    expect_failure(outcome, InterpretError::interrupted, "stopped during");
}

}  // namespace
}  // namespace vaq::server::tarot
