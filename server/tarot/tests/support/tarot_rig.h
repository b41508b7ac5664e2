#pragma once
// The real server for the tarot tests: a store and data folder of their own that outlive any one
// server on them (a restart, or two servers at once as two processes would be), each server
// with its own fake clock, and a release of ten memory cards so a spread can be drawn.
#include <functional>
#include <memory>
#include <string>

#include "server/app/server_app.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::tarot::testing {

using server::testing::HttpClient;
using server::testing::HttpResult;

// The tests' content release: the server fixture with memory cards c5 to c10 added, so that six
// different memory cards can be drawn.
std::string write_tarot_release(const std::string& dir);

// The key the chat provider of these tests finds in VAQ_TAROT_TEST_KEY.
inline constexpr const char* TEST_KEY = "sk-tarot-test-0123456789";
inline constexpr const char* TEST_KEY_ENV = "VAQ_TAROT_TEST_KEY";
// Settings whose provider is the chat client at `base_url` (a loopback stand-in).
std::function<void(Settings&)> chat_at(const std::string& base_url);

class TarotServer {
public:
    TarotServer(const std::string& data_dir, const std::string& store, const std::function<void(Settings&)>& tweak,
                std::int64_t start_time);
    ~TarotServer();
    ServerApp& app() { return *app_; }
    FakeClock& clock() { return clock_; }
    HttpClient client(const std::string& token = {}) const;

private:
    FakeClock clock_;
    std::unique_ptr<ServerApp> app_;
};

// Writes a content release into a folder and returns the folder.
using ReleaseWriter = std::function<std::string(const std::string& dir)>;

class TarotRig {
public:
    explicit TarotRig(const std::function<void(Settings&)>& tweak = {}, const ReleaseWriter& release = write_tarot_release);
    ~TarotRig();

    // The server running now; start() replaces it by a new one on the same store (with the rig's
    // settings unless others are given), stop() ends it.
    TarotServer& server() { return *server_; }
    TarotServer& start(const std::function<void(Settings&)>& tweak = {});
    void stop() { server_.reset(); }
    // Another server on the same store beside this one, as a second process.
    std::unique_ptr<TarotServer> second(const std::function<void(Settings&)>& tweak = {});
    FakeClock& clock() { return server_->clock(); }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(server_->app().port()); }
    std::string publishable_key() const { return server_->app().settings().publishable_key; }

    // A new account's access token.
    std::string new_player();
    HttpResult overview(const std::string& token);
    HttpResult draw(const std::string& token, const std::string& question, const std::string& request_id = {});
    HttpResult interpret(const std::string& token, const std::string& reading_id);
    // Overviews until today's reading has `status` (a few seconds at most); its record.
    Json await_status(const std::string& token, const std::string& status);
    // Replaces a stored reading's spread, as the store holds it (pictures need cards they know).
    void store_spread(const std::string& reading_id, const Json& spread);

private:
    std::string dir_;
    server::testing::TestStore store_;
    std::function<void(Settings&)> tweak_;
    std::unique_ptr<TarotServer> server_;
    int accounts_ = 0;
};

}  // namespace vaq::server::tarot::testing
