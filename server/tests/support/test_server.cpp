/*
 * Starts the server inside the test process on its own folder, store and fake clock, and signs
 * accounts up through its HTTP interface. The constructor writes the settings, starts the app and
 * then publishes the fixture release into the running app's database, throwing at the first error.
 * The destructor stops the app before it removes the folder. Folders from make_temp_dir are also
 * noted for removal at program exit, for those that no test object cleans up.
 */
#include "server/tests/support/test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "server/content/content_service.h"
#include "server/store/migrations.h"
#include "server/tests/support/fixture_release.h"

namespace vaq::server::testing {

namespace {

// Folders of fixtures a test program keeps to its end (shared worlds, servers held in statics):
// removed when the program exits, so runs leave nothing behind.
void remove_at_exit(const std::string& dir)
{
    // Both statics live on the heap and are never freed, so the exit handler still finds them
    // whatever the order of static destruction.
    static std::mutex* guard = new std::mutex;
    static std::vector<std::string>* dirs = [] {
        std::atexit([] {
            std::lock_guard lock(*guard);
            for (const auto& d : *dirs) {
                std::error_code ec;
                std::filesystem::remove_all(d, ec);
            }
        });
        return new std::vector<std::string>;
    }();
    std::lock_guard lock(*guard);
    dirs->push_back(dir);
}

}  // namespace

std::string make_temp_dir(const std::string& prefix)
{
    // mkdtemp replaces the six X in place, so it needs a writable buffer.
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    char* made = ::mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    remove_at_exit(made);
    return made;
}

TestServer::TestServer(const std::function<void(Settings&)>& tweak, bool with_release)
    : dir_(make_temp_dir("vaq-server-test-")), clock_(1767225600)  // 2026-01-01T00:00:00Z
{
    auto r = open_test_data_dir(dir_ + "/data", store_.address());
    if (!r.error.empty()) throw std::runtime_error(r.error);
    Settings s = r.settings;
    s.listen = "127.0.0.1:0";
    s.public_url.clear();
    s.threads = 4;
    s.argon2_opslimit = 1;
    s.argon2_memlimit = 8192;
    s.auth_rate_limit = 100000;
    // Runs after the test defaults, so a test can override them, with a strict auth_rate_limit for
    // instance.
    if (tweak) tweak(s);
    app_ = std::make_unique<ServerApp>(s, clock_);
    if (auto e = app_->start(); !e.empty()) throw std::runtime_error(e);
    if (with_release) {
        std::string release_dir = write_fixture_release(dir_ + "/release");
        Release rel;
        if (auto e = read_release_dir(release_dir, rel); !e.empty()) throw std::runtime_error(e);
        if (auto e = ContentService::publish(app_->db(), s.files_root(), rel, release_dir, clock_.unix_seconds()); !e.empty())
            throw std::runtime_error(e);
    }
}

TestServer::~TestServer()
{
    // The app must let go of its files and database first; store_ drops its database after this
    // body has run.
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

TestServer::Account TestServer::new_account(const std::string& email)
{
    return create_account(client(), email.empty() ? "player" + std::to_string(++accounts_) + "@example.com" : email);
}

TestServer::Account create_account(const HttpClient& c, const std::string& email)
{
    TestServer::Account a;
    a.email = email;
    a.password = "correct horse";
    auto up = c.post("/auth/v1/signup", {{"email", a.email}, {"password", a.password}}, false);
    EXPECT_EQ(up.status, 200) << up.body;
    auto in = c.post("/auth/v1/token?grant_type=password", {{"email", a.email}, {"password", a.password}}, false);
    EXPECT_EQ(in.status, 200) << in.body;
    // EXPECT only records a failure, so a refused sign-in goes on to throw at the first missing
    // field.
    a.user_id = in.json["user"]["id"].get<std::string>();
    a.access_token = in.json["access_token"].get<std::string>();
    a.refresh_token = in.json["refresh_token"].get<std::string>();
    return a;
}

}  // namespace vaq::server::testing
