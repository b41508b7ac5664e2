// vaq_friend_workshop under load against a real vaq-server process on loopback, beside vaq_game on
// the same server in the same run. 64 players (threads, one keep-alive connection each) are made
// friends in pairs and hold cards from trips; then, for VAQ_BENCH_SECONDS each, every client runs
// one kind in a loop:
//   view     vaq_friend_workshop view of its friend's workshop (owner, jobs, borrowings)
//   sync     vaq_game sync, the reference of a read
//   borrow   vaq_friend_workshop borrow of the friend's slot 1 with three cards, then, a second
//            later (not timed), the claim of the finished failure, each a change of its own; its
//            rate is bound by that wait, so only its latencies compare with the trip's
//   trip     vaq_game open_pack 1, the reference of a change
// on SQLite and on a throwaway PostgreSQL cluster. Prints requests/s and p50/p99 per kind, then the
// friend workshop's figures beside vaq_game's. VAQ_BENCH_ENGINES ("sqlite", "postgresql") narrows
// the run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <memory>

#include "bench/support/load_harness.h"
#include "server/core/crypto.h"

using namespace vaq::bench::load;
using vaq::server::crypto::uuid_v4;

namespace {

constexpr int CLIENTS = 64;
const char* const KINDS[] = {"view", "sync", "borrow", "trip"};

// One signed-in player on its own connection, keeping its record's revision.
struct Player {
    Client c;
    std::int64_t revision = 0;
    std::string content, code, friend_code;
    std::string last;  // the last change's reply

    Player(const std::string& base, const std::string& email) : c(base, kDefaultPublishableKey)
    {
        Json cred = {{"email", email}, {"password", "secret12"}}, reply;
        c.post("/auth/v1/signup", cred.dump());
        c.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
        if (reply.is_object() && reply.contains("access_token")) c.set_token(reply["access_token"].get<std::string>());
        c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", &reply);
        revision = reply.is_object() ? reply.value("revision", std::int64_t{0}) : 0;
        content = reply.is_object() ? reply.value("content_version", "") : "";
        c.post("/rest/v1/rpc/vaq_social", R"({"p_action":"overview"})", &reply);
        code = reply.is_object() ? reply.value("my_code", "") : "";
    }
    // A change. vaq_game's revision is read from the reply's text (the clients share the machine
    // with the server); the friend workshop's sits in its `game`, beside the visit.
    long change(const char* routine, const std::string& action, const Json& args)
    {
        Json body = {{"p_action", action}, {"p_args", args}, {"p_request", uuid_v4()},
                     {"p_expected", revision}, {"p_content", content}};
        const bool friend_workshop = std::string(routine) == "vaq_friend_workshop";
        if (friend_workshop) body["p_code"] = friend_code;
        std::string& raw = last;
        long s = c.post(std::string("/rest/v1/rpc/") + routine, body.dump(), nullptr, &raw);
        if (s != 200) return s;
        if (friend_workshop) {
            const Json reply = Json::parse(raw, nullptr, false);
            if (reply.is_object() && reply.contains("game") && reply["game"].is_object())
                revision = reply["game"].value("revision", revision);
        } else if (std::size_t at = raw.rfind("\"revision\":"); at != std::string::npos) {
            revision = std::atoll(raw.c_str() + at + 11);
        }
        return s;
    }
    long social(const char* action, const std::string& other)
    {
        return c.post("/rest/v1/rpc/vaq_social", Json{{"p_action", action}, {"p_code", other}}.dump());
    }
    // The id of this player's borrowed job, from a view of the friend's workshop.
    std::string borrowed_id()
    {
        Json body = {{"p_action", "view"}, {"p_code", friend_code}, {"p_args", Json::object()}}, reply;
        c.post("/rest/v1/rpc/vaq_friend_workshop", body.dump(), &reply);
        if (!reply.is_object() || !reply.contains("game")) return {};
        const Json& outgoing = reply["game"].value("friend_workshop", Json::object()).value("outgoing", Json::array());
        return outgoing.empty() ? std::string() : outgoing[0].value("id", "");
    }
};

Figures figures;

// 64 players in 32 pairs of friends, each with cards for its borrowings.
std::string make_players(const std::string& base, const std::string& engine,
                         std::vector<std::unique_ptr<Player>>& players)
{
    players.resize(CLIENTS);
    std::vector<std::thread> threads;
    for (int i = 0; i < CLIENTS; ++i)
        threads.emplace_back([&, i] {
            players[i] = std::make_unique<Player>(base, engine + "friend" + std::to_string(i) + "@example.com");
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < CLIENTS; i += 2) {
        Player &a = *players[i], &b = *players[i + 1];
        if (a.code.empty() || b.code.empty()) return "no friend code";
        if (a.social("request", b.code) != 200 || b.social("accept", a.code) != 200) return "no friendship";
        a.friend_code = b.code;
        b.friend_code = a.code;
    }
    for (auto& p : players)
        if (p->change("vaq_game", "claim", Json::object()) != 200 || p->change("vaq_game", "open_pack", {{"count", 10}}) != 200)
            return "no cards";
    return {};
}

// One kind of request by every client for the run's seconds.
void run_kind(std::vector<std::unique_ptr<Player>>& players, const std::string& engine, const std::string& kind,
              int seconds)
{
    std::vector<Kind> parts(CLIENTS);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    Clock_::time_point until;
    for (int i = 0; i < CLIENTS; ++i)
        threads.emplace_back([&, i] {
            Player& p = *players[i];
            Kind& k = parts[i];
            while (!go) std::this_thread::yield();
            while (Clock_::now() < until) {
                long s = 0;
                if (kind == "borrow") {
                    k.ms.push_back(timed([&] {
                        s = p.change("vaq_friend_workshop", "borrow", {{"slot", 1}, {"materials", {{"c1", 3}}}});
                    }));
                    ++k.requests;
                    if (s != 200) {
                        if (k.errors++ == 0 && i == 0) std::fprintf(stderr, "borrow refused: %ld %s\n", s, p.last.c_str());
                        continue;
                    }
                    // The failed combination is ready after its one second; the wait is not timed.
                    const std::string id = p.borrowed_id();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
                    for (int tries = 0; tries < 20; ++tries) {
                        k.ms.push_back(timed([&] { s = p.change("vaq_friend_workshop", "claim", {{"id", id}}); }));
                        if (s == 200) break;
                        ++k.requests;
                        ++k.refused;
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                } else {
                    k.ms.push_back(timed([&] {
                        if (kind == "view") {
                            Json body = {{"p_action", "view"}, {"p_code", p.friend_code}, {"p_args", Json::object()}};
                            s = p.c.post("/rest/v1/rpc/vaq_friend_workshop", body.dump());
                        } else if (kind == "sync") {
                            s = p.c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})");
                        } else {
                            s = p.change("vaq_game", "open_pack", {{"count", 1}});
                        }
                    }));
                }
                ++k.requests;
                if (s != 200) ++k.errors;
            }
        });
    until = Clock_::now() + std::chrono::seconds(seconds);
    const auto t0 = Clock_::now();
    go = true;
    for (auto& t : threads) t.join();
    Kind all;
    all.seconds = std::chrono::duration<double>(Clock_::now() - t0).count();
    for (Kind& k : parts) {
        all.ms.insert(all.ms.end(), k.ms.begin(), k.ms.end());
        all.requests += k.requests;
        all.errors += k.errors;
        all.refused += k.refused;
    }
    figures[engine + "/" + kind] = std::move(all);
}

void BM_FriendWorkshop(benchmark::State& state, std::string engine)
{
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    Setup setup(engine, 1, VAQ_SERVER_BINARY, [](Json& body) {
        body["catalog"]["gacha_pool"] = {{"c1", 10}};
        body["economy"]["workshop"]["failed_base_seconds"] = 1;  // a borrowed failure is ready after a second
        body["station_config"]["daily_demo_packs"] = 1000000000;   // tickets never run out
    });
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    std::vector<std::unique_ptr<Player>> players;
    if (auto e = make_players(setup.base, engine, players); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    for (auto _ : state) {
        for (const char* kind : KINDS) run_kind(players, engine, kind, seconds);
        state.SetIterationTime(4.0 * seconds);
    }
    count_kinds(state, figures, engine + "/", {"view", "sync", "borrow", "trip"});
    state.counters["claim_not_ready"] = static_cast<double>(figures[engine + "/borrow"].refused);
}

}  // namespace

int main(int argc, char** argv)
{
    // borrow ÷ trip per s is bound by the wait before each claim; its latencies compare.
    return run_per_engine(argc, argv, "BM_FriendWorkshop", BM_FriendWorkshop,
                          "the friend workshop beside vaq_game (same run, same server, 64 clients)", figures,
                          {{"view", "sync"}, {"borrow", "trip"}});
}
