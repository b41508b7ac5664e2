#include "server/tarot/tests/support/tarot_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/content/content_service.h"
#include "server/content/release.h"
#include "server/core/crypto.h"
#include "server/store/database.h"
#include "server/tests/support/fixture_release.h"

namespace vaq::server::tarot::testing {
namespace fs = std::filesystem;

namespace {

// Before any server thread reads the environment.
const bool key_in_environment = [] { return ::setenv(TEST_KEY_ENV, TEST_KEY, 1) == 0; }();

constexpr std::int64_t START = 1767225600;  // 2026-01-01T00:00:00Z, 08:00 of that day in UTC+8

void test_settings(Settings& s)
{
    s.listen = "127.0.0.1:0";
    s.public_url.clear();
    s.threads = 4;
    s.argon2_opslimit = 1;
    s.argon2_memlimit = 8192;
    s.auth_rate_limit = 100000;
    // The tests move the clock on by days.
    s.access_token_seconds = 90 * 86400;
}

}  // namespace

std::function<void(Settings&)> chat_at(const std::string& base_url)
{
    return [base_url](Settings& s) {
        s.tarot.provider.provider = ProviderKind::chat;
        s.tarot.provider.base_url = base_url;
        s.tarot.provider.api_key_env = TEST_KEY_ENV;
        s.tarot.provider.timeout_ms = 10000;
    };
}

std::string write_tarot_release(const std::string& dir)
{
    return server::testing::write_fixture_release(dir, "tarot", [&dir](Json& body) {
        static const char* names[] = {"雨夜", "旧信", "灯塔", "白猫", "纸鹤", "远山"};
        for (int i = 0; i < 6; ++i) {
            const std::string id = "c" + std::to_string(5 + i);
            const std::string bytes = "\x89PNG tarot fixture art of " + id;
            const std::string sha = crypto::sha256_hex(bytes);
            std::ofstream(fs::path(dir) / "files" / (sha + ".png"), std::ios::binary) << bytes;
            body["files"].push_back({{"name", sha + ".png"}, {"sha256", sha}, {"size", bytes.size()}});
            body["catalog"]["cards"].push_back({{"id", id},
                                                {"name", names[i]},
                                                {"value", 10 + i},
                                                {"set_id", "s2"},
                                                {"artwork", "{card_art}/" + sha + ".png"},
                                                {"description", "占卜用的记忆"}});
        }
    });
}

TarotServer::TarotServer(const std::string& data_dir, const std::string& store,
                         const std::function<void(Settings&)>& tweak, std::int64_t start_time)
    : clock_(start_time)
{
    auto r = server::testing::open_test_data_dir(data_dir, store);
    if (!r.error.empty()) throw std::runtime_error(r.error);
    Settings s = r.settings;
    test_settings(s);
    if (tweak) tweak(s);
    app_ = std::make_unique<ServerApp>(s, clock_);
    if (auto e = app_->start(); !e.empty()) throw std::runtime_error(e);
}

TarotServer::~TarotServer() = default;

HttpClient TarotServer::client(const std::string& token) const
{
    HttpClient c("http://127.0.0.1:" + std::to_string(app_->port()), app_->settings().publishable_key);
    c.token = token;
    return c;
}

TarotRig::TarotRig(const std::function<void(Settings&)>& tweak, const ReleaseWriter& release_writer)
    : dir_(server::testing::make_temp_dir("vaq-tarot-test-")), tweak_(tweak)
{
    start(tweak);
    const std::string release_dir = release_writer(dir_ + "/release");
    Release release;
    if (auto e = read_release_dir(release_dir, release); !e.empty()) throw std::runtime_error(e);
    ServerApp& app = server_->app();
    if (auto e = ContentService::publish(app.db(), app.settings().files_root(), release, release_dir, START);
        !e.empty())
        throw std::runtime_error(e);
}

TarotRig::~TarotRig()
{
    server_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

TarotServer& TarotRig::start(const std::function<void(Settings&)>& tweak)
{
    const std::int64_t now = server_ ? server_->clock().unix_seconds() : START;
    // A restart listens where the last server did, so its clients find it again.
    const int port = server_ ? server_->app().port() : 0;
    server_.reset();
    const auto settings = tweak ? tweak : tweak_;
    server_ = std::make_unique<TarotServer>(dir_ + "/data", store_.address(), [&](Settings& s) {
        if (port) s.listen = "127.0.0.1:" + std::to_string(port);
        if (settings) settings(s);
    }, now);
    return *server_;
}

std::unique_ptr<TarotServer> TarotRig::second(const std::function<void(Settings&)>& tweak)
{
    return std::make_unique<TarotServer>(dir_ + "/data", store_.address(), tweak, server_->clock().unix_seconds());
}

std::string TarotRig::new_player()
{
    return server::testing::create_account(server_->client(), "seer" + std::to_string(++accounts_) + "@example.com")
        .access_token;
}

HttpResult TarotRig::overview(const std::string& token)
{
    return server_->client(token).rpc("vaq_tarot", {{"p_action", "overview"}});
}

HttpResult TarotRig::draw(const std::string& token, const std::string& question, const std::string& request_id)
{
    return server_->client(token).rpc(
        "vaq_tarot", {{"p_action", "draw"}, {"p_question", question},
                      {"p_request", request_id.empty() ? crypto::uuid_v4() : request_id}});
}

HttpResult TarotRig::interpret(const std::string& token, const std::string& reading_id)
{
    return server_->client(token).post("/functions/v1/vaq-tarot", {{"reading_id", reading_id}});
}

Json TarotRig::await_status(const std::string& token, const std::string& status)
{
    Json today;
    for (int i = 0; i < 1000; ++i) {
        HttpResult r = overview(token);
        if (r.status == 200 && r.json["today"].is_object()) {
            today = r.json["today"];
            if (today["status"] == status) return today;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "today's reading never became " << status << ": " << today.dump();
    return today;
}

void TarotRig::store_spread(const std::string& reading_id, const Json& spread)
{
    auto db = open_store(store_.address(), dir_ + "/data");
    auto lease = db->acquire();
    lease->prepare("UPDATE tarot_readings SET spread = ? WHERE id = ?").bind(1, spread.dump()).bind(2, reading_id).run();
}

}  // namespace vaq::server::tarot::testing
