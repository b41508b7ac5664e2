// vaq_market_v3 under load against a real vaq-server process on loopback, beside vaq_game on the
// same server in the same run. 34 sellers put 1,020 listings of 99 cards each on sale first; then,
// for VAQ_BENCH_SECONDS each, 64 clients (threads, one keep-alive connection and one player each):
//   browse   a browse of a random batch of the 1,020 listings (every reply the whole market)
//   sync     vaq_game sync, the reference of a read
//   buy      one card of a random listing at its price
//   trip     vaq_game open_pack 1, the reference of a change
// on SQLite and on a throwaway PostgreSQL cluster. Prints requests/s and p50/p99 per kind, then the
// market's figures beside vaq_game's. VAQ_BENCH_ENGINES ("sqlite", "postgresql") narrows the run.
#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <random>

#include "bench/support/load_harness.h"
#include "server/core/crypto.h"

using namespace vaq::bench::load;
using vaq::server::crypto::uuid_v4;

namespace {

constexpr int SELLERS = 34, LISTINGS = 30, CARDS = 99, PRICE = 100, CLIENTS = 64;

// One signed-in player on its own connection, keeping its record's revision.
struct Player {
    Client c;
    std::int64_t revision = 0;
    std::string content;

    Player(const std::string& base, const std::string& email) : c(base, kDefaultPublishableKey)
    {
        Json cred = {{"email", email}, {"password", "secret12"}}, reply;
        c.post("/auth/v1/signup", cred.dump());
        c.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
        if (reply.is_object() && reply.contains("access_token")) c.set_token(reply["access_token"].get<std::string>());
        c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", &reply);
        revision = reply.is_object() ? reply.value("revision", std::int64_t{0}) : 0;
        content = reply.is_object() ? reply.value("content_version", "") : "";
    }
    // A change; only the revision is read back (the record's members after the market's).
    long change(const char* routine, const std::string& action, const Json& args)
    {
        Json body = {{"p_action", action}, {"p_args", args}, {"p_request", uuid_v4()},
                     {"p_expected", revision}, {"p_content", content}, {"p_page", 0}};
        std::string raw;
        long s = c.post(std::string("/rest/v1/rpc/") + routine, body.dump(), nullptr, &raw);
        std::size_t at = raw.rfind("\"revision\":");
        if (s == 200 && at != std::string::npos) revision = std::atoll(raw.c_str() + at + 11);
        return s;
    }
    bool unlock()
    {
        for (int i = 0; i < 6; ++i)
            if (change("vaq_game", "workshop_upgrade", {{"amount", 1}}) != 200) return false;
        return true;
    }
};

Figures figures;
std::vector<std::int64_t> listing_ids;
std::mutex ids_mutex;

// 1,020 listings: each seller takes trips for its cards, then lists 30 × 99.
std::string open_market(const std::string& base)
{
    std::vector<std::thread> sellers;
    std::atomic<int> failed{0};
    for (int s = 0; s < SELLERS; ++s)
        sellers.emplace_back([&, s] {
            Player p(base, "seller" + std::to_string(s) + "@example.com");
            if (!p.unlock() || p.change("vaq_game", "claim", Json::object()) != 200) return void(++failed);
            for (int held = 0; held < LISTINGS * CARDS; held += 50)
                if (p.change("vaq_game", "open_pack", {{"count", 10}}) != 200) return void(++failed);
            for (int i = 0; i < LISTINGS; ++i) {
                Json args = {{"card_id", "c3"}, {"quantity", CARDS}, {"price", PRICE}, {"pricing_mode", "unit"}};
                if (p.change("vaq_market_v3", "list", args) != 200) return void(++failed);
            }
            Json reply;
            p.c.post("/rest/v1/rpc/vaq_market_v3", R"({"p_action":"browse"})", &reply);
            std::lock_guard lock(ids_mutex);
            for (const Json& row : reply["mine"]) listing_ids.push_back(row["id"]);
        });
    for (auto& t : sellers) t.join();
    if (failed) return "a seller could not list";
    if (listing_ids.size() != static_cast<std::size_t>(SELLERS * LISTINGS)) return "listings missing";
    return {};
}

// One kind of request by 64 clients for the run's seconds.
void run_kind(const std::string& base, const std::string& engine, const std::string& kind, int seconds)
{
    std::vector<Kind> parts(CLIENTS);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    Clock_::time_point until;
    std::atomic<bool> go{false};
    for (int i = 0; i < CLIENTS; ++i)
        threads.emplace_back([&, i] {
            Player p(base, engine + kind + std::to_string(i) + "@example.com");
            if (kind == "buy" || kind == "trip") {
                p.unlock();
                p.change("vaq_game", "claim", Json::object());
            }
            std::mt19937 pick(static_cast<unsigned>(i));
            ++ready;
            while (!go) std::this_thread::yield();
            Kind& k = parts[i];
            while (Clock_::now() < until) {
                long s = 0;
                k.ms.push_back(timed([&] {
                    if (kind == "browse") {
                        Json body = {{"p_action", "browse"}, {"p_page", pick() % (SELLERS * LISTINGS / 30)}};
                        s = p.c.post("/rest/v1/rpc/vaq_market_v3", body.dump());
                    } else if (kind == "sync") {
                        s = p.c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})");
                    } else if (kind == "buy") {
                        Json args = {{"listing_id", listing_ids[pick() % listing_ids.size()]}, {"quantity", 1},
                                     {"expected_price", PRICE}};
                        s = p.change("vaq_market_v3", "buy", args);
                    } else {
                        s = p.change("vaq_game", "open_pack", {{"count", 1}});
                    }
                }));
                ++k.requests;
                if (s == 400) ++k.refused;  // a listing sold out under another buyer
                else if (s != 200) ++k.errors;
            }
        });
    while (ready < CLIENTS) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    until = Clock_::now() + std::chrono::seconds(seconds);
    const auto t0 = Clock_::now();
    go = true;
    for (auto& t : threads) t.join();
    Kind all;
    all.seconds = std::chrono::duration<double>(Clock_::now() - t0).count();
    for (Kind& k : parts) {
        all.ms.insert(all.ms.end(), k.ms.begin(), k.ms.end());
        all.requests += k.requests;
        all.refused += k.refused;
        all.errors += k.errors;
    }
    figures[engine + "/" + kind] = std::move(all);
}

void BM_Market(benchmark::State& state, std::string engine)
{
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    Setup setup(engine, 1, VAQ_SERVER_BINARY, [](Json& body) {
        Json& economy = body["economy"];
        economy["workshop"]["upgrade_base"] = 1;
        economy["workshop"]["upgrade_growth"] = 1;
        economy["workshop"]["upgrade_rounding"] = 1;
        economy["initial_coins"] = 100000000;
        body["station_config"]["daily_demo_packs"] = 1000000000;  // tickets never run out
    });
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    listing_ids.clear();
    if (auto e = open_market(setup.base); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    for (auto _ : state) {
        for (const char* kind : {"browse", "sync", "buy", "trip"}) run_kind(setup.base, engine, kind, seconds);
        state.SetIterationTime(4.0 * seconds);
    }
    count_kinds(state, figures, engine + "/", {"browse", "sync", "buy", "trip"});
    state.counters["buy_refused"] = static_cast<double>(figures[engine + "/buy"].refused);
    state.counters["listings"] = static_cast<double>(listing_ids.size());
}

}  // namespace

int main(int argc, char** argv)
{
    return run_per_engine(argc, argv, "BM_Market", BM_Market,
                          "the market beside vaq_game (same run, same server, 64 clients)", figures,
                          {{"browse", "sync"}, {"buy", "trip"}});
}
