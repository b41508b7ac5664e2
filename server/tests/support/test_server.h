#pragma once
#include <memory>
#include <string>

#include "server/app/server_app.h"
#include "server/core/clock.h"
#include "server/tests/support/http_client.h"
#include "server/tests/support/test_store.h"

namespace vaq::server::testing {

// A real server on an ephemeral loopback port with a temporary data folder and a fake clock.
class TestServer {
public:
    // `tweak` may change settings before the start (rate limits, time-outs, …).
    explicit TestServer(const std::function<void(Settings&)>& tweak = {}, bool with_release = true);
    ~TestServer();

    unsigned short port() const { return app_->port(); }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }
    HttpClient client() const { return HttpClient(base_url(), app_->settings().publishable_key); }
    ServerApp& app() { return *app_; }
    const Settings& settings() const { return app_->settings(); }
    FakeClock& clock() { return clock_; }
    const std::string& data_dir() const { return dir_; }

    // Signs up and signs in a new account; returns the access token (fails the test otherwise).
    struct Account {
        std::string email, password, user_id, access_token, refresh_token;
    };
    Account new_account(const std::string& email = {});

private:
    std::string dir_;
    TestStore store_;
    FakeClock clock_;
    std::unique_ptr<ServerApp> app_;
    int accounts_ = 0;
};

// Signs up and signs in a new account through `client` (a server of ours, in process or not).
TestServer::Account create_account(const HttpClient& client, const std::string& email);

// A fresh temporary folder under the system's temp directory.
std::string make_temp_dir(const std::string& prefix);

}  // namespace vaq::server::testing
