/*
 * Drives the websocket client against a live local server, so connecting, framing, closing and TLS
 * all run for real. The client makes progress only inside poll(), so each test pumps it until a
 * state or packet count is reached, then checks the results. Every fixture test gets its own plain
 * server, while the TLS test builds one with a fresh certificate.
 */
#include "engine/net/websocket_client.h"

#include <gtest/gtest.h>

#include "engine/io/tests/temp_dir.h"
#include "engine/net/tests/pump.h"
#include "engine/net/tests/test_server.h"

namespace vaq::engine {
namespace {

using testing::pump_until;
using testing::TestServer;
using State = WebSocketClient::State;

WebSocketOptions plain_options() {
  WebSocketOptions o;
  o.allow_plain = true;
  return o;
}

class WebSocketClientTest : public ::testing::Test {
 protected:
  bool wait_state(WebSocketClient& ws, State s) {
    return pump_until([&] { ws.poll(); }, [&] { return ws.state() == s; });
  }
  // Also stops when the connection closes, so a lost connection does not use up the whole time
  // bound. Callers therefore still check the packets themselves.
  bool wait_packets(WebSocketClient& ws, std::size_t n) {
    return pump_until([&] { ws.poll(); }, [&] { return ws.packet_count() >= n || ws.state() == State::closed; });
  }
  // connect() just starts the attempt, so the state must be connecting before the first poll.
  bool open(WebSocketClient& ws) {
    EXPECT_EQ(ws.connect(server.ws_url("/ws")), "");
    EXPECT_EQ(ws.state(), State::connecting);
    return wait_state(ws, State::open);
  }

  TestServer server;
};

TEST_F(WebSocketClientTest, EchoesTextAndClosesCleanly) {
  WebSocketClient ws(plain_options());
  ASSERT_TRUE(open(ws));
  EXPECT_TRUE(ws.send_text("{\"topic\":\"phoenix\",\"event\":\"heartbeat\",\"payload\":{},\"ref\":\"1\"}"));
  EXPECT_TRUE(ws.send_text("\xe8\xae\xb0\xe5\xbf\x86"));
  ASSERT_TRUE(wait_packets(ws, 2));
  EXPECT_EQ(ws.next_packet(), "{\"topic\":\"phoenix\",\"event\":\"heartbeat\",\"payload\":{},\"ref\":\"1\"}");
  EXPECT_EQ(ws.next_packet(), "\xe8\xae\xb0\xe5\xbf\x86");
  // An empty queue gives an empty string, which shows that exactly two packets came.
  EXPECT_EQ(ws.next_packet(), "");
  ws.close();
  // The state changes inside close() itself, before any poll, so sending is refused at once
  // although the peer has not answered yet.
  EXPECT_EQ(ws.state(), State::closing);
  EXPECT_FALSE(ws.send_text("late"));
  ASSERT_TRUE(wait_state(ws, State::closed));
}

TEST_F(WebSocketClientTest, KeepsOrderOfABurst) {
  WebSocketClient ws(plain_options());
  ASSERT_TRUE(open(ws));
  ws.send_text("burst:50");
  ASSERT_TRUE(wait_packets(ws, 50));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ws.next_packet(), "m" + std::to_string(i));
}

TEST_F(WebSocketClientTest, PacketsAboveTheCallersLimitArriveAndTheConnectionStays) {
  WebSocketClient ws(plain_options());
  ASSERT_TRUE(open(ws));
  ws.send_text("big:70000");
  ASSERT_TRUE(wait_packets(ws, 1));
  EXPECT_EQ(ws.next_packet().size(), 70000u);
  // A second round trip proves that the large packet left the connection usable.
  ws.send_text("still here");
  ASSERT_TRUE(wait_packets(ws, 1));
  EXPECT_EQ(ws.next_packet(), "still here");
  EXPECT_EQ(ws.state(), State::open);
}

TEST_F(WebSocketClientTest, HostilePeersEndInClosedNotInACrash) {
  struct Case { const char* send; std::size_t limit; };
  // In the first row 200000 bytes exceed the limit of 100000. The others get 1 << 20 (1048576)
  // bytes, so their size cannot be what ends the connection.
  const Case cases[] = {{"big:200000", 100000}, {"broken", 1 << 20}, {"badutf8", 1 << 20}, {"close:4000", 1 << 20}};
  for (const auto& c : cases) {
    WebSocketOptions options = plain_options();
    options.max_message_bytes = c.limit;
    WebSocketClient ws(options);
    ASSERT_TRUE(open(ws)) << c.send;
    ws.send_text(c.send);
    ASSERT_TRUE(wait_state(ws, State::closed)) << c.send;
    // None of these peers' replies may surface as a packet, not even in part.
    EXPECT_EQ(ws.packet_count(), 0u) << c.send;
    if (std::string(c.send) == "close:4000") EXPECT_EQ(ws.close_code(), 4000);
    EXPECT_FALSE(ws.send_text("x"));
  }
}

TEST_F(WebSocketClientTest, TwoSocketsRunIndependently) {
  WebSocketClient a(plain_options()), b(plain_options());
  ASSERT_EQ(a.connect(server.ws_url("/ws")), "");
  ASSERT_EQ(b.connect(server.ws_url("/ws")), "");
  ASSERT_TRUE(pump_until([&] { a.poll(); b.poll(); },
                         [&] { return a.state() == State::open && b.state() == State::open; }));
  a.send_text("for a");
  b.send_text("for b");
  // Exactly one packet each: an echo delivered to the wrong client would show up as a count of two
  // or as the wrong text.
  ASSERT_TRUE(pump_until([&] { a.poll(); b.poll(); }, [&] { return a.packet_count() == 1 && b.packet_count() == 1; }));
  EXPECT_EQ(a.next_packet(), "for a");
  EXPECT_EQ(b.next_packet(), "for b");
  b.send_text("close:1000");
  ASSERT_TRUE(wait_state(b, State::closed));
  a.send_text("a lives");
  ASSERT_TRUE(wait_packets(a, 1));
  EXPECT_EQ(a.next_packet(), "a lives");
}

TEST_F(WebSocketClientTest, PlainAddressesNeedTheCallersConsent) {
  WebSocketClient ws;
  // The refusal comes from connect() itself, before a session exists, so no polling is needed and
  // the server sees no connection.
  EXPECT_NE(ws.connect(server.ws_url("/ws")), "");
  EXPECT_EQ(ws.state(), State::closed);
  EXPECT_EQ(server.connections(), 0);
}

TEST(WebSocketTlsTest, TrustedCertificatesConnectAndOthersAreRefused) {
  vaq::engine::testing::TempDir dir;
  auto cert = vaq::engine::testing::TestCertificate::write_to(dir.path());
  ASSERT_FALSE(cert.cert_file.empty());
  TestServer tls(cert);
  WebSocketOptions trusted;
  trusted.ca_file = cert.cert_file;
  WebSocketClient ws(trusted);
  ASSERT_EQ(ws.connect(tls.ws_url("/ws")), "");
  // Waits for any end of the attempt, so a failed handshake is reported with its error instead of
  // running into the time bound.
  ASSERT_TRUE(pump_until([&] { ws.poll(); }, [&] { return ws.state() != State::connecting; }));
  ASSERT_EQ(ws.state(), State::open) << ws.last_error();
  ws.send_text("over tls");
  ASSERT_TRUE(pump_until([&] { ws.poll(); }, [&] { return ws.packet_count() == 1; }));
  EXPECT_EQ(ws.next_packet(), "over tls");

  WebSocketClient stranger;  // system roots only
  // The address itself is fine, so connect() reports nothing; the untrusted certificate shows up
  // later, through poll(), as a closed state with an error.
  ASSERT_EQ(stranger.connect(tls.ws_url("/ws")), "");
  ASSERT_TRUE(pump_until([&] { stranger.poll(); }, [&] { return stranger.state() == State::closed; }));
  EXPECT_NE(stranger.last_error(), "");
}

TEST_F(WebSocketClientTest, ReconnectAndFailedConnections) {
  WebSocketClient ws(plain_options());
  // A valid address, but not one with a websocket scheme.
  EXPECT_NE(ws.connect("http://127.0.0.1/ws"), "");
  EXPECT_NE(ws.connect("not an address"), "");
  EXPECT_EQ(ws.state(), State::closed);

  int closed_port = 0;
  {
    // Destroyed at the end of the block, which leaves a port number that was just in use and has
    // no listener now.
    TestServer gone;
    closed_port = gone.port();
  }
  EXPECT_EQ(ws.connect("ws://127.0.0.1:" + std::to_string(closed_port) + "/ws"), "");
  ASSERT_TRUE(wait_state(ws, State::closed));
  EXPECT_NE(ws.last_error(), "");
  // TLS towards a plain server fails without hanging.
  EXPECT_EQ(ws.connect("wss://127.0.0.1:" + std::to_string(server.port()) + "/ws"), "");
  ASSERT_TRUE(wait_state(ws, State::closed));
  // A fresh connect on the same client works, and replaces a connection in progress.
  ASSERT_TRUE(open(ws));
  // The second call finds the first connection open; connect() aborts it and starts over with a
  // new session and an empty inbox.
  ASSERT_TRUE(open(ws));
  ws.send_text("again");
  ASSERT_TRUE(wait_packets(ws, 1));
  EXPECT_EQ(ws.next_packet(), "again");
}

}  // namespace
}  // namespace vaq::engine
