// The vaq-server program itself: first start, graceful stop, and kill -9 during writes.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "server/core/crypto.h"
#include "server/core/settings.h"
#include "server/store/database.h"
#include "server/tests/support/fixture_release.h"
#include "server/tests/support/http_client.h"
#include "server/tests/support/server_process.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// Runs the server binary as a child process and checks what it leaves on disk and what it answers
// after being stopped, killed or started again. The kill tests rest on one argument: each client
// buys one card at a time, names the revision it expects, and records a revision only once it was
// answered. After SIGKILL a new process on the same data folder must report at least that
// revision, with coins and cards that match it. A new start may end up on another port, so clients
// take their address from the new process. Each test removes its temporary folder after its last
// process is gone.
TEST(ServerProcessTest, FirstStartCreatesAPrivateSecretAndSigtermStopsCleanly)
{
    std::string root = make_temp_dir("vaq-process-");
    // Does not exist yet, so the server has to create the folder and the files checked below
    // itself.
    std::string data = root + "/fresh";
    ServerProcess server(data, free_port());
    ASSERT_TRUE(server.start());
    struct stat st {};
    ASSERT_EQ(::stat((data + "/token_secret").c_str(), &st), 0);
    // The mask leaves only the permission bits; 0600 means that only the owner can read or write
    // the secret.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(std::filesystem::exists(data + "/settings.json"));
    EXPECT_EQ(server.kill(SIGTERM), 0);
    std::filesystem::remove_all(root);
}

TEST(ServerProcessTest, KillDuringWritesLosesNothingAnsweredAsCommitted)
{
    std::string root = make_temp_dir("vaq-process-");
    TestStore store;
    std::string data = prepared_data_dir(root, {}, store.address());
    unsigned short port = free_port();
    auto server = std::make_unique<ServerProcess>(data, port);
    ASSERT_TRUE(server->start());

    HttpClient http(server->url(), kDefaultPublishableKey);
    ASSERT_EQ(http.post("/auth/v1/signup", {{"email", "k@example.com"}, {"password", "secret12"}}, false).status, 200);
    auto in = http.post("/auth/v1/token?grant_type=password", {{"email", "k@example.com"}, {"password", "secret12"}}, false);
    http.token = in.json["access_token"].get<std::string>();
    // The first sync supplies the content version that every buy sends along.
    auto first = http.rpc("vaq_game", {{"p_action", "sync"}});
    ASSERT_EQ(first.status, 200);
    std::string content = first.json["content_version"];

    // Buy one card at a time until the process dies; remember the last revision answered.
    std::atomic<std::int64_t> answered{0};
    // Every buy names the revision the last one returned, starting from 0 for a new account, and
    // carries a fresh request id so that it counts as a new purchase. 90 buys of 10 coins cost
    // 900, so the 1,000 coins cannot run out and a failed buy points to the kill.
    std::thread writer([&] {
        std::int64_t revision = 0;
        for (int i = 0; i < 90; ++i) {
            auto r = http.rpc("vaq_game", {{"p_action", "buy"}, {"p_args", {{"id", "c1"}}}, {"p_request", crypto::uuid_v4()},
                                           {"p_expected", revision}, {"p_content", content}});
            if (r.status != 200) break;
            revision = r.json["revision"];
            // Stored only after a 200 has arrived, so it never runs ahead of what the client was
            // told.
            answered = revision;
        }
    });
    // Gives up after 10,000 waits of at least 1 ms. At 20 answers up to 70 buys are still to come,
    // so the kill lands among writes.
    for (int i = 0; answered < 20 && i < 10000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server->kill(SIGKILL);
    // The writer ends at its first failed request. It must be joined before this thread uses the
    // same client again and changes its address.
    writer.join();

    server = std::make_unique<ServerProcess>(data, port);
    ASSERT_TRUE(server->start());
    http.set_base(server->url());
    auto after = http.rpc("vaq_game", {{"p_action", "sync"}});
    ASSERT_EQ(after.status, 200) << after.body;
    std::int64_t revision = after.json["revision"];
    // At least, not equal: the last buy can be committed while its answer is lost in the kill.
    // With 23 answered, a stored 24 is correct and 22 would be a lost purchase.
    EXPECT_GE(revision, answered.load());
    // Every stored revision is one whole purchase: nothing half-applied.
    EXPECT_EQ(after.json["state"]["coins"], 1000 - 10 * revision);
    // At revision 24, for example, the player holds 24 of c1 and 760 coins.
    EXPECT_EQ(after.json["state"]["inventory"]["c1"], revision);
    server.reset();
    std::filesystem::remove_all(root);
}

TEST(ServerProcessTest, ARestartWhosePortAnotherProgramTookServesOnAFreeOne)
{
    std::string root = make_temp_dir("vaq-process-");
    TestStore store;
    std::string data = prepared_data_dir(root, {}, store.address());
    auto server = std::make_unique<ServerProcess>(data, free_port());
    ASSERT_TRUE(server->start());
    // Asked of the running process rather than taken from the requested number, since the server
    // may serve on a different port.
    const unsigned short port = server->port();
    server->kill(SIGKILL);
    // Someone else listens there now and never answers.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor squatter(io);
    const boost::asio::ip::tcp::endpoint at(boost::asio::ip::make_address("127.0.0.1"), port);
    squatter.open(at.protocol());
    // Lets the bind succeed even if connections of the killed server still linger on this port.
    squatter.set_option(boost::asio::socket_base::reuse_address(true));
    boost::system::error_code ec;
    squatter.bind(at, ec);
    ASSERT_FALSE(ec) << ec.message();
    // The kernel completes connections to a listening socket by itself, so a client could connect
    // here and then wait for a reply that never comes.
    squatter.listen();

    // Asks for the taken port on purpose. The start must still succeed, and the new port must
    // differ.
    server = std::make_unique<ServerProcess>(data, port);
    ASSERT_TRUE(server->start()) << server->log();
    EXPECT_NE(server->port(), port);
    HttpClient http(server->url(), kDefaultPublishableKey);
    EXPECT_EQ(http.rpc("vaq_client_update", Json::object()).status, 200);
    server.reset();
    std::filesystem::remove_all(root);
}

TEST(ServerProcessTest, ThirtyTwoClientsThroughThreeKillsKeepEveryAnsweredChange)
{
    const int kClients = 32, kKills = 3, kBuysPerRound = 25;  // 75 buys of 10 stay within 1,000 coins
    std::string root = make_temp_dir("vaq-process-");
    TestStore store;
    // Every account signs up and in from this one address.
    std::string data = prepared_data_dir(root, [](Settings& s) { s.auth_rate_limit = 1000; }, store.address());
    unsigned short port = free_port();
    auto server = std::make_unique<ServerProcess>(data, port);
    ASSERT_TRUE(server->start());

    std::vector<std::unique_ptr<HttpClient>> clients;
    // One sign-up and one sign-in per client make 64 requests to the auth endpoints.
    for (int i = 0; i < kClients; ++i) {
        auto http = std::make_unique<HttpClient>(server->url(), kDefaultPublishableKey);
        Json account = {{"email", "k" + std::to_string(i) + "@example.com"}, {"password", "secret12"}};
        ASSERT_EQ(http->post("/auth/v1/signup", account, false).status, 200) << i;
        auto in = http->post("/auth/v1/token?grant_type=password", account, false);
        ASSERT_EQ(in.status, 200) << i;
        http->token = in.json["access_token"].get<std::string>();
        clients.push_back(std::move(http));
    }

    // Kept across all rounds, one slot per client. Atomics cannot be moved, so the vector gets its
    // full size here and never grows.
    std::vector<std::atomic<std::int64_t>> answered(kClients);
    for (int kill = 0; kill < kKills; ++kill) {
        // New for each round, so every kill waits for fresh purchases and not for those of an
        // earlier round.
        std::vector<std::atomic<int>> this_round(kClients);
        std::vector<std::thread> writers;
        for (int i = 0; i < kClients; ++i) {
            // i is copied because the loop changes it while the threads run. The rest is taken by
            // reference, which works because the threads are joined before the round's variables
            // go. Each thread uses only its own client and slots.
            writers.emplace_back([&, i] {
                auto& http = *clients[i];
                // Syncs again in every round: the store may hold a purchase whose answer was lost
                // in the last kill, and the last answered revision would then be out of date as
                // the expected one.
                auto first = http.rpc("vaq_game", {{"p_action", "sync"}});
                if (first.status != 200) return;
                std::int64_t revision = first.json["revision"];
                std::string content = first.json["content_version"];
                for (int n = 0; n < kBuysPerRound; ++n) {
                    auto r = http.rpc("vaq_game", {{"p_action", "buy"}, {"p_args", {{"id", "c1"}}},
                                                   {"p_request", crypto::uuid_v4()}, {"p_expected", revision},
                                                   {"p_content", content}});
                    if (r.status != 200) break;
                    revision = r.json["revision"];
                    answered[i] = revision;
                    ++this_round[i];
                }
            });
        }
        // Killed while every client has changes answered and more in flight.
        bool busy = wait_until([&] {
            // True once each client has three answers in this round. That leaves up to 22 of its
            // 25 buys to be in flight when the kill comes.
            for (auto& n : this_round) if (n < 3) return false;
            return true;
        }, std::chrono::seconds(60));
        // EXPECT rather than ASSERT: returning here would destroy threads that are still joinable,
        // which ends the test program.
        EXPECT_TRUE(busy) << "kill " << kill;
        server->kill(SIGKILL);
        // All writers must be done before the clients they use are given a new address below.
        for (auto& t : writers) t.join();
        server = std::make_unique<ServerProcess>(data, port);
        ASSERT_TRUE(server->start()) << "restart " << kill;
        // Carried into the next round, so the following restart asks for the port actually in use.
        port = server->port();
        for (auto& c : clients) c->set_base(server->url());
    }

    std::int64_t total = 0;
    for (int i = 0; i < kClients; ++i) {
        auto after = clients[i]->rpc("vaq_game", {{"p_action", "sync"}});
        ASSERT_EQ(after.status, 200) << after.body;
        std::int64_t revision = after.json["revision"];
        // Higher is allowed, because each kill can leave one committed purchase per client
        // unanswered.
        EXPECT_GE(revision, answered[i].load()) << "client " << i;
        // Each stored revision is one whole purchase.
        EXPECT_EQ(after.json["state"]["coins"], 1000 - 10 * revision) << "client " << i;
        EXPECT_EQ(after.json["state"]["inventory"]["c1"], revision) << "client " << i;
        total += answered[i].load();
    }
    std::cout << kClients << " clients, " << kKills << " kills: " << total << " answered purchases, all kept\n";
    server.reset();
    // Only without a store address is there a database file in the data folder to open. The server
    // has been stopped just above, so the check reads what it left behind.
    if (store.address().empty()) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(database_path(data).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        // SQLite's integrity_check gives a single row "ok" when it finds no damage.
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
    std::filesystem::remove_all(root);
}

TEST(ServerProcessTest, UnknownOptionsAndStrayArgumentsAreRefusedWithTheUsage)
{
    std::string root = make_temp_dir("vaq-process-");
    struct Case {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"serve --stroe x", "unknown option --stroe"},
        {"serve --listen=127.0.0.1:1", "unknown option --listen=127.0.0.1:1"},
        {"serve extra", "unexpected argument extra"},
        {"publish dir --dta x", "unknown option --dta"},
        {"release --plaform android --build 1 --min-build 1 --version 1", "unknown option --plaform"},
        {"confirm a@example.com --notes x", "unknown option --notes"},
    };
    // Every case names the same data folder, which none of them may create, and the shell's
    // redirection empties out.txt each time, so no case reads the output of another.
    for (const Case& c : cases) {
        std::string data = root + "/never";
        std::string out = root + "/out.txt";
        // Bounded: a program that ignored the option would start serving and never return.
        std::string cmd = "timeout 20 " + std::string(VAQ_SERVER_BINARY) + " " + c.arguments + " --data " + data + " >" +
                          out + " 2>&1";
        // system() returns a wait status, not an exit code, so it is taken apart below. When the
        // time is up, timeout exits with 124, which fails the check for 2 instead of blocking the
        // test.
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.arguments;
        std::ifstream in(out);
        std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find(c.says), std::string::npos) << c.arguments << ": " << said;
        EXPECT_NE(said.find("usage:"), std::string::npos) << c.arguments << ": " << said;
        // Refused before anything starts: no data folder is made.
        EXPECT_FALSE(std::filesystem::exists(data)) << c.arguments;
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vaq::server::testing
