// The daily tarot under load: one real vaq-server process on loopback (SQLite, the local writer,
// the queue's default two workers) and N clients (threads, one keep-alive connection each). Each
// client signs up VAQ_BENCH_ROUNDS players beforehand (a reading is once a day per player), then
// for each of them runs the page's round trip: the draw (vaq_tarot "draw"), the interpretation
// request (vaq-tarot) and overviews every VAQ_BENCH_POLL_MS until the reading is ready. On the
// same process, and in the same run, the same clients run vaq_game's sync → trip (open_pack 1) as
// many times: the reference. Prints round trips/s with their p50/p99 and the overviews each took,
// game actions/s with their p99, and the ratio of the two.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "bench/support/load_harness.h"
#include "server/core/crypto.h"
#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/tests/support/fixture_release.h"

using namespace vaq::server;
using namespace vaq::bench::load;

namespace {

double ms_since(Clock_::time_point t0) { return std::chrono::duration<double, std::milli>(Clock_::now() - t0).count(); }

// One vaq-server process on a data folder of its own, with a release of memory cards enough for
// a spread.
class Server {
public:
    // Publishing must finish before `serve` starts on the same data folder. A failure is left in
    // `error` rather than thrown, so the benchmark can skip with its text.
    Server()
    {
        // The process id keeps the folders of two runs on one machine apart.
        root_ = (fs::temp_directory_path() / ("vaq-tarot-bench-" + std::to_string(::getpid()))).string();
        const std::string data = root_ + "/data";
        fs::create_directories(data);
        // The callback runs `add_cards`, which writes its pictures under `release/files` as well
        // as changing the body, so `root_` has to be set before this call.
        const std::string release = vaq::server::testing::write_fixture_release(root_ + "/release", "tarot-bench",
                                                                               [this](Json& body) { add_cards(body); });
        Json s = Settings{}.to_json();
        // Half the hardware threads, and at least two: 16 give 8, while 2, or an unknown count
        // reported as 0, give 2. The clients need the rest of the machine.
        s["threads"] = env_int("VAQ_BENCH_THREADS", static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2)));
        // Cheap hashing and a high auth limit keep the preparation short: 64 clients with 8 rounds
        // send 512 sign-ups and 512 sign-ins from one machine.
        s["argon2_opslimit"] = 1;
        s["argon2_memlimit"] = 8192;
        s["auth_rate_limit"] = 1000000;
        s["tarot"]["provider"] = "local";
        // The temporary stream is closed at the end of this statement, so the settings are on disk
        // before `publish` is started.
        std::ofstream(data + "/settings.json") << s.dump(2);
        const std::string binary = VAQ_SERVER_BINARY;
        if (std::system((binary + " publish " + release + " --data " + data + " >/dev/null 2>>" + root_ + "/publish.log").c_str()) != 0) {
            error = "publish failed";
            return;
        }
        // Chosen before the fork, so the child listens on the same address that the parent polls.
        const std::string listen = "127.0.0.1:" + std::to_string(free_port());
        pid_ = ::fork();
        // In the child, `execl` returns only on failure; `_exit` then ends it without running the
        // exit handlers and static destructors copied from the parent.
        if (pid_ == 0) {
            std::freopen((root_ + "/server.log").c_str(), "a", stderr);
            std::freopen("/dev/null", "w", stdout);
            ::execl(binary.c_str(), binary.c_str(), "serve", "--data", data.c_str(), "--listen", listen.c_str(),
                    "--public-url", ("http://" + listen).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        base = "http://" + listen;
        Client c(base, kDefaultPublishableKey);
        // Up to 1,000 tries with 10 ms between them, so at least ten seconds of waiting before
        // giving up. The first 200 shows that the server answers requests.
        for (int i = 0; i < 1000; ++i) {
            if (c.post("/rest/v1/rpc/vaq_client_update", R"({"p_platform":"android"})") == 200) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        error = "server did not start";
    }
    ~Server()
    {
        // After a failed publish `pid_` is still -1, and `kill(-1, ...)` would signal every
        // process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            // `waitpid` returns 0 while the child still runs, so this allows about five seconds
            // (500 × 10 ms) for an orderly stop before SIGKILL.
            for (int i = 0; i < 500 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, WNOHANG);
        }
        fs::remove_all(root_);
    }
    // An empty `error` means the server answered; check it before using `base`.
    std::string base, error;

private:
    // Six more memory cards beside the fixture's, each with a picture of its own.
    void add_cards(Json& body)
    {
        static const char* names[] = {"雨夜", "旧信", "灯塔", "白猫", "纸鹤", "远山"};
        for (int i = 0; i < 6; ++i) {
            // The new ids run from c5 to c10. The id is part of the bytes, so each picture gets a
            // hash, and with it a file name, of its own.
            const std::string id = "c" + std::to_string(5 + i);
            const std::string bytes = "\x89PNG tarot bench art of " + id;
            const std::string sha = crypto::sha256_hex(bytes);
            std::ofstream(fs::path(root_) / "release" / "files" / (sha + ".png"), std::ios::binary) << bytes;
            body["files"].push_back({{"name", sha + ".png"}, {"sha256", sha}, {"size", bytes.size()}});
            body["catalog"]["cards"].push_back({{"id", id}, {"name", names[i]}, {"value", 10 + i}, {"set_id", "s2"},
                                                {"artwork", "{card_art}/" + sha + ".png"}, {"description", "占卜用的记忆"}});
        }
        body["station_config"]["daily_demo_packs"] = 1000000000;
    }
    std::string root_;
    pid_t pid_ = -1;
};

// Started by the first call and shared by later ones. As a static it is destroyed at normal
// program exit, which stops the process and removes its folder.
Server& server()
{
    static Server s;
    return s;
}

// Times are in milliseconds. Each client thread fills its own object, so no lock is needed; they
// are merged after the join.
struct Samples {
    std::vector<double> round_trip, sync, trip;
    long overviews = 0, errors = 0;
};

// Signs `rounds` new players up and returns their access tokens.
std::vector<std::string> players(const std::string& base, int client, int rounds, long& errors)
{
    // Client, round and process id make each email unique within a pass. The sign-up's status is
    // not checked: a player counts once the sign-in returns a token, so the list may be shorter
    // than `rounds`.
    Client c(base, kDefaultPublishableKey);
    std::vector<std::string> tokens;
    for (int r = 0; r < rounds; ++r) {
        Json cred = {{"email", "tarot" + std::to_string(client) + "-" + std::to_string(r) + "-" +
                                   std::to_string(::getpid()) + "@example.com"},
                     {"password", "secret12"}},
             reply;
        c.post("/auth/v1/signup", cred.dump());
        c.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
        if (reply.is_object() && reply.contains("access_token")) tokens.push_back(reply["access_token"].get<std::string>());
        else ++errors;
    }
    return tokens;
}

// Gives an empty string when the reply has no `today` object, which callers treat as neither
// pending nor finished.
std::string today_status(const Json& reply)
{
    if (!reply.is_object() || !reply.contains("today") || !reply["today"].is_object()) return "";
    return reply["today"].value("status", "");
}

// One connection serves all of a client's players in turn by switching the token. A refused draw
// or request adds one error and moves on to the next player without recording a time.
void tarot_rounds(const std::string& base, const std::vector<std::string>& tokens, int poll_ms, Samples& out)
{
    Client c(base, kDefaultPublishableKey);
    for (const std::string& token : tokens) {
        c.set_token(token);
        // The time covers the draw, the request, the overviews and also the sleeps between them,
        // so `poll_ms` is part of every round trip.
        const auto t0 = Clock_::now();
        Json reply;
        const Json draw = {{"p_action", "draw"}, {"p_question", "这周的画还能画完吗？"}, {"p_request", crypto::uuid_v4()}};
        // Only a newly drawn reading that still awaits its text will do; any other status would
        // not measure the whole path.
        if (c.post("/rest/v1/rpc/vaq_tarot", draw.dump(), &reply) != 200 || today_status(reply) != "pending") {
            ++out.errors;
            continue;
        }
        // Taken now because the overviews below reuse `reply`.
        const Json ask = {{"reading_id", reply["today"]["id"]}};
        if (c.post("/functions/v1/vaq-tarot", ask.dump()) != 200) {
            ++out.errors;
            continue;
        }
        std::string status;
        // The empty status guarantees at least one overview. The cap ends a reading that never
        // finishes: at 5 ms per poll, after 50 seconds or more.
        for (int i = 0; i < 10000 && status != "ready" && status != "failed"; ++i) {
            if (poll_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
            if (c.post("/rest/v1/rpc/vaq_tarot", R"({"p_action":"overview"})", &reply) != 200) ++out.errors;
            ++out.overviews;
            status = today_status(reply);
        }
        if (status != "ready") ++out.errors;
        else out.round_trip.push_back(ms_since(t0));
    }
}

// Changes form a chain: each sends the revision last seen as `p_expected`, and a successful one
// supplies the next. A refused change leaves the revision as it was.
void game_rounds(const std::string& base, const std::string& token, int rounds, Samples& out)
{
    Client c(base, kDefaultPublishableKey);
    c.set_token(token);
    Json reply;
    c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", &reply);
    std::int64_t revision = reply.value("revision", std::int64_t{0});
    const std::string content = reply.value("content_version", "");
    const auto change = [&](const char* action, Json args) {
        const Json body = {{"p_action", action}, {"p_args", args}, {"p_request", crypto::uuid_v4()},
                           {"p_expected", revision}, {"p_content", content}};
        const long s = c.post("/rest/v1/rpc/vaq_game", body.dump(), &reply);
        if (s == 200) revision = reply.value("revision", revision);
        return s;
    };
    // Has no sample of its own, but it and the first sync fall within the game phase's total time.
    change("claim", Json::object());
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock_::now();
        // The comparison adds 1 on failure and 0 on success. The time is recorded either way.
        out.errors += c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})") != 200;
        out.sync.push_back(ms_since(t0));
        t0 = Clock_::now();
        out.errors += change("open_pack", {{"count", 1}}) != 200;
        out.trip.push_back(ms_since(t0));
    }
}

struct Run {
    double round_trips_per_s = 0, game_actions_per_s = 0;
};

void BM_TarotRoundTrip(benchmark::State& state)
{
    Server& s = server();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const int clients = static_cast<int>(state.range(0));
    const int rounds = env_int("VAQ_BENCH_ROUNDS", 8);
    const int poll_ms = env_int("VAQ_BENCH_POLL_MS", 5);
    for (auto _ : state) {
        // Sized before the threads start, so each writes only its own element and the vector never
        // reallocates under them.
        std::vector<std::vector<std::string>> tokens(static_cast<std::size_t>(clients));
        long signup_errors = 0;
        {
            std::vector<std::thread> threads;
            std::vector<long> errors(static_cast<std::size_t>(clients), 0);
            // With 64 clients the ids are 64000 to 64063, so a run with another client count on
            // the same server signs up different players.
            for (int i = 0; i < clients; ++i)
                threads.emplace_back([&, i] { tokens[i] = players(s.base, static_cast<int>(state.range(0)) * 1000 + i, rounds, errors[i]); });
            for (auto& t : threads) t.join();
            for (long e : errors) signup_errors += e;
        }
        std::vector<Samples> samples(static_cast<std::size_t>(clients));
        // The round trips, every client at once.
        auto t0 = Clock_::now();
        {
            std::vector<std::thread> threads;
            // `std::thread` copies its arguments, so `std::ref` is what lets the samples reach
            // this function. The join below keeps the references valid.
            for (int i = 0; i < clients; ++i) threads.emplace_back(tarot_rounds, s.base, std::cref(tokens[i]), poll_ms, std::ref(samples[i]));
            for (auto& t : threads) t.join();
        }
        // Wall time until the slowest client is done, not a sum over clients.
        const double tarot_seconds = ms_since(t0) / 1000.0;
        // The reference on the same process: as many sync → trip pairs per client.
        t0 = Clock_::now();
        {
            std::vector<std::thread> threads;
            // Only the first player of each client is used; a client whose sign-ups all failed
            // sits this phase out.
            for (int i = 0; i < clients; ++i)
                if (!tokens[i].empty()) threads.emplace_back(game_rounds, s.base, tokens[i].front(), rounds, std::ref(samples[i]));
            for (auto& t : threads) t.join();
        }
        const double game_seconds = ms_since(t0) / 1000.0;
        // Only the tarot phase is reported as the iteration's time; sign-ups and the game
        // reference stay out of it.
        state.SetIterationTime(tarot_seconds);
        Samples all;
        for (auto& x : samples) {
            // The raw samples are pooled so that the percentiles are taken over all requests;
            // averaging each client's p99 would give a different figure.
            all.round_trip.insert(all.round_trip.end(), x.round_trip.begin(), x.round_trip.end());
            all.sync.insert(all.sync.end(), x.sync.begin(), x.sync.end());
            all.trip.insert(all.trip.end(), x.trip.begin(), x.trip.end());
            all.overviews += x.overviews;
            all.errors += x.errors;
        }
        const double trips = static_cast<double>(all.round_trip.size());
        const double game_actions = static_cast<double>(all.sync.size() + all.trip.size());
        state.counters["round_trips_per_s"] = trips / tarot_seconds;
        state.counters["round_trip_p50_ms"] = percentile(all.round_trip, 0.50);
        state.counters["round_trip_p99_ms"] = percentile(all.round_trip, 0.99);
        state.counters["overviews_per_trip"] = trips > 0 ? static_cast<double>(all.overviews) / trips : 0;
        // Each finished trip counts its draw and its request, plus all overviews: 512 trips with
        // 2,048 overviews make 3,072 requests.
        state.counters["requests_per_s"] = (trips * 2 + static_cast<double>(all.overviews)) / tarot_seconds;
        state.counters["game_actions_per_s"] = game_actions / game_seconds;
        state.counters["trip_p99_ms"] = percentile(all.trip, 0.99);
        state.counters["errors"] = static_cast<double>(all.errors + signup_errors);
        std::printf("  %d clients: %.0f round trips/s (p50 %.1f ms, p99 %.1f ms, %.1f overviews each); "
                    "vaq_game %.0f actions/s (trip p99 %.1f ms); tarot requests/s ÷ game actions/s %.2f\n",
                    clients, trips / tarot_seconds, percentile(all.round_trip, 0.5), percentile(all.round_trip, 0.99),
                    trips > 0 ? static_cast<double>(all.overviews) / trips : 0, game_actions / game_seconds,
                    percentile(all.trip, 0.99),
                    ((trips * 2 + static_cast<double>(all.overviews)) / tarot_seconds) / (game_actions / game_seconds));
    }
}
// One iteration only: a second would build the same emails and meet players whose reading of the
// day is already drawn. `UseManualTime` makes the library take the time set above.
BENCHMARK(BM_TarotRoundTrip)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // Done before any client thread exists, since libcurl's global set-up is not thread-safe in
    // every build.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
