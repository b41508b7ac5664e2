/*
 * Starts servers as child processes, drives HTTP requests at them and turns the latencies into
 * counters and ratios. A Setup prepares a release, publishes it, starts each server and, for
 * several, a balancer; its base is then the address for Clients, provided error is empty. Results
 * gather in a Figures map keyed "engine/kind", which count_kinds reads for the counters of a run
 * and print_beside reads once run_per_engine has run the benches. The PostgreSQL cluster is shared
 * by the Setups of the program, each taking a database of its own, while servers and folders last
 * only as long as their Setup.
 */
#pragma once
// The load harness of the server benchmarks: a keep-alive libcurl client, percentiles, real
// vaq-server processes on loopback (one on SQLite, or one or more on a throwaway PostgreSQL
// cluster behind haproxy) with the fixture release published. Header-only: each bench is one
// program.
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
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/tests/support/fixture_release.h"

namespace vaq::bench::load {

using vaq::server::Json;
using vaq::server::Settings;
using vaq::server::kDefaultPublishableKey;
using Clock_ = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The write callback of curl: it may run several times for one reply, and returning less than s *
// n would abort the transfer.
inline std::size_t collect(char* d, std::size_t s, std::size_t n, void* u)
{
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
}

// One keep-alive connection; from `from` (a loopback address) when given, so that many players do
// not all meet the service's per-address cap.
class Client {
public:
    // The "host!" prefix makes curl read `from` as a host or address and not as the name of a
    // network interface.
    Client(std::string base, const std::string& key, const std::string& from = {})
        : base_(std::move(base)), curl_(curl_easy_init())
    {
        headers_ = curl_slist_append(headers_, ("apikey: " + key).c_str());
        headers_ = curl_slist_append(headers_, "Content-Type: application/json");
        if (!from.empty()) curl_easy_setopt(curl_, CURLOPT_INTERFACE, ("host!" + from).c_str());
    }
    // One curl handle each: a copy would free it twice.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    // Leaves nulls behind, which the curl free functions accept, so the emptied client can still
    // be destroyed but must not post. This lets clients live in a growing vector.
    Client(Client&& other) noexcept
        : base_(std::move(other.base_)),
          curl_(std::exchange(other.curl_, nullptr)),
          headers_(std::exchange(other.headers_, nullptr)),
          auth_(std::exchange(other.auth_, nullptr)),
          gzip_(std::exchange(other.gzip_, nullptr))
    {
    }
    // Without move assignment, a vector of clients can grow but cannot erase from its middle or be
    // sorted.
    Client& operator=(Client&&) = delete;
    ~Client()
    {
        curl_slist_free_all(headers_);
        curl_slist_free_all(auth_);
        curl_slist_free_all(gzip_);
        curl_easy_cleanup(curl_);
    }
    // Asks for replies in gzip, as the game client does, and keeps them as they came: the
    // bench measures the service, not inflating on the load generator's cores.
    void ask_gzip(bool on)
    {
        // The gzip list is a snapshot of the headers at this moment and wins over the others in
        // post. Call set_token first; a token set later is not sent until ask_gzip(true) is called
        // again.
        curl_slist_free_all(gzip_);
        gzip_ = nullptr;
        if (!on) return;
        for (curl_slist* h = auth_ ? auth_ : headers_; h; h = h->next) gzip_ = curl_slist_append(gzip_, h->data);
        gzip_ = curl_slist_append(gzip_, "Accept-Encoding: gzip");
    }
    // Rebuilds the whole list from the plain headers, so repeated calls replace the bearer line
    // instead of adding another.
    void set_token(const std::string& t)
    {
        curl_slist_free_all(auth_);
        auth_ = nullptr;
        for (curl_slist* h = headers_; h; h = h->next) auth_ = curl_slist_append(auth_, h->data);
        auth_ = curl_slist_append(auth_, ("Authorization: Bearer " + t).c_str());
    }
    long rpc(const std::string& routine, const Json& body, Json* out = nullptr)
    {
        return post("/rest/v1/rpc/" + routine, body.dump(), out);
    }
    // Returns the HTTP status, or 0 when the transfer failed, for example on a refused connection
    // or after the 30 s timeout. `raw` receives the body bytes as they came; `out` is parsed from
    // those same bytes, so a gzip body gives a discarded value there.
    long post(const std::string& path, const std::string& body, Json* out = nullptr, std::string* raw = nullptr)
    {
        std::string local;
        std::string& reply = raw ? *raw : local;
        reply.clear();
        curl_easy_setopt(curl_, CURLOPT_URL, (base_ + path).c_str());
        // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
        // several threads.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 30000L);
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, gzip_ ? gzip_ : auth_ ? auth_ : headers_);
        // Turns off curl's own decoding, so the bytes stay as sent.
        curl_easy_setopt(curl_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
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
    curl_slist* gzip_ = nullptr;
};


// Sorts the caller's vector in place, so the order of arrival is lost. The index is p times the
// count, cut to a whole number and held to the last: 10 samples at p 0.5 give index 5, the sixth
// smallest. No samples give 0.
inline double percentile(std::vector<double>& v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Milliseconds that one call of f takes, on the steady clock, so a change of the system time does
// not disturb it.
template <typename F>
inline double timed(F f)
{
    auto t0 = Clock_::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock_::now() - t0).count();
}

// An unset or empty variable gives the fallback; text that does not start with a number gives 0,
// as atoi does.
inline int env_int(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Port 0 lets the kernel choose, and getsockname reads the choice. Nothing holds the port after
// the close, so the server should be started on it straight away.
inline unsigned short free_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Returns the child's pid, or -1 when fork fails. A program that cannot be executed shows only as
// a child exiting with 127, so the caller learns of it by getting no answer.
inline pid_t spawn(const std::vector<std::string>& args, const std::string& log)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(log.c_str(), "a", stderr);
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Asks with SIGTERM and polls 500 times at 10 ms, so a process has about 5 s to finish its work.
// waitpid gives 0 while the child runs; any other result ends the wait early. The guard keeps a
// failed fork's -1 from reaching kill, where it would address every process it may signal.
inline void stop(pid_t pid)
{
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, WNOHANG);
}

// Polls until a real request gets a 200, at least 10 s of pauses in all before it gives up. Behind
// the balancer this also proves that a server is reached, since haproxy alone would not produce
// that reply.
inline bool answers(const std::string& base)
{
    Client c(base, kDefaultPublishableKey);
    for (int i = 0; i < 1000; ++i) {
        if (c.post("/rest/v1/rpc/vaq_client_update", R"({"p_platform":"android"})") == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The throwaway PostgreSQL cluster of the run.
struct Cluster {
    std::string dir, address;
    int databases = 0;
    Cluster()
    {
        // The process id in the name keeps two bench programs running at once from sharing a
        // cluster folder.
        dir = (fs::temp_directory_path() / ("vaq-bench-pg-" + std::to_string(::getpid()))).string();
        std::string cmd = std::string(VAQ_SOURCE_DIR) + "/scripts/postgres-cluster start " + dir;
        FILE* out = ::popen(cmd.c_str(), "r");
        char line[512] = {};
        // The start script prints the address on its first line; the loop below strips the line
        // end and spaces. No output leaves address empty.
        if (out && std::fgets(line, sizeof line, out)) address = line;
        if (out) ::pclose(out);
        while (!address.empty() && (address.back() == '\n' || address.back() == ' ')) address.pop_back();
    }
    ~Cluster()
    {
        std::string cmd = std::string(VAQ_SOURCE_DIR) + "/scripts/postgres-cluster stop " + dir;
        std::system(cmd.c_str());
    }
    // Creates bench1, bench2 and so on, and swaps that name for whatever follows the last slash of
    // address: an address ending in "/main" comes back ending in "/bench1". An empty result means
    // that the database was not created.
    std::string new_database()
    {
        std::string name = "bench" + std::to_string(++databases);
        std::string cmd = "psql -q '" + address + "' -c 'CREATE DATABASE " + name + "' >/dev/null";
        if (std::system(cmd.c_str()) != 0) return {};
        return address.substr(0, address.rfind('/')) + "/" + name;
    }
};

// The cluster starts with the first call and stops at program exit, so a run on SQLite alone never
// starts one.
inline Cluster& cluster()
{
    static Cluster c;
    return c;
}

// Server threads per process: VAQ_BENCH_THREADS, else half the cores.
inline int default_threads()
{
    // With 16 cores this gives 8. The floor of 2 also covers hardware_concurrency() returning 0
    // when the count is unknown.
    return env_int("VAQ_BENCH_THREADS", static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2)));
}

// A given release is published as it is: the tweak function of Setup applies to the fixture
// release only.
struct SetupOptions {
    int threads = 0;      // per process; 0: default_threads()
    std::string release;  // a release folder published instead of the fixture release
};

// The servers of one setup, their data folders and (two processes) the balancer before them.
class Setup {
public:
    // `tweak` changes the fixture release before it is published.
    Setup(const std::string& engine, int processes, const std::string& binary,
          const std::function<void(Json&)>& tweak, const SetupOptions& options = {})
    {
        // Process id and counter together give each Setup its own folder, even when one program
        // builds several.
        root_ = (fs::temp_directory_path() / ("vaq-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)))
                    .string();
        std::string store;
        if (engine == "postgresql") {
            store = cluster().new_database();
            // The failures checked here set error and return instead of throwing, and base may
            // still be empty then. The object is complete all the same, so its destructor stops
            // whatever was already started.
            if (store.empty()) {
                error = "no PostgreSQL cluster";
                return;
            }
        }
        std::string release = options.release.empty()
                                  ? vaq::server::testing::write_fixture_release(root_ + "/release", "bench", tweak)
                                  : options.release;
        std::vector<unsigned short> ports;
        this->store = store;
        data_dir = root_ + "/data0";
        for (int i = 0; i < processes; ++i) {
            std::string data = root_ + "/data" + std::to_string(i);
            fs::create_directories(data);
            Json s = Settings{}.to_json();
            s["threads"] = options.threads > 0 ? options.threads : default_threads();
            // A small password hash cost and a wide auth limit, so that signing in many players
            // neither dominates the load nor gets refused.
            s["argon2_opslimit"] = 1;
            s["argon2_memlimit"] = 8192;
            s["auth_rate_limit"] = 1000000;
            s["store"] = store;
            s["files_dir"] = root_;  // one card-art folder for the processes of a setup
            // haproxy connects from this address and adds the player's address in a header (option
            // forwardfor), which the servers accept only from a proxy they trust.
            s["trusted_proxies"] = Json::array({"127.0.0.1"});
            std::ofstream(data + "/settings.json") << s.dump(2);
            // Published once, before the first server starts. The other processes see the release
            // through the shared store and files_dir, so more than one process needs PostgreSQL:
            // with an empty store each data folder has its own SQLite file.
            if (i == 0) {
                // The command goes through the shell unquoted, so binary, release and the
                // temporary path must not contain spaces or shell characters.
                std::string cmd = binary + " publish " + release + " --data " + data + " >/dev/null 2>>" + root_ + "/publish.log";
                if (std::system(cmd.c_str()) != 0) {
                    error = "publish failed";
                    return;
                }
            }
            unsigned short port = free_port();
            std::string listen = "127.0.0.1:" + std::to_string(port);
            pids_.push_back(spawn({binary, "serve", "--data", data, "--listen", listen, "--public-url", "http://" + listen},
                                  root_ + "/server" + std::to_string(i) + ".log"));
            // Waiting here also means that this server holds its port before the next free_port()
            // call, which therefore cannot return the same one.
            if (!answers("http://" + listen)) {
                error = "server did not start";
                return;
            }
            ports.push_back(port);
        }
        base = "http://127.0.0.1:" + std::to_string(ports[0]);
        if (processes > 1) {
            unsigned short front = free_port();
            std::ofstream cfg(root_ + "/haproxy.cfg");
            cfg << "global\n  maxconn 8192\n"
                << "defaults\n  mode http\n  timeout connect 5s\n  timeout client 60s\n  timeout server 60s\n"
                << "  timeout tunnel 1h\n  option http-keep-alive\n"
                << "frontend vaq\n  bind 127.0.0.1:" << front << "\n  option forwardfor\n  default_backend servers\n"
                << "backend servers\n  balance roundrobin\n";
            for (std::size_t i = 0; i < ports.size(); ++i) cfg << "  server s" << i << " 127.0.0.1:" << ports[i] << "\n";
            // The text may still sit in the stream's buffer; closing writes it out before haproxy
            // reads the file.
            cfg.close();
            pids_.push_back(spawn({"haproxy", "-f", root_ + "/haproxy.cfg"}, root_ + "/haproxy.log"));
            base = "http://127.0.0.1:" + std::to_string(front);
            if (!answers(base)) error = "haproxy did not start";
        }
    }
    ~Setup()
    {
        // The children go first because they still write to the folder. Their logs are deleted
        // with it, so copy them out beforehand when looking into a failed start.
        for (pid_t p : pids_) stop(p);
        fs::remove_all(root_);
    }
    std::string base;
    std::string error;
    // Where the first process keeps its data, and the store (empty: that folder's SQLite file),
    // for a bench that fills the store itself.
    std::string data_dir, store;

private:
    static inline int count_ = 0;
    std::string root_;
    std::vector<pid_t> pids_;
};

// One kind of request of a run: every latency, the counts and the span it ran.
struct Kind {
    std::vector<double> ms;
    long requests = 0, refused = 0, errors = 0;
    // Divisor of the rates, so it must be set before count_kinds or print_beside reads this kind.
    double seconds = 0;
};
using Figures = std::map<std::string, Kind>;

// <kind>_per_s, _p50_ms, _p99_ms and _errors of `prefix + kind` for each kind.
inline void count_kinds(benchmark::State& state, Figures& figures, const std::string& prefix,
                        std::initializer_list<const char*> kinds)
{
    for (const char* kind : kinds) {
        // Creates an empty entry when the key is missing. The prefix has to be the engine and a
        // slash, as in "sqlite/", for print_beside to find the same entries.
        Kind& k = figures[prefix + kind];
        const std::string name = kind;
        // For example, 1200 requests in 8 s are reported as 150 per second.
        state.counters[name + "_per_s"] = static_cast<double>(k.requests) / k.seconds;
        state.counters[name + "_p50_ms"] = percentile(k.ms, 0.50);
        state.counters[name + "_p99_ms"] = percentile(k.ms, 0.99);
        state.counters[name + "_errors"] = static_cast<double>(k.errors);
    }
}

// One line: the rate and the percentiles of `mine` over those of `reference` of the same run.
inline void print_beside(Figures& figures, const std::string& engine, const char* mine, const char* reference)
{
    auto a = figures.find(engine + "/" + mine), b = figures.find(engine + "/" + reference);
    // Engines that were filtered out, or whose bench recorded nothing for the reference, print no
    // line instead of a division by zero.
    if (a == figures.end() || b == figures.end() || b->second.requests == 0) return;
    Kind &x = a->second, &y = b->second;
    // Each figure is mine divided by the reference: 300 per second against 200 prints 1.50. Above
    // 1 is better for the rate and worse for the two latencies.
    std::printf("  %-10s %-6s / %-5s  per s %.2f   p50 %.2f   p99 %.2f\n", engine.c_str(), mine, reference,
                (static_cast<double>(x.requests) / x.seconds) / (static_cast<double>(y.requests) / y.seconds),
                percentile(x.ms, 0.5) / percentile(y.ms, 0.5), percentile(x.ms, 0.99) / percentile(y.ms, 0.99));
}

// Registers `name/<engine>/64` for SQLite and PostgreSQL (or VAQ_BENCH_ENGINES), runs them, then
// prints each pair of kinds beside each other under `title`.
inline int run_per_engine(int argc, char** argv, const std::string& name, void (*bench)(benchmark::State&, std::string),
                          const char* title, Figures& figures,
                          std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    // Must come before any thread uses curl, since the implicit setup in curl_easy_init is not
    // thread-safe in every build.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::vector<std::string> engines = {"sqlite", "postgresql"};
    // The variable names one engine, not a list, and replaces both defaults. Setup treats any name
    // other than "postgresql" as SQLite.
    if (const char* only = std::getenv("VAQ_BENCH_ENGINES")) engines = {only};
    // The 64 is only part of the name and is not passed on. With manual time the bench must report
    // its span through SetIterationTime, and being a plain function it must reach the same
    // `figures` object by itself.
    for (const std::string& engine : engines)
        benchmark::RegisterBenchmark((name + "/" + engine + "/64").c_str(), bench, engine)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%s:\n", title);
    // Runs after all benches, as each ratio needs both kinds of an engine to be complete.
    for (const std::string& engine : engines)
        for (const auto& [mine, reference] : pairs) print_beside(figures, engine, mine, reference);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vaq::bench::load
