#pragma once
#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/core/settings.h"
#include "server/tests/support/http_client.h"

namespace vaq::server::testing {

// The vaq-server program itself, started as a child on a loopback port.
class ServerProcess {
public:
    ServerProcess(std::string data, unsigned short port, std::string binary = VAQ_SERVER_BINARY)
        : data_(std::move(data)), port_(port), binary_(std::move(binary))
    {
    }
    ~ServerProcess() { kill(SIGKILL); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    unsigned short port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& data_dir() const { return data_; }
    // Starts `vaq-server serve` and waits until it answers; false when it never does. When
    // another program holds the port, the child moves to a free one: url() after start().
    bool start(const std::vector<std::string>& extra_args = {});
    // Sends the signal and waits; the exit status, or -1 when it is still running after 10 s.
    int kill(int sig);
    // Still running (not exited, not killed).
    bool running();
    // A public routine answers 200 within `limit`; the time taken goes to `took` when given.
    bool answers_within(std::chrono::milliseconds limit, std::chrono::milliseconds* took = nullptr) const;

    // Figures of the running child from /proc.
    std::int64_t resident_bytes() const;  // VmRSS
    int open_descriptors() const;
    std::string log() const;  // what it wrote to stderr

private:
    bool spawn(const std::vector<std::string>& extra_args);

    std::string data_;
    unsigned short port_;
    std::string binary_;
    pid_t pid_ = 0;
};

// The process still runs and answers the next request within the second the service promises.
::testing::AssertionResult still_serving(ServerProcess& server);

// A loopback port nobody listens on right now.
unsigned short free_port();

// A data folder under `root` with a cheap password hash and the fixture release published by the
// command; `tweak` may change the settings file first. `store` names the store in the settings
// file (empty: the folder's SQLite file).
std::string prepared_data_dir(const std::string& root, const std::function<void(Settings&)>& tweak = {},
                              const std::string& store = {});

// Raises this process's soft descriptor limit towards `wanted` (never past the hard limit); a child
// started afterwards inherits it. True when the limit now reaches `wanted`.
bool raise_descriptor_limit(std::uint64_t wanted);

// Polls `condition` until it holds or `deadline` passes; true when it held.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

}  // namespace vaq::server::testing
