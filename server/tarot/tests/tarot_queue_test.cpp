// The interpretation queue through the real server: failed attempts and the server's own limits
// (attempts, retry_after), an attempt cut off by a restart or by a process that stopped
// renewing its claim, a bounded queue, and each reading written once by any number of servers
// on one store. The outside text service is a scripted stand-in on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "server/tarot/tarot_queue.h"
#include "server/tarot/tests/spread_fixture.h"
#include "server/tarot/tests/support/tarot_rig.h"
#include "services/tests/support/refused_port.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::server::tarot {
namespace {

using services::testing::scripted_server;
using testing::chat_at;
using testing::TarotRig;

std::string chat_reply(const Json& record)
{
    return Json{{"choices", Json::array({Json{{"index", 0},
                                              {"message", Json{{"role", "assistant"}, {"content", record.dump()}}},
                                              {"finish_reason", "stop"}}})}}
        .dump();
}

// The question a request to the stand-in carried.
std::string question_of(const scripted_server::received& request)
{
    Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body["messages"].is_array() || body["messages"].size() < 2) return {};
    const std::string user = body["messages"][1].value("content", "");
    Json reading = Json::parse(user.substr(user.find('\n') + 1), nullptr, false);
    return reading.is_object() ? reading.value("question", "") : "";
}

// A loopback address that refuses every connection.
std::string closed_address() { return services::testing::refused_address(); }

void expect_code(const testing::HttpResult& r, int status, const char* code)
{
    EXPECT_EQ(r.status, status) << r.body;
    EXPECT_EQ(r.json.value("code", ""), code) << r.body;
}

bool wait_for(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(TarotQueue, AFailedAttemptWaitsItsRetryAfterAndTheServerStopsAtMaxAttempts)
{
    const std::string closed = closed_address();
    TarotRig rig(chat_at(closed));
    const std::string player = rig.new_player();
    const std::string id = rig.draw(player, "网络会断吗？").json["today"]["id"];
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(rig.interpret(player, id).status, 200) << "attempt " << attempt;
        const Json failed = rig.await_status(player, "failed");
        EXPECT_EQ(failed["error_code"], "network");
        EXPECT_EQ(failed["attempts"], attempt);
        EXPECT_EQ(failed["retry_after"], rig.clock().unix_seconds() + 20);
        // Before retry_after the server refuses the attempt itself.
        expect_code(rig.interpret(player, id), 409, "tarot_sync_required");
        rig.clock().advance(20);
    }
    // Attempts used up: refused whatever the time.
    rig.clock().advance(600);
    expect_code(rig.interpret(player, id), 409, "tarot_sync_required");
    auto last = rig.overview(player);
    EXPECT_EQ(last.json["today"]["attempts"], 3) << last.body;
}

TEST(TarotQueue, EachRefusalOfTheTextServiceBecomesTheReadingsErrorCode)
{
    scripted_server stand_in;
    TarotRig rig(chat_at(stand_in.url()));
    const struct {
        int status;
        std::string body;
        const char* code;
    } cases[] = {
        {401, R"({"error":{"message":"bad key"}})", "provider_auth"},
        {402, R"({"error":{"message":"pay"}})", "provider_balance"},
        {429, R"({"error":{"message":"slow down"}})", "provider_rate"},
        {503, R"({"error":{"message":"down"}})", "provider_error"},
        {200, R"({"choices": []})", "invalid_response"},
        {200, chat_reply(tarot::testing::good_record()), ""},
    };
    for (const auto& c : cases) {
        stand_in.always(scripted_server::reply(c.status, c.body));
        const std::string player = rig.new_player();
        const std::string id = rig.draw(player, "问题").json["today"]["id"];
        ASSERT_EQ(rig.interpret(player, id).status, 200);
        const Json today = rig.await_status(player, *c.code ? "failed" : "ready");
        EXPECT_EQ(today["error_code"], c.code) << c.status;
    }
    // The key went to the service as a bearer token; the question too.
    const auto requests = stand_in.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().header("authorization"), std::string("Bearer ") + testing::TEST_KEY);
    EXPECT_NE(requests.back().body.find("问题"), std::string::npos);
}

TEST(TarotQueue, AnAttemptCutOffByARestartIsInterruptedAndRetryable)
{
    scripted_server stand_in;
    stand_in.always(scripted_server::reply::stalled());
    TarotRig rig(chat_at(stand_in.url()));
    const std::string player = rig.new_player();
    const std::string id = rig.draw(player, "会被打断吗？").json["today"]["id"];
    ASSERT_EQ(rig.interpret(player, id).status, 200);
    ASSERT_TRUE(wait_for([&] { return !stand_in.requests().empty(); }));
    EXPECT_EQ(rig.overview(player).json["today"]["status"], "reading");

    // The same settings again (with a shared store they are the store's anyway); the stand-in
    // answers this time.
    stand_in.always(scripted_server::reply(200, chat_reply(tarot::testing::good_record())));
    rig.start(chat_at(stand_in.url()));
    const Json interrupted = rig.overview(player).json["today"];
    EXPECT_EQ(interrupted["status"], "failed");
    EXPECT_EQ(interrupted["error_code"], "interrupted");
    EXPECT_EQ(interrupted["attempts"], 0) << "an attempt that could not finish is given back";
    EXPECT_LE(interrupted["retry_after"].get<std::int64_t>(), rig.clock().unix_seconds());
    ASSERT_EQ(rig.interpret(player, id).status, 200);
    EXPECT_EQ(rig.await_status(player, "ready")["attempts"], 1);
}

TEST(TarotQueue, AClaimWhoseProcessStoppedRenewingIsInterruptedAndItsLateOutcomeDropped)
{
    auto stand_in = std::make_unique<scripted_server>();
    stand_in->always(scripted_server::reply::stalled());
    TarotRig rig(chat_at(stand_in->url()));
    const std::string player = rig.new_player();
    const std::string id = rig.draw(player, "谁在解读？").json["today"]["id"];
    ASSERT_EQ(rig.interpret(player, id).status, 200);
    ASSERT_TRUE(wait_for([&] { return !stand_in->requests().empty(); }));

    // A second process whose clock is past the first one's lease takes the first for stopped.
    auto other = rig.second([](Settings& s) { s.tarot.provider.provider = ProviderKind::none; });
    other->clock().advance(LEASE_SECONDS + 5);
    const auto today = [&] { return other->client(player).rpc("vaq_tarot", {{"p_action", "overview"}}).json["today"]; };
    ASSERT_TRUE(wait_for([&] { return today()["status"] == "failed"; }));
    EXPECT_EQ(today()["error_code"], "interrupted");

    // The stand-in hangs up: the first process's worker ends with "network", too late to count.
    stand_in.reset();
    rig.stop();
    EXPECT_EQ(today()["error_code"], "interrupted");
    EXPECT_EQ(today()["attempts"], 0);
}

TEST(TarotQueue, TwoServersOnOneStoreWriteEachReadingExactlyOnce)
{
    scripted_server stand_in;
    stand_in.always(scripted_server::reply::after(std::chrono::milliseconds(20), 200,
                                                   chat_reply(tarot::testing::good_record())));
    TarotRig rig(chat_at(stand_in.url()));
    auto other = rig.second(chat_at(stand_in.url()));
    constexpr int READINGS = 12;
    std::vector<std::string> players;
    for (int i = 0; i < READINGS; ++i) {
        players.push_back(rig.new_player());
        const std::string id = rig.draw(players.back(), "问题 " + std::to_string(i)).json["today"]["id"];
        // Half the requests reach each server.
        auto& server = i % 2 ? *other : rig.server();
        ASSERT_EQ(server.client(players.back()).post("/functions/v1/vaq-tarot", {{"reading_id", id}}).status, 200);
    }
    for (const std::string& player : players) rig.await_status(player, "ready");
    std::map<std::string, int> asked;
    for (const auto& request : stand_in.requests()) ++asked[question_of(request)];
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(READINGS));
    for (const auto& [question, times] : asked) EXPECT_EQ(times, 1) << question;
}

TEST(TarotQueue, ConcurrentRequestsForOneReadingTakeOneAttempt)
{
    TarotRig rig;
    const std::string player = rig.new_player();
    const std::string id = rig.draw(player, "只解一次").json["today"]["id"];
    std::atomic<int> taken{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&] {
            auto r = rig.interpret(player, id);
            if (r.status == 200) ++taken;
            else if (r.json.value("code", "") == "tarot_sync_required") ++refused;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(taken.load(), 1);
    EXPECT_EQ(refused.load(), 15);
    EXPECT_EQ(rig.await_status(player, "ready")["attempts"], 1);
}

TEST(TarotQueue, AFullQueueRefusesNewAttemptsUntilItDrains)
{
    auto stand_in = std::make_unique<scripted_server>();
    stand_in->always(scripted_server::reply::stalled());
    TarotRig rig([&](Settings& s) {
        chat_at(stand_in->url())(s);
        s.tarot.workers = 1;
        s.tarot.queue_limit = 2;
    });
    std::vector<std::pair<std::string, std::string>> readings;
    for (int i = 0; i < 3; ++i) {
        const std::string player = rig.new_player();
        readings.emplace_back(player, rig.draw(player, "排队").json["today"]["id"]);
    }
    ASSERT_EQ(rig.interpret(readings[0].first, readings[0].second).status, 200);
    ASSERT_EQ(rig.interpret(readings[1].first, readings[1].second).status, 200);
    expect_code(rig.interpret(readings[2].first, readings[2].second), 503, "tarot_unavailable");
    EXPECT_EQ(rig.overview(readings[2].first).json["today"]["status"], "pending");
    // One worker: the second reading waits behind the first, unclaimed, until the first ends.
    ASSERT_TRUE(wait_for([&] { return !stand_in->requests().empty(); }));
    EXPECT_EQ(stand_in->requests().size(), 1u);
    stand_in.reset();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(rig.await_status(readings[i].first, "failed")["error_code"], "network");
    EXPECT_EQ(rig.interpret(readings[2].first, readings[2].second).status, 200);
}

}  // namespace
}  // namespace vaq::server::tarot
