/*
 * Runs the server binary as a child process and watches it from outside through HTTP, signals and
 * /proc. start() calls spawn(), which forks, executes and polls until the child answers, and moves
 * to another port when a foreign listener got in the way. pid_ ties the methods together:
 * running() and kill() reap an ended child and set it to 0, after which both treat the child as
 * gone. The free functions prepare what a child needs first: a data folder with a published
 * release, a port and enough descriptors.
 */
#include "server/tests/support/server_process.h"
#include "server/tests/support/test_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/tests/support/fixture_release.h"
#include "server/tests/support/listening_socket.h"

namespace vaq::server::testing {

bool ServerProcess::start(const std::vector<std::string>& extra_args)
{
    // Another test's server may take the port while this child is not listening (between the
    // probe for a free port and the bind, or across a restart): then a new port, and url() with it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) port_ = free_port();
        if (spawn(extra_args)) return true;
        // A child still alive but silent isn't replaced, since a new fork would overwrite pid_ and
        // lose it.
        if (running() || !listens_on(0, port_)) return false;  // it failed on its own
    }
    return false;
}

bool ServerProcess::spawn(const std::vector<std::string>& extra_args)
{
    std::string listen = "127.0.0.1:" + std::to_string(port_);
    std::string public_url = url();
    std::vector<std::string> args = {"vaq-server", "serve", "--data", data_, "--listen", listen, "--public-url", public_url};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    // The pointers lead into the strings of args, so args must stay unchanged from here to execv.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string out = data_ + "/server.log";
    // A failed fork stores -1, which running() reads as no child, so the wait ends at its first
    // poll.
    pid_ = ::fork();
    if (pid_ == 0) {
        std::freopen(out.c_str(), "a", stderr);
        ::execv(binary_.c_str(), argv.data());
        ::_exit(127);
    }
    HttpClient probe(url(), kDefaultPublishableKey);
    probe.timeout_ms = 2000;
    // Generous: a loaded machine may take a while to start a process.
    bool up = wait_until(
        [&] {
            // A dead child ends the wait early. The pid in the listening check keeps a 200 from a
            // foreign server on this port from counting.
            return !running() ||
                   (listens_on(pid_, port_) && probe.rpc("vaq_client_update", Json::object()).status == 200);
        },
        std::chrono::seconds(30));
    return up && running();
}

int ServerProcess::kill(int sig)
{
    // ::kill with 0 would signal the test's own process group, and with -1 nearly every process.
    if (pid_ <= 0) return 0;
    ::kill(pid_, sig);
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            // An exit code comes back as it is; death by SIGKILL (9) gives 128 + 9 = 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

bool ServerProcess::running()
{
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // The exit status is consumed here, so a later kill() returns 0 whatever it was.
        pid_ = 0;
        return false;
    }
    return true;
}

bool ServerProcess::answers_within(std::chrono::milliseconds limit, std::chrono::milliseconds* took) const
{
    HttpClient probe(url(), kDefaultPublishableKey);
    probe.timeout_ms = static_cast<long>(limit.count());
    auto start = std::chrono::steady_clock::now();
    long status = probe.rpc("vaq_client_update", Json::object()).status;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (took) *took = elapsed;
    return status == 200 && elapsed <= limit;
}

std::int64_t ServerProcess::resident_bytes() const
{
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // The kernel gives the figure in kB: "VmRSS: 2048 kB" returns 2048 × 1024 = 2097152.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10) * 1024;
    return -1;
}

int ServerProcess::open_descriptors() const
{
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return ec ? -1 : n;
}

std::string ServerProcess::log() const
{
    std::ifstream in(data_ + "/server.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

::testing::AssertionResult still_serving(ServerProcess& server)
{
    if (!server.running()) return ::testing::AssertionFailure() << "the process ended:\n" << server.log();
    std::chrono::milliseconds took{};
    if (!server.answers_within(std::chrono::seconds(1), &took))
        return ::testing::AssertionFailure() << "the next request took " << took.count() << " ms";
    return ::testing::AssertionSuccess();
}

unsigned short free_port()
{
    // Port 0 lets the system choose. The acceptor closes on return, so another program can take
    // the port before the child binds it.
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

std::string prepared_data_dir(const std::string& root, const std::function<void(Settings&)>& tweak,
                              const std::string& store)
{
    std::string data = root + "/data";
    auto r = open_test_data_dir(data, store);
    EXPECT_EQ(r.error, "");
    Settings s = r.settings;
    s.argon2_opslimit = 1;
    s.argon2_memlimit = 8192;
    if (tweak) tweak(s);
    // Written before the publish command, which finds its store through this file.
    std::ofstream(data + "/settings.json", std::ios::trunc) << s.to_json().dump(2);
    std::string release = write_fixture_release(root + "/release");
    std::string cmd = std::string(VAQ_SERVER_BINARY) + " publish " + release + " --data " + data + " >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return data;
}

bool raise_descriptor_limit(std::uint64_t wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur >= wanted) return true;
    // With a soft limit of 1024, a hard limit of 4096 and 10000 wanted, the limit rises to 4096
    // and the result is false.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, wanted);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    return limit.rlim_cur >= wanted;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        // The condition is tested before the clock, so it runs at least once even with a zero
        // deadline.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace vaq::server::testing
