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
#include <curl/curl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "server/core/crypto.h"
#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/tests/support/fixture_release.h"

using namespace vaq::server;
using Clock_ = std::chrono::steady_clock;
namespace fs = std::filesystem;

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
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 30000L);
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

int env_int(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

unsigned short free_port()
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

pid_t spawn(const std::vector<std::string>& args, const std::string& log)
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

void stop(pid_t pid)
{
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, WNOHANG);
}

bool answers(const std::string& base)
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
        dir = (fs::temp_directory_path() / ("vaq-bench-pg-" + std::to_string(::getpid()))).string();
        std::string cmd = std::string(VAQ_SOURCE_DIR) + "/scripts/postgres-cluster start " + dir;
        FILE* out = ::popen(cmd.c_str(), "r");
        char line[512] = {};
        if (out && std::fgets(line, sizeof line, out)) address = line;
        if (out) ::pclose(out);
        while (!address.empty() && (address.back() == '\n' || address.back() == ' ')) address.pop_back();
    }
    ~Cluster()
    {
        std::string cmd = std::string(VAQ_SOURCE_DIR) + "/scripts/postgres-cluster stop " + dir;
        std::system(cmd.c_str());
    }
    std::string new_database()
    {
        std::string name = "bench" + std::to_string(++databases);
        std::string cmd = "psql -q '" + address + "' -c 'CREATE DATABASE " + name + "' >/dev/null";
        if (std::system(cmd.c_str()) != 0) return {};
        return address.substr(0, address.rfind('/')) + "/" + name;
    }
};

Cluster& cluster()
{
    static Cluster c;
    return c;
}

// The servers of one setup, their data folders and (two processes) the balancer before them.
class Setup {
public:
    Setup(const std::string& engine, int processes, const std::string& binary)
    {
        root_ = (fs::temp_directory_path() / ("vaq-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)))
                    .string();
        std::string store;
        if (engine == "postgresql") {
            store = cluster().new_database();
            if (store.empty()) {
                error = "no PostgreSQL cluster";
                return;
            }
        }
        std::string release = vaq::server::testing::write_fixture_release(root_ + "/release", "bench", [](Json& body) {
            body["station_config"]["daily_demo_packs"] = 1000000000;  // tickets never run out
        });
        std::vector<unsigned short> ports;
        for (int i = 0; i < processes; ++i) {
            std::string data = root_ + "/data" + std::to_string(i);
            fs::create_directories(data);
            Json s = Settings{}.to_json();
            s["threads"] = env_int("VAQ_BENCH_THREADS", static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2)));
            s["argon2_opslimit"] = 1;
            s["argon2_memlimit"] = 8192;
            s["auth_rate_limit"] = 1000000;
            s["store"] = store;
            s["files_dir"] = root_;  // one card-art folder for the processes of a setup
            s["trusted_proxies"] = Json::array({"127.0.0.1"});
            std::ofstream(data + "/settings.json") << s.dump(2);
            if (i == 0) {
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
            cfg.close();
            pids_.push_back(spawn({"haproxy", "-f", root_ + "/haproxy.cfg"}, root_ + "/haproxy.log"));
            base = "http://127.0.0.1:" + std::to_string(front);
            if (!answers(base)) error = "haproxy did not start";
        }
    }
    ~Setup()
    {
        for (pid_t p : pids_) stop(p);
        fs::remove_all(root_);
    }
    std::string base;
    std::string error;

private:
    static inline int count_ = 0;
    std::string root_;
    std::vector<pid_t> pids_;
};

void run_client(const std::string& base, int n, Clock_::time_point until, Samples& out)
{
    Client c(base, kDefaultPublishableKey);
    std::string email = "load" + std::to_string(n) + "@example.com";
    Json cred = {{"email", email}, {"password", "secret12"}}, reply;
    c.post("/auth/v1/signup", cred.dump());
    c.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
    if (!reply.is_object() || !reply.contains("access_token")) {
        ++out.errors;
        return;
    }
    c.set_token(reply["access_token"].get<std::string>());
    c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", &reply);
    std::int64_t revision = reply.value("revision", std::int64_t{0});
    std::string content = reply.value("content_version", "");
    auto change = [&](const char* action, Json args) {
        Json body = {{"p_action", action}, {"p_args", args}, {"p_request", crypto::uuid_v4()},
                     {"p_expected", revision}, {"p_content", content}};
        // Only the revision is read back: the clients share the machine with the server.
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

struct Figures {
    double actions_per_s = 0, trip_p99 = 0, sync_p99 = 0;
};
std::map<std::string, Figures> results;

void BM_Load(benchmark::State& state, std::string engine, int processes, int clients, std::string binary,
             std::string name)
{
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    Setup setup(engine, processes, binary);
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<Samples> samples(static_cast<std::size_t>(clients));
        std::vector<std::thread> threads;
        auto until = Clock_::now() + std::chrono::seconds(seconds);
        auto t0 = Clock_::now();
        for (int i = 0; i < clients; ++i) threads.emplace_back(run_client, setup.base, i, until, std::ref(samples[i]));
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
        Figures f;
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
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::srand(static_cast<unsigned>(::getpid()));
    std::string server = VAQ_SERVER_BINARY;
    const char* before = std::getenv("VAQ_BENCH_BEFORE_SERVER");
    std::vector<int> client_counts = {64, 256};
    if (const char* only = std::getenv("VAQ_BENCH_CLIENTS")) client_counts = {std::atoi(only)};
    auto add = [&](const std::string& engine, int processes, int clients, const std::string& binary, const std::string& tag) {
        std::string name = tag + engine + "/" + std::to_string(processes) + "/" + std::to_string(clients);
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
