// Echo-name and auction throughput beside vaq_game's, in one run against one real server on
// loopback (SQLite, or PostgreSQL when VAQ_TEST_POSTGRES names a cluster). 64 clients (threads,
// one player each) for VAQ_BENCH_SECONDS (5) per workload:
//   game/trip     vaq_game open_pack 1, the reference
//   echo/draw_ten vaq_echo_hub draw_ten (the ten names recycled, untimed, before the owned limit)
//   auction/bid   vaq_auction bid, two bidders on each of 32 auctions outbidding each other; a bid
//                 that met the other's (a stale revision) browses once, untimed, and bids again
// Prints accepted changes/s, p50/p99 and the ratios to the reference of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "server/echo/tests/echo_world.h"

using namespace vaq::server;
using namespace vaq::server::testing;
using Clock_ = std::chrono::steady_clock;

namespace {

// Must stay even: the auction workload seats clients i and i + 1 (i even) at the same lot through
// i / 2.
constexpr int CLIENTS = 64;

// A variable that is set but empty counts as unset.
int env_int(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// `ms` holds accepted calls only; a refused one adds to the count but not to the times.
struct Samples {
    std::vector<double> ms;
    long refused = 0;
};

// Takes a copy because it sorts. Four samples at p = 0.5 give index 2, the third smallest; the min
// keeps p = 1 on the last element.
double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

template <typename F>
bool timed(Samples& s, F f)
{
    const auto t0 = Clock_::now();
    const bool ok = f();
    if (ok) s.ms.push_back(std::chrono::duration<double, std::milli>(Clock_::now() - t0).count());
    else ++s.refused;
    return ok;
}

// One client's loop until `until`.
using Work = std::function<void(EchoPlayer&, int index, Clock_::time_point until, Samples&)>;

void trip(EchoPlayer& p, int, Clock_::time_point until, Samples& s)
{
    while (Clock_::now() < until) timed(s, [&] { return p.game.act("open_pack", {{"count", 1}}).status == 200; });
}

// Selling is untimed, yet it uses up part of the window, so it lowers the accepted rate without
// touching the percentiles.
void draw_ten(EchoPlayer& p, int, Clock_::time_point until, Samples& s)
{
    while (Clock_::now() < until) {
        timed(s, [&] { return p.hub("draw_ten").status == 200; });
        const Json owned = p.echo.value("owned", Json::array());
        // Sells only when another ten would pass 1000: with 990 names held it draws again, with
        // 1000 it sells them all first.
        if (owned.size() + 10 <= 1000) continue;
        Json ids = Json::array();
        for (const Json& n : owned) ids.push_back(n["id"]);
        if (p.hub("sell", {{"ids", ids}}).status != 200) ++s.refused;
    }
}

struct Figures {
    double per_s = 0, p50 = 0, p99 = 0;
    long refused = 0;
};
std::map<std::string, Figures> results;

// The auction of bidder `index` (two bidders each), as its last reply lists it.
Json lot_of(const EchoPlayer& p, std::int64_t auction_id)
{
    // No auction reply has arrived yet. The empty object returned here, or for an unlisted
    // auction, makes the caller's value() calls fall back to their defaults.
    if (!p.auctions.is_object()) return Json::object();
    for (const char* list : {"bids", "listings"})
        for (const Json& a : p.auctions.value(list, Json::array()))
            if (a.value("id", std::int64_t{0}) == auction_id) return a;
    return Json::object();
}

// Builds its own world for each workload, so none starts from the state another left. `work` is
// called only when `auctions` is false.
void BM_Echo(benchmark::State& state, std::string name, Work work, bool auctions)
{
    const int seconds = env_int("VAQ_BENCH_SECONDS", 5);
    EchoWorld world;
    std::vector<std::unique_ptr<EchoPlayer>> players;
    for (int i = 0; i < CLIENTS; ++i) players.push_back(world.player(900'000'000, 1'000'000, 7));
    for (auto& p : players)
        world.edit(p->id(), [](Json& s) { s["station"]["packs"] = 1'000'000'000; });
    // The edit above goes through the world and not the player, so each player syncs to see its
    // changed state.
    for (auto& p : players) p->game.sync();
    std::vector<std::int64_t> lots;
    std::vector<std::unique_ptr<EchoPlayer>> sellers;
    if (auctions) {
        // 32 sellers apart from the 64 bidders, so no client bids on its own auction. Each draws a
        // name first, since publish needs one to offer.
        for (int i = 0; i < CLIENTS / 2; ++i) {
            sellers.push_back(world.player(0, 10, 7));
            EchoPlayer& s = *sellers.back();
            s.hub("draw");
            s.auction("publish", {{"echo_id", s.name_id()}, {"price", 1}});
            lots.push_back(s.auctions["mine"][0]["id"].get<std::int64_t>());
        }
        // Only after every lot is published, so that each bidder's first lot_of() can find its
        // auction.
        for (auto& p : players) p->auction("browse");
    }
    for (auto _ : state) {
        // One slot per thread, sized beforehand, so the threads write without a lock and nothing
        // moves under them.
        std::vector<Samples> samples(CLIENTS);
        std::vector<std::thread> threads;
        const auto until = Clock_::now() + std::chrono::seconds(seconds);
        const auto t0 = Clock_::now();
        for (int i = 0; i < CLIENTS; ++i)
            threads.emplace_back([&, i] {
                if (!auctions) return work(*players[i], i, until, samples[i]);
                EchoPlayer& p = *players[i];
                // Clients 0 and 1 share lots[0], and 62 and 63 share lots[31].
                const std::int64_t id = lots[static_cast<std::size_t>(i / 2)];
                Json lot = lot_of(p, id);
                while (Clock_::now() < until) {
                    const std::int64_t high = lot.value("highest_bid", std::int64_t{0});
                    // The first bid is the start price, and later ones add 10 to the highest: 1,
                    // 11, 21.
                    const std::int64_t amount = high > 0 ? high + 10 : lot.value("start_price", std::int64_t{1});
                    const bool ok = timed(samples[i], [&] {
                        return p.auction("bid", {{"auction_id", id}, {"revision", lot.value("revision", 0)}, {"amount", amount}})
                                   .status == 200;
                    });
                    // Fetches the current revision and price; without it the next try would repeat
                    // the same stale bid.
                    if (!ok) p.auction("browse");
                    lot = lot_of(p, id);
                    // The leader waits for the other bidder rather than raising its own bid.
                    while (lot.value("leading", false) && Clock_::now() < until) {
                        // The deadline is part of the condition because the other bidder may
                        // already have stopped, and then nobody would take the lead away.
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        p.auction("browse");
                        lot = lot_of(p, id);
                    }
                }
            });
        for (auto& t : threads) t.join();
        // Read after the joins, so requests that ran past `until` are in the time as well as in
        // the count.
        const double elapsed = std::chrono::duration<double>(Clock_::now() - t0).count();
        // UseManualTime makes the library report this value, which leaves out building the world
        // and its players.
        state.SetIterationTime(elapsed);
        Samples all;
        for (auto& x : samples) {
            all.ms.insert(all.ms.end(), x.ms.begin(), x.ms.end());
            all.refused += x.refused;
        }
        // The percentiles come from all clients' samples together, not from an average of each
        // client's own.
        Figures f{static_cast<double>(all.ms.size()) / elapsed, percentile(all.ms, 0.5), percentile(all.ms, 0.99), all.refused};
        results[name] = f;
        state.counters["accepted_per_s"] = f.per_s;
        state.counters["p50_ms"] = f.p50;
        state.counters["p99_ms"] = f.p99;
        state.counters["refused"] = static_cast<double>(f.refused);
    }
    // Checked once, after all the bidding has stopped.
    if (auctions) world.expect_names_consistent();
}

}  // namespace

int main(int argc, char** argv)
{
    auto add = [](const std::string& name, Work work, bool auctions) {
        benchmark::RegisterBenchmark(("BM_Echo/" + name + "/64").c_str(), BM_Echo, name, work, auctions)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    };
    add("game/trip", trip, false);
    add("echo/draw_ten", draw_ten, false);
    // The empty Work is never called, as BM_Echo runs its own bidding loop when `auctions` is
    // true.
    add("auction/bid", Work(), true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nratios to game/trip (same run):\n");
    // Every ratio needs the reference, so a filter that drops game/trip leaves only the heading.
    if (results.count("game/trip"))
        for (const char* n : {"echo/draw_ten", "auction/bid"}) {
            if (!results.count(n)) continue;
            // Both keys are known to exist by now, so operator[] inserts nothing. An accepted/s
            // ratio above 1 is faster than the reference, a p50 or p99 ratio above 1 slower.
            const Figures &x = results[n], &ref = results["game/trip"];
            std::printf("  %-14s accepted/s %.2f   p50 %.2f   p99 %.2f\n", n, x.per_s / ref.per_s, x.p50 / ref.p50,
                        x.p99 / ref.p99);
        }
    benchmark::Shutdown();
    return 0;
}
