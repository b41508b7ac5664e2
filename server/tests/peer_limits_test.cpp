// The real vaq-server program under peers that hold on to what it gives them: websockets that never
// read, sockets that join topic after topic, connections that stay idle. Memory and descriptors stay
// bounded, and everyone else keeps being served.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <thread>

#include "server/tests/support/raw_socket.h"
#include "server/tests/support/server_process.h"
#include "server/tests/support/test_server.h"
#include "server/tests/support/ws_client.h"

namespace vaq::server::testing {
namespace {

using namespace std::chrono_literals;
// Drives a separate server process over raw sockets and websockets, and judges it from outside by
// its resident memory, its open descriptors and whether it still answers. A test has to call
// start, with changed settings if it needs them, before it touches server_; TearDown then stops
// the process before its folder is deleted. The memory checks share one pattern: take a baseline,
// let PeakMemory sample during the load, stop it, and compare the highest sample with the
// baseline. Refusals are read from the first line of an HTTP reply, from the reason in a join's
// reply, or from the socket being closed.
constexpr std::int64_t MiB = 1024 * 1024;

std::string realtime_target() { return std::string("/realtime/v1/websocket?apikey=") + kDefaultPublishableKey + "&vsn=1.0.0"; }

// The highest resident size of `server` while it is sampled.
class PeakMemory {
public:
    // Takes one sample before the thread exists, so a load that ends at once still has a peak. The
    // thread starts in the body, when every member it reads is already initialized. A spike that
    // falls between two samples, about 10 ms apart, goes unseen.
    explicit PeakMemory(const ServerProcess& server) : server_(server), peak_(server.resident_bytes())
    {
        thread_ = std::thread([this] {
            while (!done_) {
                std::int64_t now = server_.resident_bytes();
                // Separate load and store are enough here: once the constructor is done, only this
                // thread writes peak_.
                if (now > peak_) peak_ = now;
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    // A failed ASSERT leaves a test early, before its own call to stop. Destroying a joinable
    // std::thread would end the whole test program, so the destructor joins it as well.
    ~PeakMemory() { stop(); }
    // May be called twice, by the test and then by the destructor; joinable() makes the second
    // call only return the peak. After the join no further sample can change the result.
    std::int64_t stop()
    {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return peak_;
    }

private:
    // Borrowed, so the process object must outlive the sampler. The tests keep it in the fixture,
    // and their local PeakMemory is gone before TearDown resets it.
    const ServerProcess& server_;
    std::atomic<bool> done_{false};
    std::atomic<std::int64_t> peak_;
    std::thread thread_;
};

class PeerLimitsTest : public ::testing::Test {
protected:
    // An ASSERT in here returns only from this helper, not from the test. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE, or they would go on with a server that did not start.
    void start(const std::function<void(Settings&)>& tweak = {})
    {
        root_ = make_temp_dir("vaq-limits-");
        server_ = std::make_unique<ServerProcess>(prepared_data_dir(root_, tweak, store_.address()), free_port());
        ASSERT_TRUE(server_->start());
    }
    void TearDown() override
    {
        // The process has to go before the folder it works in. root_ is still empty when a test
        // was skipped before start, and then there is nothing to remove.
        server_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    // A plain request over its own connection: the status line, or empty when none came.
    std::string status_line(RawSocket& socket)
    {
        // Connection: close asks the server to end the connection after its reply, which is what
        // lets the read below finish before its time limit. Content-Length is 2 for the body {}.
        socket.send_all("POST /rest/v1/rpc/vaq_client_update HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " +
                            std::string(kDefaultPublishableKey) + "\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}",
                        5000);
        std::string reply = socket.read_until_closed(10000);
        // Without a line break find gives npos and substr returns the whole reply, so no reply at
        // all comes out as an empty string.
        return reply.substr(0, reply.find("\r\n"));
    }

    // Declared before server_ and so destroyed after it.
    TestStore store_;
    std::string root_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(PeerLimitsTest, WebsocketsThatNeverReadAreClosedAndTheirMemoryIsBounded)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int kSockets = 20;
    std::vector<RawSocket> sockets(kSockets);
    for (RawSocket& s : sockets) {
        ASSERT_TRUE(s.connect(server_->port()));
        ASSERT_TRUE(s.upgrade(realtime_target()));
    }
    // Each heartbeat's reply echoes its 60 KB ref; none is ever read.
    std::string heartbeat = R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":")" + std::string(60000, '7') + R"("})";
    // Read after all upgrades, so the bound covers only what the flood adds. 50 MiB over 20
    // sockets is 2.5 MiB each, or about 43 unread replies of 60,000 bytes.
    std::int64_t before = server_->resident_bytes();
    PeakMemory peak(*server_);
    auto start = std::chrono::steady_clock::now();
    std::vector<bool> open(kSockets, true);
    int still_open = kSockets;
    std::int64_t sent = 0;
    // The 60 s guard is wider than the 30 s expected below, so a server that closes late fails
    // with a measured time and one that never closes cannot hang the test.
    while (still_open > 0 && std::chrono::steady_clock::now() - start < 60s) {
        for (int i = 0; i < kSockets; ++i) {
            if (!open[i]) continue;
            if (sockets[i].send_text_frame(heartbeat, 100)) {
                // A send that fails on a socket that is not broken is not counted, and the socket
                // gets another try on the next pass. Only a broken one leaves the rotation.
                ++sent;
            } else if (sockets[i].broken()) {
                open[i] = false;
                --still_open;
            }
        }
    }
    auto closed_after = std::chrono::steady_clock::now() - start;
    // Stopped before still_serving, so the memory that probe costs is not counted as the flood's.
    std::int64_t highest = peak.stop();
    EXPECT_EQ(still_open, 0);
    EXPECT_LE(closed_after, 30s);
    EXPECT_LT(highest - before, 50 * MiB);
    EXPECT_TRUE(still_serving(*server_)) << "20 sockets flooding heartbeats";
    // Their buffers go with them.
    std::int64_t after = server_->resident_bytes();
    std::cout << "flood: " << sent << " heartbeats of 60 KB on " << kSockets << " sockets; resident "
              << before / 1024 << " KiB before, " << highest / 1024 << " KiB at the highest, " << after / 1024
              << " KiB after; all closed after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(closed_after).count() << " ms\n";
}

TEST_F(PeerLimitsTest, AWebsocketWhoseWritesStallIsClosedByTheWriteDeadline)
{
    // A queue that would take minutes to fill at this pace: only the write's deadline can end it.
    ASSERT_NO_FATAL_FAILURE(start([](Settings& s) {
        // Both queue limits stay out of reach. One heartbeat per 20 ms for at most 60 s is 3,000
        // replies, about 180 MB against 512 MiB and 3,000 against 100,000.
        s.ws_queue_bytes = 512 * MiB;
        s.ws_queue_limit = 100000;
        s.ws_write_timeout_ms = 2000;
    }));
    RawSocket socket;
    ASSERT_TRUE(socket.connect(server_->port()));
    ASSERT_TRUE(socket.upgrade(realtime_target()));
    std::string heartbeat = R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":")" + std::string(60000, '7') + R"("})";
    auto start = std::chrono::steady_clock::now();
    while (!socket.broken() && std::chrono::steady_clock::now() - start < 60s) {
        // The result is not needed: the loop condition asks broken() before each send.
        socket.send_text_frame(heartbeat, 100);
        std::this_thread::sleep_for(20ms);
    }
    auto closed_after = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(socket.broken());
    EXPECT_LE(closed_after, 30s);
    std::cout << "a stalled websocket was closed after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(closed_after).count() << " ms\n";
    EXPECT_TRUE(still_serving(*server_)) << "a stalled websocket";
}

TEST_F(PeerLimitsTest, OneSocketJoinsOnlySoManyTopicsOfBoundedLength)
{
    ASSERT_NO_FATAL_FAILURE(start());
    auto player = create_account(HttpClient(server_->url(), kDefaultPublishableKey), "topics@example.com");
    WsClient ws;
    ASSERT_TRUE(ws.connect(server_->port(), realtime_target()));
    // Joins run one at a time, each waiting for its reply. Status and reason are joined by a space
    // even when there is no reason, so success reads "ok " with a trailing space.
    auto join = [&](const std::string& topic) {
        ws.send(phoenix_join(topic, "vaq_dream_events", "", player.access_token));
        auto reply = ws.read_event("phx_reply");
        return reply ? (*reply)["payload"].value("status", "") + " " + (*reply)["payload"]["response"].value("reason", "")
                     : std::string("no reply");
    };
    for (int i = 1; i <= 16; ++i) ASSERT_EQ(join("realtime:dream:t" + std::to_string(i)), "ok ") << i;
    EXPECT_EQ(join("realtime:dream:t17"), "error too many topics");
    EXPECT_EQ(join("realtime:dream:t16"), "ok ");  // joining again what is joined takes no new place
    // Leaving t1 must free its place. The phx_close is awaited first, so the join of t17 cannot
    // overtake the leave.
    ws.send({{"topic", "realtime:dream:t1"}, {"event", "phx_leave"}, {"payload", Json::object()}, {"ref", "l"}});
    ASSERT_TRUE(ws.read_event("phx_close"));
    EXPECT_EQ(join("realtime:dream:t17"), "ok ");
    // The name has 315 characters. All 16 places are taken again here (t2 to t17), yet the reason
    // is the length, so length is judged before the count.
    EXPECT_EQ(join("realtime:dream:" + std::string(300, 'x')), "error topic too long");

    // The probe's 300 joins with names near 64 KiB: each refused, and the process barely grows.
    std::int64_t before = server_->resident_bytes();
    PeakMemory peak(*server_);
    std::string long_name = "realtime:dream:" + std::string(60000, 'n');
    // The number at the end makes every topic new, so none can pass as a repeated join.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(join(long_name + std::to_string(i)), "error topic too long") << i;
    std::int64_t highest = peak.stop();
    EXPECT_LT(highest - before, 50 * MiB);
    std::cout << "300 joins with 60 KB topics: resident " << before / 1024 << " KiB before, " << highest / 1024
              << " KiB at the highest\n";
    EXPECT_TRUE(still_serving(*server_)) << "300 long topics";
}

TEST_F(PeerLimitsTest, ANewRequestIsAnsweredWhileThreeThousandConnectionsIdle)
{
    // 3,000 connections here and 3,000 in the server, with room for the rest of each process.
    if (!raise_descriptor_limit(8192) && !raise_descriptor_limit(3700))
        GTEST_SKIP() << "the descriptor limit leaves no room for 3,000 connections";
    // Started only after the limit was raised, because a child process inherits the descriptor
    // limit of its parent.
    ASSERT_NO_FATAL_FAILURE(start());
    const int kIdle = 3000;
    std::int64_t before = server_->resident_bytes();
    int descriptors_before = server_->open_descriptors();
    std::vector<RawSocket> idle(kIdle);
    // Spread over addresses so no peer meets the per-address cap: this is about the total.
    for (int i = 0; i < kIdle; ++i)
        ASSERT_TRUE(idle[i].connect(server_->port(), "127.0.0." + std::to_string(2 + i / 200))) << i;
    // A connect succeeds once the kernel has finished the handshake, which can be before the
    // server accepts. Waiting for the server's own descriptors makes sure it really holds them
    // before the request is timed.
    ASSERT_TRUE(wait_until([&] { return server_->open_descriptors() >= kIdle; }, 30s))
        << server_->open_descriptors() << " descriptors open";
    std::chrono::milliseconds took{};
    EXPECT_TRUE(server_->answers_within(1s, &took)) << took.count() << " ms";
    std::cout << kIdle << " idle connections: the server holds " << server_->open_descriptors()
              << " descriptors (" << descriptors_before << " before) and " << server_->resident_bytes() / 1024
              << " KiB (" << before / 1024 << " KiB before); a new request took " << took.count() << " ms\n";
    EXPECT_TRUE(still_serving(*server_)) << "3,000 idle connections";
}

TEST_F(PeerLimitsTest, TwoHundredPeersTricklingHeadersDoNotStopOthersBeingServed)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int kSlow = 200;
    // Headers that never end, one byte per peer per pass.
    const std::string head = "GET /rest/v1/profiles?select=* HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(8000, 's');
    std::vector<RawSocket> slow(kSlow);
    for (int i = 0; i < kSlow; ++i) ASSERT_TRUE(slow[i].connect(server_->port(), "127.0.1." + std::to_string(2 + i % 50))) << i;
    std::atomic<bool> done{false};
    std::atomic<std::size_t> passes{0};
    std::atomic<int> dropped{0};
    std::thread trickler([&] {
        // The text has no closing blank line, so no request ever completes. Over 8,000 bytes with
        // a 2 ms pause after each pass keep the trickle going for at least 16 s unless done is
        // set.
        for (std::size_t at = 0; !done && at < head.size(); ++at) {
            for (auto& peer : slow)
                if (peer.is_open() && !peer.send_all(std::string_view(head).substr(at, 1), 1000)) {
                    // Closing it makes is_open false, so a dropped peer is counted once and
                    // skipped in later passes.
                    peer.close();
                    ++dropped;
                }
            ++passes;
            std::this_thread::sleep_for(2ms);
        }
    });
    // Every slow peer is well into its headers before the others come.
    ASSERT_TRUE(wait_until([&] { return passes >= 40; }, 60s));
    int served = 0;
    std::chrono::milliseconds slowest{};
    for (int i = 0; i < 20; ++i) {
        std::chrono::milliseconds took{};
        if (server_->answers_within(5s, &took)) ++served;
        slowest = std::max(slowest, took);
    }
    // Set before the join, which would otherwise wait until the whole header text had been sent.
    done = true;
    trickler.join();
    EXPECT_EQ(served, 20);
    EXPECT_TRUE(still_serving(*server_)) << kSlow << " trickling peers";
    std::cout << kSlow << " peers trickling headers (" << passes << " bytes each, " << dropped
              << " dropped by the server): 20 of 20 others served, the slowest in " << slowest.count() << " ms\n";
}

TEST_F(PeerLimitsTest, AConnectionOverACapIsRefusedAtOnceAndTheOthersAreServed)
{
    ASSERT_NO_FATAL_FAILURE(start([](Settings& s) {
        // The total equals five addresses at their cap of 8, so one address alone can never reach
        // it.
        s.max_connections = 40;
        s.max_connections_per_address = 8;
    }));
    std::vector<RawSocket> held;
    // Keeps the socket in held, so its place stays taken until held is cleared. True means only
    // that TCP connected: a refused connection also connects and is told 503 afterwards.
    auto hold = [&](const std::string& source) {
        held.emplace_back();
        return held.back().connect(server_->port(), source);
    };
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(hold("127.0.0.2"));
    RawSocket ninth;
    ASSERT_TRUE(ninth.connect(server_->port(), "127.0.0.2"));
    EXPECT_EQ(status_line(ninth), "HTTP/1.1 503 Service Unavailable") << "over the cap of one address";
    EXPECT_TRUE(still_serving(*server_)) << "one address at its cap";

    // Well past the total from other addresses: later connections are refused, HTTP and websocket
    // alike. A place a closing probe of ours gives back is taken by the next round's eight.
    int next_address = 3;
    // Each call uses a new address and opens exactly its cap of 8, so only the total can refuse
    // these.
    auto eight_more = [&] {
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(hold("127.0.0." + std::to_string(next_address)));
        ++next_address;
    };
    // With the first eight this makes 48 attempts against a total of 40.
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(eight_more());
    bool http_refused = false, websocket_refused = false;
    for (int round = 0; round < 10 && !(http_refused && websocket_refused); ++round) {
        ASSERT_NO_FATAL_FAILURE(eight_more());
        RawSocket http_over;
        ASSERT_TRUE(http_over.connect(server_->port(), "127.0.0.200"));
        http_refused = http_refused || status_line(http_over) == "HTTP/1.1 503 Service Unavailable";
        if (websocket_refused) continue;
        RawSocket ws_over;
        ASSERT_TRUE(ws_over.connect(server_->port(), "127.0.0.201"));
        // Refused means both that the upgrade failed and that the server closed the connection.
        websocket_refused = !ws_over.upgrade(realtime_target()) && ws_over.closed_by_peer(10000);
        // Kept whatever the outcome: an upgrade that did succeed goes on holding its place, which
        // helps to fill the total.
        held.push_back(std::move(ws_over));
    }
    EXPECT_TRUE(http_refused) << "over the total";
    EXPECT_TRUE(websocket_refused) << "an upgrade over the total";

    // As the idle ones go, their places are free again.
    held.clear();
    // The server notices closed connections in its own time, so this polls instead of expecting
    // the places back at once.
    EXPECT_TRUE(wait_until([&] { return server_->answers_within(1s); }, 30s));
    // Comes from the address that was at its cap, so a 200 shows that its own count went down too,
    // not just the total.
    RawSocket again;
    ASSERT_TRUE(again.connect(server_->port(), "127.0.0.2"));
    EXPECT_EQ(status_line(again), "HTTP/1.1 200 OK");
}

}  // namespace
}  // namespace vaq::server::testing
