// vaq_game's sync beside the same server's trivial routine (vaq_client_update), one route at a
// time, against a real vaq-server on loopback (SQLite) serving the packaged content release:
//   BM_Routes/64      64 clients (threads, one keep-alive connection and one player each) run only
//                     sync for VAQ_BENCH_SECONDS, then sync asking for gzip as the game client
//                     does (kept as it came, not inflated), then only the trivial routine as
//                     long; the counters give each route's requests/s and p99 and their ratios.
//   BM_SingleClient   one client, the same two phases, on a server of 7 threads and on one of 1
//                     thread; the ratios are 7 threads ÷ 1 thread.
// With VAQ_BENCH_BEFORE_SERVER naming another vaq-server binary (an older build), each benchmark
// also runs its phases on that binary in the same repetition, the reference for a change.
// Each repetition runs every phase once, so a ratio compares figures of the same moment; the
// closing lines give each figure's min / median / max over the repetitions.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/load_harness.h"
#include "bench/support/spread_reporter.h"

using namespace vaq::server;
using namespace vaq::bench::load;

namespace {

const std::string SYNC_PATH = "/rest/v1/rpc/vaq_game";
const std::string SYNC_BODY = R"({"p_action":"sync"})";
const std::string TRIVIAL_PATH = "/rest/v1/rpc/vaq_client_update";
const std::string TRIVIAL_BODY = R"({"p_platform":"android"})";

int seconds() { return env_int("VAQ_BENCH_SECONDS", 5); }

// The older build to compare with, or empty.
std::string before_binary()
{
    const char* v = std::getenv("VAQ_BENCH_BEFORE_SERVER");
    return v && *v ? v : "";
}

// A signed-in player on its own keep-alive connection.
std::unique_ptr<Client> signed_in(const std::string& base, const std::string& email)
{
    auto c = std::make_unique<Client>(base, kDefaultPublishableKey);
    Json cred = {{"email", email}, {"password", "secret12"}}, reply;
    c->post("/auth/v1/signup", cred.dump());
    c->post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
    if (!reply.is_object() || !reply.contains("access_token")) return nullptr;
    c->set_token(reply["access_token"].get<std::string>());
    // The first sync stores the player; the phases read an existing one.
    if (c->post(SYNC_PATH, SYNC_BODY) != 200) return nullptr;
    return c;
}

struct Phase {
    double per_second = 0, p50 = 0, p99 = 0;
    long errors = 0;
    std::size_t reply_bytes = 0;
};

// Every client posts the route over and over until the time is up.
Phase run_phase(std::vector<std::unique_ptr<Client>>& clients, const std::string& path, const std::string& body,
                bool gzip = false)
{
    for (auto& c : clients) c->ask_gzip(gzip);
    std::vector<std::vector<double>> times(clients.size());
    std::vector<long> errors(clients.size(), 0);
    std::vector<std::size_t> bytes(clients.size(), 0);
    const auto t0 = Clock_::now();
    const auto until = t0 + std::chrono::seconds(seconds());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < clients.size(); ++i)
        threads.emplace_back([&, i] {
            std::string raw;
            while (Clock_::now() < until) {
                long status = 0;
                times[i].push_back(timed([&] { status = clients[i]->post(path, body, nullptr, &raw); }));
                errors[i] += status != 200;
                bytes[i] = raw.size();
            }
        });
    for (auto& t : threads) t.join();
    for (auto& c : clients) c->ask_gzip(false);
    const double elapsed = std::chrono::duration<double>(Clock_::now() - t0).count();
    Phase p;
    std::vector<double> all;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        all.insert(all.end(), times[i].begin(), times[i].end());
        p.errors += errors[i];
        p.reply_bytes = std::max(p.reply_bytes, bytes[i]);
    }
    p.per_second = static_cast<double>(all.size()) / elapsed;
    p.p50 = percentile(all, 0.50);
    p.p99 = percentile(all, 0.99);
    return p;
}

// A server and its signed-in clients, made once for the whole run.
struct Served {
    std::unique_ptr<Setup> setup;
    std::vector<std::unique_ptr<Client>> clients;
    std::string error;
};

Served& served(const std::string& name, int threads, int clients, const std::string& binary = VAQ_SERVER_BINARY)
{
    static std::map<std::string, std::unique_ptr<Served>> made;
    auto& s = made[name];
    if (s) return *s;
    s = std::make_unique<Served>();
    SetupOptions options;
    options.threads = threads;
    options.release = VAQ_CONTENT_RELEASE_DIR;
    s->setup = std::make_unique<Setup>("sqlite", 1, binary, [](Json&) {}, options);
    if (!s->setup->error.empty()) {
        s->error = s->setup->error;
        return *s;
    }
    for (int i = 0; i < clients; ++i) {
        auto c = signed_in(s->setup->base, name + "-" + std::to_string(i) + "@example.com");
        if (!c) {
            s->error = "sign-in failed";
            return *s;
        }
        s->clients.push_back(std::move(c));
    }
    return *s;
}

void phase_counters(benchmark::State& state, const std::string& prefix, const Phase& p)
{
    state.counters[prefix + "_per_s"] = p.per_second;
    state.counters[prefix + "_p50_ms"] = p.p50;
    state.counters[prefix + "_p99_ms"] = p.p99;
    state.counters[prefix + "_errors"] = static_cast<double>(p.errors);
}

void BM_Routes(benchmark::State& state)
{
    const int clients = static_cast<int>(state.range(0));
    Served& s = served("routes" + std::to_string(clients), default_threads(), clients);
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    Served* before = nullptr;
    if (!before_binary().empty()) {
        before = &served("before-routes" + std::to_string(clients), default_threads(), clients, before_binary());
        if (!before->error.empty()) return state.SkipWithError(("before: " + before->error).c_str());
    }
    for (auto _ : state) {
        const auto t0 = Clock_::now();
        const Phase sync = run_phase(s.clients, SYNC_PATH, SYNC_BODY);
        const Phase gzip = run_phase(s.clients, SYNC_PATH, SYNC_BODY, true);
        const Phase trivial = run_phase(s.clients, TRIVIAL_PATH, TRIVIAL_BODY);
        state.SetIterationTime(std::chrono::duration<double>(Clock_::now() - t0).count());
        phase_counters(state, "sync", sync);
        phase_counters(state, "sync_gzip", gzip);
        phase_counters(state, "trivial", trivial);
        state.counters["sync_reply_kib"] = static_cast<double>(sync.reply_bytes) / 1024.0;
        state.counters["sync_gzip_reply_kib"] = static_cast<double>(gzip.reply_bytes) / 1024.0;
        state.counters["ratio_per_s_sync_trivial"] = sync.per_second / trivial.per_second;
        state.counters["ratio_p99_sync_trivial"] = sync.p99 / trivial.p99;
        state.counters["ratio_per_s_sync_gzip_trivial"] = gzip.per_second / trivial.per_second;
        state.counters["ratio_p99_sync_gzip_trivial"] = gzip.p99 / trivial.p99;
        if (!before) continue;
        const Phase old_sync = run_phase(before->clients, SYNC_PATH, SYNC_BODY);
        const Phase old_trivial = run_phase(before->clients, TRIVIAL_PATH, TRIVIAL_BODY);
        phase_counters(state, "before_sync", old_sync);
        phase_counters(state, "before_trivial", old_trivial);
        state.counters["before_ratio_per_s_sync_trivial"] = old_sync.per_second / old_trivial.per_second;
        state.counters["before_ratio_p99_sync_trivial"] = old_sync.p99 / old_trivial.p99;
        state.counters["ratio_sync_per_s_after_before"] = sync.per_second / old_sync.per_second;
    }
    state.counters["threads"] = default_threads();
}

void BM_SingleClient(benchmark::State& state)
{
    const int many = default_threads();
    Served& wide = served("single" + std::to_string(many), many, 1);
    Served& narrow = served("single1", 1, 1);
    std::vector<Served*> all = {&wide, &narrow};
    Served* old_wide = nullptr;
    Served* old_narrow = nullptr;
    if (!before_binary().empty()) {
        old_wide = &served("before-single" + std::to_string(many), many, 1, before_binary());
        old_narrow = &served("before-single1", 1, 1, before_binary());
        all.push_back(old_wide);
        all.push_back(old_narrow);
    }
    for (Served* s : all)
        if (!s->error.empty()) {
            state.SkipWithError(s->error.c_str());
            return;
        }
    for (auto _ : state) {
        const auto t0 = Clock_::now();
        const Phase wide_sync = run_phase(wide.clients, SYNC_PATH, SYNC_BODY);
        const Phase narrow_sync = run_phase(narrow.clients, SYNC_PATH, SYNC_BODY);
        const Phase wide_trivial = run_phase(wide.clients, TRIVIAL_PATH, TRIVIAL_BODY);
        const Phase narrow_trivial = run_phase(narrow.clients, TRIVIAL_PATH, TRIVIAL_BODY);
        state.SetIterationTime(std::chrono::duration<double>(Clock_::now() - t0).count());
        phase_counters(state, "sync_threads_many", wide_sync);
        phase_counters(state, "sync_threads_1", narrow_sync);
        phase_counters(state, "trivial_threads_many", wide_trivial);
        phase_counters(state, "trivial_threads_1", narrow_trivial);
        state.counters["ratio_sync_p99_many_1"] = wide_sync.p99 / narrow_sync.p99;
        state.counters["ratio_trivial_p99_many_1"] = wide_trivial.p99 / narrow_trivial.p99;
        if (!old_wide) continue;
        const Phase old_wide_sync = run_phase(old_wide->clients, SYNC_PATH, SYNC_BODY);
        const Phase old_narrow_sync = run_phase(old_narrow->clients, SYNC_PATH, SYNC_BODY);
        phase_counters(state, "before_sync_threads_many", old_wide_sync);
        phase_counters(state, "before_sync_threads_1", old_narrow_sync);
        state.counters["before_ratio_sync_p99_many_1"] = old_wide_sync.p99 / old_narrow_sync.p99;
    }
    state.counters["threads_many"] = many;
}

BENCHMARK(BM_Routes)->Arg(64)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SingleClient)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    vaq::bench::spread_reporter reporter;
    return vaq::bench::run_with_spread(argc, argv, reporter);
}
