// The chat under load against a real vaq-server process on loopback (SQLite, its data folder),
// in one run:
//   game/64    64 clients (threads, one keep-alive connection and one player each) run vaq_game
//              "sync" in turn: the reference of the same run
//   chat/64    the same 64 players, in pairs of friends, run vaq_chat "send" (a new request id)
//              and "view" in turn
//   fanout/200 200 players (100 pairs of friends), each with a realtime socket joined on its own
//              chat events; one message at a time from a friend, timed from the send's start to
//              the change notice on the recipient's socket
// for VAQ_BENCH_SECONDS each (10 unless set). Prints actions/s and p50/p99, then chat ÷ game.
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
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "server/core/crypto.h"
#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/tests/support/fixture_release.h"
#include "server/tests/support/ws_client.h"

using namespace vaq::server;
using Clock_ = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

std::size_t collect(char* d, std::size_t s, std::size_t n, void* u)
{
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
}

// One keep-alive connection of one player.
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
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    long post(const std::string& path, const std::string& body, Json* out = nullptr)
    {
        std::string reply;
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
    long rpc(const std::string& routine, const Json& body, Json* out = nullptr)
    {
        return post("/rest/v1/rpc/" + routine, body.dump(), out);
    }

    // Signs up and in; the player's friend code from the social overview.
    bool sign_up(const std::string& email)
    {
        Json cred = {{"email", email}, {"password", "secret12"}}, reply;
        post("/auth/v1/signup", cred.dump());
        post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
        if (!reply.is_object() || !reply.contains("access_token")) return false;
        token = reply["access_token"].get<std::string>();
        user_id = reply.value("user", Json::object()).value("id", "");
        curl_slist_free_all(auth_);
        auth_ = nullptr;
        for (curl_slist* h = headers_; h; h = h->next) auth_ = curl_slist_append(auth_, h->data);
        auth_ = curl_slist_append(auth_, ("Authorization: Bearer " + token).c_str());
        if (rpc("vaq_social", {{"p_action", "overview"}}, &reply) != 200) return false;
        code = reply.value("my_code", "");
        return !code.empty();
    }
    long send(const std::string& peer, const std::string& body)
    {
        return rpc("vaq_chat", {{"p_action", "send"}, {"p_code", peer}, {"p_before", 0}, {"p_body", body},
                                {"p_request", crypto::uuid_v4()}});
    }

    std::string token, user_id, code;

private:
    std::string base_;
    CURL* curl_;
    curl_slist* headers_ = nullptr;
    curl_slist* auth_ = nullptr;
};

// a asks b by code, b accepts.
bool befriend(Client& a, Client& b)
{
    Json look;
    if (a.rpc("vaq_social", {{"p_action", "lookup"}, {"p_code", b.code}}, &look) != 200) return false;
    if (a.rpc("vaq_social", {{"p_action", "request"}, {"p_code", b.code}, {"p_expected", look["lookup"]["revision"]}}) != 200)
        return false;
    if (b.rpc("vaq_social", {{"p_action", "lookup"}, {"p_code", a.code}}, &look) != 200) return false;
    return b.rpc("vaq_social", {{"p_action", "accept"}, {"p_code", a.code}, {"p_expected", look["lookup"]["revision"]}}) ==
           200;
}

double percentile(std::vector<double> v, double p)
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

// One vaq-server process on its own data folder's SQLite file, stopped with the run.
class Server {
public:
    Server()
    {
        root_ = (fs::temp_directory_path() / ("vaq-social-bench-" + std::to_string(::getpid()))).string();
        const std::string data = root_ + "/data";
        fs::create_directories(data);
        const std::string release = vaq::server::testing::write_fixture_release(root_ + "/release", "bench");
        Json s = Settings{}.to_json();
        s["threads"] = env_int("VAQ_BENCH_THREADS", static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2)));
        s["argon2_opslimit"] = 1;
        s["argon2_memlimit"] = 8192;
        s["auth_rate_limit"] = 1000000;
        s["files_dir"] = root_;
        std::ofstream(data + "/settings.json") << s.dump(2);
        const std::string binary = VAQ_SERVER_BINARY;
        if (std::system((binary + " publish " + release + " --data " + data + " >/dev/null 2>>" + root_ + "/publish.log").c_str()) != 0) {
            error = "publish failed";
            return;
        }
        port = free_port();
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen((root_ + "/server.log").c_str(), "a", stderr);
            std::freopen("/dev/null", "w", stdout);
            ::execl(binary.c_str(), binary.c_str(), "serve", "--data", data.c_str(), "--listen", listen.c_str(),
                    "--public-url", ("http://" + listen).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        base = "http://" + listen;
        Client probe(base, kDefaultPublishableKey);
        for (int i = 0; i < 1000; ++i) {
            if (probe.post("/rest/v1/rpc/vaq_client_update", R"({"p_platform":"android"})") == 200) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        error = "server did not start";
    }
    ~Server()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 500 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, WNOHANG);
        }
        fs::remove_all(root_);
    }
    std::string base, error;
    unsigned short port = 0;

private:
    std::string root_;
    pid_t pid_ = -1;
};

Server& server()
{
    static Server s;
    return s;
}

// Players in pairs of friends, made once per count and kept for the run.
std::vector<std::unique_ptr<Client>>& players(std::size_t count)
{
    static std::map<std::size_t, std::vector<std::unique_ptr<Client>>> made;
    auto& list = made[count];
    if (!list.empty()) return list;
    std::vector<std::thread> threads;
    list.resize(count);
    for (std::size_t pair = 0; pair < count / 2; ++pair)
        threads.emplace_back([pair, count, &list] {
            for (std::size_t k = 0; k < 2; ++k) {
                auto c = std::make_unique<Client>(server().base, kDefaultPublishableKey);
                c->sign_up("social" + std::to_string(count) + "-" + std::to_string(pair * 2 + k) + "@example.com");
                list[pair * 2 + k] = std::move(c);
            }
            befriend(*list[pair * 2], *list[pair * 2 + 1]);
        });
    for (auto& t : threads) t.join();
    return list;
}

struct Figures {
    double per_s = 0, p50 = 0, p99 = 0;
};
std::map<std::string, Figures> results;

void report(benchmark::State& state, const std::string& name, std::vector<double>& samples, double elapsed, long errors)
{
    Figures f{static_cast<double>(samples.size()) / elapsed, percentile(samples, 0.50), percentile(samples, 0.99)};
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
    for (auto _ : state) {
        std::vector<std::vector<double>> samples(list.size());
        std::vector<long> errors(list.size(), 0);
        std::vector<std::thread> threads;
        const auto until = Clock_::now() + std::chrono::seconds(seconds);
        const auto t0 = Clock_::now();
        for (std::size_t i = 0; i < list.size(); ++i)
            threads.emplace_back([&, i] {
                Client& c = *list[i];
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

// 200 sockets open; one message at a time, from the send's start to the recipient's notice.
void BM_Fanout(benchmark::State& state)
{
    using vaq::server::testing::WsClient;
    if (!server().error.empty()) {
        state.SkipWithError(server().error.c_str());
        return;
    }
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    auto& list = players(200);
    const std::string target = std::string("/realtime/v1/websocket?apikey=") + kDefaultPublishableKey + "&vsn=1.0.0";
    std::vector<std::unique_ptr<WsClient>> sockets;
    for (auto& c : list) {
        auto ws = std::make_unique<WsClient>();
        if (!ws->connect(server().port, target)) {
            state.SkipWithError("a socket did not connect");
            return;
        }
        ws->send(vaq::server::testing::phoenix_join("realtime:dream:" + c->user_id, "vaq_chat_events",
                                                    "user_id=eq." + c->user_id, c->token));
        auto joined = ws->read_event("phx_reply", 10000);
        if (!joined || (*joined)["payload"].value("status", "") != "ok") {
            state.SkipWithError("a join was refused");
            return;
        }
        sockets.push_back(std::move(ws));
    }
    for (auto _ : state) {
        std::vector<double> samples;
        long errors = 0;
        const auto until = Clock_::now() + std::chrono::seconds(seconds);
        const auto t0 = Clock_::now();
        for (std::size_t n = 0; Clock_::now() < until; ++n) {
            const std::size_t to = n % list.size();
            Client& from = *list[to ^ 1];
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
        report(state, "fanout/200", samples, elapsed, errors);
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
    benchmark::RegisterBenchmark("BM_Fanout/200", BM_Fanout)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (results.count("game/64") && results.count("chat/64")) {
        const Figures &chat = results["chat/64"], &game = results["game/64"];
        std::printf("\nchat/64 ÷ game/64 (same run): actions/s %.2f   p50 %.2f   p99 %.2f\n", chat.per_s / game.per_s,
                    chat.p50 / game.p50, chat.p99 / game.p99);
    }
    if (results.count("fanout/200"))
        std::printf("fan-out with 200 sockets: send → recipient's socket p50 %.2f ms, p99 %.2f ms\n",
                    results["fanout/200"].p50, results["fanout/200"].p99);
    benchmark::Shutdown();
    return 0;
}
