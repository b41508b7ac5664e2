// The chat under load against a real vaq-server process on loopback (SQLite, its data folder),
// in one run:
//   game/64    64 clients (threads, one keep-alive connection and one player each) run vaq_game
//              "sync" in turn: the reference of the same run
//   chat/64    the same 64 players, in pairs of friends, run vaq_chat "send" (a new request id)
//              and "view" in turn
//   fanout/1   one realtime socket joined on its player's chat events; one message at a time from
//              the friend, timed from the send's start to the change notice on the socket: the
//              reference of the fan-out
//   fanout/200 200 players (100 pairs of friends), each with its socket; one message at a time to
//              each in turn, timed the same way
// for VAQ_BENCH_SECONDS each (10 unless set). Every player connects from an address of its own
// on 127/8. Prints actions/s and p50/p99, then chat ÷ game and fan-out 200 ÷ 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/load_harness.h"
#include "server/core/crypto.h"
#include "server/core/json.h"
#include "server/tests/support/ws_client.h"

using namespace vaq::server;
using namespace vaq::bench::load;

namespace {

// One player: a harness client from an address of its own, so that 264 players and their 200
// sockets meet the service's per-address cap as players on their own machines would, and the
// realtime socket from that address too.
struct Player {
    Player(const std::string& base, std::string address) : from(std::move(address)), http(base, kDefaultPublishableKey, from) {}
    long rpc(const std::string& routine, const Json& body, Json* out = nullptr) { return http.rpc(routine, body, out); }

    // Signs up and in; the player's friend code from the social overview.
    bool sign_up(const std::string& email)
    {
        Json cred = {{"email", email}, {"password", "secret12"}}, reply;
        http.post("/auth/v1/signup", cred.dump());
        http.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
        if (!reply.is_object() || !reply.contains("access_token")) return false;
        token = reply["access_token"].get<std::string>();
        user_id = reply.value("user", Json::object()).value("id", "");
        http.set_token(token);
        if (rpc("vaq_social", {{"p_action", "overview"}}, &reply) != 200) return false;
        code = reply.value("my_code", "");
        return !code.empty();
    }
    long send(const std::string& peer, const std::string& body)
    {
        return rpc("vaq_chat", {{"p_action", "send"}, {"p_code", peer}, {"p_before", 0}, {"p_body", body},
                                {"p_request", crypto::uuid_v4()}});
    }

    std::string from, token, user_id, code;
    Client http;
};

// The k-th player's address on 127/8, never 127.0.0.1 (the bench's own probes).
std::string player_address(std::size_t k) { return "127.0." + std::to_string(1 + k / 250) + "." + std::to_string(1 + k % 250); }

// a asks b by code, b accepts.
bool befriend(Player& a, Player& b)
{
    Json look;
    if (a.rpc("vaq_social", {{"p_action", "lookup"}, {"p_code", b.code}}, &look) != 200) return false;
    if (a.rpc("vaq_social", {{"p_action", "request"}, {"p_code", b.code}, {"p_expected", look["lookup"]["revision"]}}) != 200)
        return false;
    if (b.rpc("vaq_social", {{"p_action", "lookup"}, {"p_code", a.code}}, &look) != 200) return false;
    return b.rpc("vaq_social", {{"p_action", "accept"}, {"p_code", a.code}, {"p_expected", look["lookup"]["revision"]}}) ==
           200;
}

// One vaq-server process on its own data folder's SQLite file, stopped with the run.
Setup& server()
{
    static Setup s("sqlite", 1, VAQ_SERVER_BINARY, {});
    return s;
}

unsigned short server_port() { return static_cast<unsigned short>(std::stoi(server().base.substr(server().base.rfind(':') + 1))); }

// Players in pairs of friends, made once per count and kept for the run; empty when one could not
// sign up or befriend its pair.
std::vector<std::unique_ptr<Player>>& players(std::size_t count)
{
    static std::map<std::size_t, std::vector<std::unique_ptr<Player>>> made;
    static std::size_t addresses = 0;
    auto& list = made[count];
    if (!list.empty()) return list;
    const std::size_t first = addresses;
    addresses += count;
    std::vector<std::thread> threads;
    std::vector<char> ready(count / 2, 0);
    list.resize(count);
    for (std::size_t pair = 0; pair < count / 2; ++pair)
        threads.emplace_back([pair, count, first, &list, &ready] {
            bool ok = true;
            for (std::size_t k = 0; k < 2; ++k) {
                const std::size_t i = pair * 2 + k;
                auto p = std::make_unique<Player>(server().base, player_address(first + i));
                ok = p->sign_up("social" + std::to_string(count) + "-" + std::to_string(i) + "@example.com") && ok;
                list[i] = std::move(p);
            }
            ready[pair] = ok && befriend(*list[pair * 2], *list[pair * 2 + 1]);
        });
    for (auto& t : threads) t.join();
    if (std::find(ready.begin(), ready.end(), 0) != ready.end()) list.clear();
    return list;
}

struct Result {
    double per_s = 0, p50 = 0, p99 = 0;
};
std::map<std::string, Result> results;

void report(benchmark::State& state, const std::string& name, std::vector<double>& samples, double elapsed, long errors)
{
    Result f{static_cast<double>(samples.size()) / elapsed, percentile(samples, 0.50), percentile(samples, 0.99)};
    results[name] = f;
    state.SetIterationTime(elapsed);
    state.counters["actions_per_s"] = f.per_s;
    state.counters["p50_ms"] = f.p50;
    state.counters["p99_ms"] = f.p99;
    state.counters["errors"] = static_cast<double>(errors);
}

// 64 clients in turn: "game" runs vaq_game sync, "chat" runs vaq_chat send then view.
void BM_Routine(benchmark::State& state, std::string routine)
{
    if (!server().error.empty()) {
        state.SkipWithError(server().error.c_str());
        return;
    }
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    auto& list = players(64);
    if (list.empty()) {
        state.SkipWithError("a player could not sign up or befriend its pair");
        return;
    }
    for (auto _ : state) {
        std::vector<std::vector<double>> samples(list.size());
        std::vector<long> errors(list.size(), 0);
        std::vector<std::thread> threads;
        const auto until = Clock_::now() + std::chrono::seconds(seconds);
        const auto t0 = Clock_::now();
        for (std::size_t i = 0; i < list.size(); ++i)
            threads.emplace_back([&, i] {
                Player& c = *list[i];
                const std::string& peer = list[i ^ 1]->code;
                long n = 0;
                while (Clock_::now() < until) {
                    long status = 0;
                    if (routine == "game") {
                        samples[i].push_back(timed([&] { status = c.rpc("vaq_game", {{"p_action", "sync"}}); }));
                    } else if (n++ % 2 == 0) {
                        samples[i].push_back(timed([&] { status = c.send(peer, "你好，第 " + std::to_string(n) + " 句"); }));
                    } else {
                        samples[i].push_back(timed([&] {
                            status = c.rpc("vaq_chat", {{"p_action", "view"}, {"p_code", peer}, {"p_before", 0}});
                        }));
                    }
                    errors[i] += status != 200;
                }
            });
        for (auto& t : threads) t.join();
        const double elapsed = std::chrono::duration<double>(Clock_::now() - t0).count();
        std::vector<double> all;
        long failed = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            all.insert(all.end(), samples[i].begin(), samples[i].end());
            failed += errors[i];
        }
        report(state, routine + "/64", all, elapsed, failed);
    }
}

// `open` sockets (each player's own, joined on its chat events); one message at a time to one of
// them, from the send's start to the recipient's notice. One socket is the reference of the run.
void BM_Fanout(benchmark::State& state, std::size_t open)
{
    using vaq::server::testing::WsClient;
    if (!server().error.empty()) {
        state.SkipWithError(server().error.c_str());
        return;
    }
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    auto& list = players(std::max<std::size_t>(2, open + open % 2));
    if (list.empty()) {
        state.SkipWithError("a player could not sign up or befriend its pair");
        return;
    }
    const std::string target = std::string("/realtime/v1/websocket?apikey=") + kDefaultPublishableKey + "&vsn=1.0.0";
    std::vector<std::unique_ptr<WsClient>> sockets;
    for (std::size_t i = 0; i < open; ++i) {
        const Player& c = *list[i];
        auto ws = std::make_unique<WsClient>();
        if (!ws->connect(server_port(), target, c.from)) {
            state.SkipWithError("a socket did not connect");
            return;
        }
        ws->send(vaq::server::testing::phoenix_join("realtime:dream:" + c.user_id, "vaq_chat_events",
                                                    "user_id=eq." + c.user_id, c.token));
        auto joined = ws->read_event("phx_reply", 10000);
        if (!joined || (*joined)["payload"].value("status", "") != "ok") {
            state.SkipWithError("a join was refused");
            return;
        }
        sockets.push_back(std::move(ws));
    }
    const std::string name = "fanout/" + std::to_string(open);
    for (auto _ : state) {
        std::vector<double> samples;
        long errors = 0;
        const auto until = Clock_::now() + std::chrono::seconds(seconds);
        const auto t0 = Clock_::now();
        for (std::size_t n = 0; Clock_::now() < until; ++n) {
            const std::size_t to = n % open;
            Player& from = *list[to ^ 1];
            const auto start = Clock_::now();
            if (from.send(list[to]->code, "消息 " + std::to_string(n)) != 200) {
                ++errors;
                continue;
            }
            if (!sockets[to]->read_event("postgres_changes", 5000)) {
                ++errors;
                continue;
            }
            samples.push_back(std::chrono::duration<double, std::milli>(Clock_::now() - start).count());
        }
        const double elapsed = std::chrono::duration<double>(Clock_::now() - t0).count();
        report(state, name, samples, elapsed, errors);
        state.counters["sockets"] = static_cast<double>(sockets.size());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::RegisterBenchmark("BM_Routine/game/64", BM_Routine, std::string("game"))
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_Routine/chat/64", BM_Routine, std::string("chat"))
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_Fanout/1", BM_Fanout, std::size_t{1})
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_Fanout/200", BM_Fanout, std::size_t{200})
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (results.count("game/64") && results.count("chat/64")) {
        const Result &chat = results["chat/64"], &game = results["game/64"];
        std::printf("\nchat/64 ÷ game/64 (same run): actions/s %.2f   p50 %.2f   p99 %.2f\n", chat.per_s / game.per_s,
                    chat.p50 / game.p50, chat.p99 / game.p99);
    }
    if (results.count("fanout/1") && results.count("fanout/200")) {
        const Result &many = results["fanout/200"], &one = results["fanout/1"];
        std::printf("fan-out, send → recipient's socket: 200 sockets p50 %.2f ms, p99 %.2f ms; 1 socket p50 %.2f ms, "
                    "p99 %.2f ms; 200 ÷ 1: p50 %.2f   p99 %.2f\n",
                    many.p50, many.p99, one.p50, one.p99, many.p50 / one.p50, many.p99 / one.p99);
    }
    benchmark::Shutdown();
    return 0;
}
