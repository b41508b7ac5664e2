// 64 concurrent clients, each its own player on a keep-alive connection, doing sync + a trip +
// the trivial vaq_client_update in turn for 10 s (VAQ_BENCH_SECONDS) against one in-process
// server. Reports game actions/s and p50/p99 per kind, so the trivial route shows what the
// transport alone costs under the same load.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/app/server_app.h"
#include "server/content/content_service.h"
#include "server/core/crypto.h"
#include "server/tests/support/fixture_release.h"

using namespace vaq::server;
using Clock_ = std::chrono::steady_clock;

namespace {

std::size_t collect(char* d, std::size_t s, std::size_t n, void* u)
{
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
}

// One keep-alive connection.
class Client {
public:
    Client(std::string base, const std::string& key) : base_(std::move(base)), curl_(curl_easy_init())
    {
        headers_ = curl_slist_append(headers_, ("apikey: " + key).c_str());
        headers_ = curl_slist_append(headers_, "Content-Type: application/json");
    }
    ~Client()
    {
        curl_slist_free_all(headers_);
        curl_slist_free_all(auth_);
        curl_easy_cleanup(curl_);
    }
    void set_token(const std::string& t)
    {
        curl_slist_free_all(auth_);
        auth_ = nullptr;
        for (curl_slist* h = headers_; h; h = h->next) auth_ = curl_slist_append(auth_, h->data);
        auth_ = curl_slist_append(auth_, ("Authorization: Bearer " + t).c_str());
    }
    long post(const std::string& path, const std::string& body, Json* out = nullptr, std::string* raw = nullptr)
    {
        std::string local;
        std::string& reply = raw ? *raw : local;
        reply.clear();
        curl_easy_setopt(curl_, CURLOPT_URL, (base_ + path).c_str());
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, auth_ ? auth_ : headers_);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply);
        long status = 0;
        if (curl_easy_perform(curl_) == CURLE_OK) curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        if (out) *out = Json::parse(reply, nullptr, false);
        return status;
    }

private:
    std::string base_;
    CURL* curl_;
    curl_slist* headers_ = nullptr;
    curl_slist* auth_ = nullptr;
};

struct Samples {
    std::vector<double> sync, trip, trivial;
    long errors = 0;
};

double percentile(std::vector<double>& v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

template <typename F>
double timed(F f)
{
    auto t0 = Clock_::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock_::now() - t0).count();
}

void run_client(const std::string& base, const std::string& key, int n, Clock_::time_point until, Samples& out)
{
    Client c(base, key);
    std::string email = "load" + std::to_string(n) + "@example.com";
    Json cred = {{"email", email}, {"password", "secret12"}}, reply;
    c.post("/auth/v1/signup", cred.dump());
    c.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
    c.set_token(reply["access_token"].get<std::string>());
    c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", &reply);
    std::int64_t revision = reply["revision"];
    std::string content = reply["content_version"];
    auto change = [&](const char* action, Json args) {
        Json body = {{"p_action", action}, {"p_args", args}, {"p_request", crypto::uuid_v4()},
                     {"p_expected", revision}, {"p_content", content}};
        // Only the revision is read back: the clients share the machine with the server, so
        // they shouldn't spend its time parsing whole records.
        std::string raw;
        long s = c.post("/rest/v1/rpc/vaq_game", body.dump(), nullptr, &raw);
        std::size_t at = raw.find("\"revision\":");
        if (s == 200 && at != std::string::npos) revision = std::atoll(raw.c_str() + at + 11);
        return s;
    };
    change("claim", Json::object());
    while (Clock_::now() < until) {
        long s1 = 0, s2 = 0, s3 = 0;
        out.sync.push_back(timed([&] { s1 = c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})"); }));
        out.trip.push_back(timed([&] { s2 = change("open_pack", {{"count", 1}}); }));
        out.trivial.push_back(timed([&] { s3 = c.post("/rest/v1/rpc/vaq_client_update", R"({"p_platform":"android"})"); }));
        out.errors += (s1 != 200) + (s2 != 200) + (s3 != 200);
    }
}

void BM_Load(benchmark::State& state)
{
    const char* n_env = std::getenv("VAQ_BENCH_CLIENTS");
    const int clients = n_env ? std::atoi(n_env) : 64;
    const char* env = std::getenv("VAQ_BENCH_SECONDS");
    const int seconds = env ? std::atoi(env) : 10;
    std::string dir = (std::filesystem::temp_directory_path() / ("vaq-bench-" + std::to_string(::getpid()))).string();
    auto opened = open_data_dir(dir + "/data");
    Settings s = opened.settings;
    s.listen = "127.0.0.1:0";
    s.public_url.clear();
    const char* t_env = std::getenv("VAQ_BENCH_THREADS");
    s.threads = t_env ? std::atoi(t_env) : static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2));
    s.argon2_opslimit = 1;
    s.argon2_memlimit = 8192;
    s.auth_rate_limit = 1000000;
    SystemClock clock;
    ServerApp app(s, clock);
    if (auto e = app.start(); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    std::string release = vaq::server::testing::write_fixture_release(dir + "/release", "bench", [](Json& body) {
        body["station_config"]["daily_demo_packs"] = 1000000000;  // tickets never run out
    });
    Release rel;
    read_release_dir(release, rel);
    ContentService::publish(app.db(), s.data_dir, rel, release, clock.unix_seconds());
    std::string base = "http://127.0.0.1:" + std::to_string(app.port());

    for (auto _ : state) {
        std::vector<Samples> samples(clients);
        std::vector<std::thread> threads;
        auto until = Clock_::now() + std::chrono::seconds(seconds);
        auto t0 = Clock_::now();
        for (int i = 0; i < clients; ++i)
            threads.emplace_back(run_client, base, s.publishable_key, i, until, std::ref(samples[i]));
        for (auto& t : threads) t.join();
        double elapsed = std::chrono::duration<double>(Clock_::now() - t0).count();
        state.SetIterationTime(elapsed);
        Samples all;
        for (auto& x : samples) {
            all.sync.insert(all.sync.end(), x.sync.begin(), x.sync.end());
            all.trip.insert(all.trip.end(), x.trip.begin(), x.trip.end());
            all.trivial.insert(all.trivial.end(), x.trivial.begin(), x.trivial.end());
            all.errors += x.errors;
        }
        state.counters["game_actions_per_s"] = static_cast<double>(all.sync.size() + all.trip.size()) / elapsed;
        state.counters["sync_p50_ms"] = percentile(all.sync, 0.50);
        state.counters["sync_p99_ms"] = percentile(all.sync, 0.99);
        state.counters["trip_p50_ms"] = percentile(all.trip, 0.50);
        state.counters["trip_p99_ms"] = percentile(all.trip, 0.99);
        state.counters["trivial_p50_ms"] = percentile(all.trivial, 0.50);
        state.counters["trivial_p99_ms"] = percentile(all.trivial, 0.99);
        state.counters["errors"] = static_cast<double>(all.errors);
        state.counters["server_threads"] = s.threads;
    }
    app.stop();
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_Load)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
