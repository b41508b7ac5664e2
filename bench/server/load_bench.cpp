// vaq_game under load: N clients (threads, one keep-alive connection and one player each) run
// sync → trip (open_pack 1) → the trivial vaq_client_update in turn for VAQ_BENCH_SECONDS against
// real vaq-server processes on loopback, in one run for every setup:
//   sqlite/1      one process on its data folder's SQLite file
//   postgresql/1  one process on a throwaway PostgreSQL cluster
//   postgresql/2  two processes on that cluster behind haproxy (round robin)
// at 64 and 256 clients, and, when VAQ_BENCH_BEFORE_SERVER names another vaq-server binary (an
// older build), sqlite/1 at 64 clients on it as the reference of the same run. Prints
// game actions/s and p50/p99 per kind, then the ratios.
#include <benchmark/benchmark.h>

#include <map>
#include <thread>
#include <vector>

#include "bench/support/load_harness.h"
#include "server/core/crypto.h"

using namespace vaq::server;
using namespace vaq::bench::load;

namespace {

// One client thread fills one Samples, so no lock is needed; BM_Load merges them after the join.
struct Samples {
    std::vector<double> sync, trip, trivial;
    long errors = 0;
};

// Signing up and in uses part of the time before until. A client that gets no token records one
// error and no samples.
void run_client(const std::string& base, int n, Clock_::time_point until, Samples& out)
{
    Client c(base, kDefaultPublishableKey);
    std::string email = "load" + std::to_string(n) + "@example.com";
    Json cred = {{"email", email}, {"password", "secret12"}}, reply;
    // The status is not looked at; whether the sign-in below yields a token decides if the client
    // goes on.
    c.post("/auth/v1/signup", cred.dump());
    c.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
    if (!reply.is_object() || !reply.contains("access_token")) {
        ++out.errors;
        return;
    }
    c.set_token(reply["access_token"].get<std::string>());
    c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", &reply);
    // Each change must send the revision and content version it was based on, so both are taken
    // from a first, untimed sync.
    std::int64_t revision = reply.value("revision", std::int64_t{0});
    std::string content = reply.value("content_version", "");
    // revision is captured by reference: a successful change updates it for the next one. Every
    // call gets a new request id, so no two count as the same request.
    auto change = [&](const char* action, Json args) {
        Json body = {{"p_action", action}, {"p_args", args}, {"p_request", crypto::uuid_v4()},
                     {"p_expected", revision}, {"p_content", content}};
        // Only the revision is read back: the clients share the machine with the server.
        std::string raw;
        long s = c.post("/rest/v1/rpc/vaq_game", body.dump(), nullptr, &raw);
        // The searched text is 11 characters long, so at + 11 is the first digit. In
        // {"revision":42,"x":1} it is found at 1, and atoll reads from 12 and stops at the comma,
        // giving 42. On another status or no match the old revision stays.
        std::size_t at = raw.find("\"revision\":");
        if (s == 200 && at != std::string::npos) revision = std::atoll(raw.c_str() + at + 11);
        return s;
    };
    change("claim", Json::object());
    // The deadline is checked only between rounds, so a round already begun finishes and the three
    // lists keep equal lengths.
    while (Clock_::now() < until) {
        long s1 = 0, s2 = 0, s3 = 0;
        out.sync.push_back(timed([&] { s1 = c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})"); }));
        out.trip.push_back(timed([&] { s2 = change("open_pack", {{"count", 1}}); }));
        out.trivial.push_back(timed([&] { s3 = c.post("/rest/v1/rpc/vaq_client_update", R"({"p_platform":"android"})"); }));
        // Each comparison adds 0 or 1, so a round adds at most 3. Failed requests keep their times
        // in the samples, so read the figures beside this count.
        out.errors += (s1 != 200) + (s2 != 200) + (s3 != 200);
    }
}

struct Figures {
    double actions_per_s = 0, trip_p99 = 0, sync_p99 = 0;
};
// Filled by BM_Load under the benchmark's name and read by ratio once all runs are over.
std::map<std::string, Figures> results;

// The servers start before the timed loop and live until the function returns, so their start-up
// is not in the reported time.
void BM_Load(benchmark::State& state, std::string engine, int processes, int clients, std::string binary,
             std::string name)
{
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    // Tickets never run out.
    Setup setup(engine, processes, binary, [](Json& body) { body["station_config"]["daily_demo_packs"] = 1000000000; });
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Sized once before the threads start: each holds a reference to its element, which a
        // growing vector would invalidate.
        std::vector<Samples> samples(static_cast<std::size_t>(clients));
        std::vector<std::thread> threads;
        auto until = Clock_::now() + std::chrono::seconds(seconds);
        auto t0 = Clock_::now();
        for (int i = 0; i < clients; ++i) threads.emplace_back(run_client, setup.base, i, until, std::ref(samples[i]));
        for (auto& t : threads) t.join();
        // Taken after the last join, so it covers sign-in and the final rounds and runs somewhat
        // past the configured seconds.
        double elapsed = std::chrono::duration<double>(Clock_::now() - t0).count();
        state.SetIterationTime(elapsed);
        Samples all;
        for (auto& x : samples) {
            all.sync.insert(all.sync.end(), x.sync.begin(), x.sync.end());
            all.trip.insert(all.trip.end(), x.trip.begin(), x.trip.end());
            all.trivial.insert(all.trivial.end(), x.trivial.begin(), x.trivial.end());
            all.errors += x.errors;
        }
        Figures f;
        // Only sync and trip count as game actions, though the trivial calls take up time too:
        // 60,000 of each in 10 s give 12,000 per second.
        f.actions_per_s = static_cast<double>(all.sync.size() + all.trip.size()) / elapsed;
        f.sync_p99 = percentile(all.sync, 0.99);
        f.trip_p99 = percentile(all.trip, 0.99);
        results[name] = f;
        state.counters["game_actions_per_s"] = f.actions_per_s;
        state.counters["sync_p50_ms"] = percentile(all.sync, 0.50);
        state.counters["sync_p99_ms"] = f.sync_p99;
        state.counters["trip_p50_ms"] = percentile(all.trip, 0.50);
        state.counters["trip_p99_ms"] = f.trip_p99;
        state.counters["trivial_p99_ms"] = percentile(all.trivial, 0.99);
        state.counters["errors"] = static_cast<double>(all.errors);
    }
}

// Prints nothing when either setup has no figures, as when it was filtered out or skipped. Above 1
// in actions/s favours a, while in the p99 columns below 1 does: 3,000 against 2,000 actions/s
// prints 1.50.
void ratio(const std::string& a, const std::string& b)
{
    if (!results.count(a) || !results.count(b)) return;
    const Figures &x = results[a], &y = results[b];
    std::printf("  %-26s / %-26s  actions/s %.2f   trip p99 %.2f   sync p99 %.2f\n", a.c_str(), b.c_str(),
                x.actions_per_s / y.actions_per_s, x.trip_p99 / y.trip_p99, x.sync_p99 / y.sync_p99);
}

}  // namespace

int main(int argc, char** argv)
{
    // libcurl's global set-up belongs here, before any client thread exists.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::srand(static_cast<unsigned>(::getpid()));
    std::string server = VAQ_SERVER_BINARY;
    const char* before = std::getenv("VAQ_BENCH_BEFORE_SERVER");
    std::vector<int> client_counts = {64, 256};
    // A single count replaces both defaults. With 16, sqlite/1/64 is not run, so the ratio against
    // the older build is left out.
    if (const char* only = std::getenv("VAQ_BENCH_CLIENTS")) client_counts = {std::atoi(only)};
    auto add = [&](const std::string& engine, int processes, int clients, const std::string& binary, const std::string& tag) {
        // This name is also the key in results, so the strings given to ratio below must follow
        // the same pattern, such as postgresql/2/64.
        std::string name = tag + engine + "/" + std::to_string(processes) + "/" + std::to_string(clients);
        // One iteration is enough, as it already lasts the whole load period; the manual time is
        // the elapsed value BM_Load sets.
        benchmark::RegisterBenchmark(("BM_Load/" + name).c_str(), BM_Load, engine, processes, clients, binary, name)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    };
    if (before) add("sqlite", 1, 64, before, "before/");
    for (int clients : client_counts) {
        add("sqlite", 1, clients, server, "");
        add("postgresql", 1, clients, server, "");
        add("postgresql", 2, clients, server, "");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nratios (same run):\n");
    ratio("sqlite/1/64", "before/sqlite/1/64");
    for (int clients : client_counts) {
        std::string n = "/" + std::to_string(clients);
        ratio("postgresql/1" + n, "sqlite/1" + n);
        ratio("postgresql/2" + n, "sqlite/1" + n);
        ratio("postgresql/2" + n, "postgresql/1" + n);
    }
    benchmark::Shutdown();
    return 0;
}
