/*
 * Checks address parsing with two tables, one of addresses that must split into exact parts and
 * one that must be refused.
 */
#include "engine/net/web_address.h"

#include <gtest/gtest.h>

namespace vaq::engine {
namespace {

TEST(WebAddressTest, SplitsAddresses) {
  struct Case { const char* url; bool secure; const char* host; const char* port; const char* target; const char* header; };
  // The third row has a query but no path, so the target gains a "/"; the last loses its brackets
  // in host and regains them in the header.
  const Case cases[] = {
      {"wss://abc.example.co/realtime/v1/websocket?apikey=k&vsn=1.0.0", true, "abc.example.co", "443",
       "/realtime/v1/websocket?apikey=k&vsn=1.0.0", "abc.example.co"},
      {"ws://127.0.0.1:54321/realtime", false, "127.0.0.1", "54321", "/realtime", "127.0.0.1:54321"},
      {"ws://host?x=1", false, "host", "80", "/?x=1", "host"},
      {"https://[::1]:8443", true, "::1", "8443", "/", "[::1]:8443"},
  };
  for (const auto& c : cases) {
    auto a = WebAddress::parse(c.url);
    ASSERT_TRUE(a.has_value()) << c.url;
    EXPECT_EQ(a->secure, c.secure);
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
    EXPECT_EQ(a->target, c.target);
    EXPECT_EQ(a->host_header(), c.header);
  }
}

TEST(WebAddressTest, RefusesBadAddresses) {
  // Ports 0 and 65536 lie just outside the valid range of 1 to 65535.
  for (const char* bad : {"", "ftp://x/", "ws://", "ws://:80/", "ws://h:0/", "ws://h:65536/", "ws://h:12a/",
                          "ws://user@h/", "ws://h /x", "ws://h/\xe8", "wss://[::1/"}) {
    EXPECT_FALSE(WebAddress::parse(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace vaq::engine
