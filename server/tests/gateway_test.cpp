// The middleware every routine passes: key, build gate, token, body, errors.
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include "server/content/manifest_service.h"
#include "server/rpc/params.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// Checks what happens to a request before a routine does its work: key, token and build checks,
// parsing of the body and its parameters, and limits on size and time. Most tests use the HTTP
// client, which SetUp gives the token of a new account. Those that need control over the bytes or
// their timing open a raw socket to the server's port instead. The parameter reader is also tested
// directly, without a server.
class GatewayTest : public ::testing::Test {
protected:
    TestServer server;
    HttpClient http = server.client();
    void SetUp() override { http.token = server.new_account().access_token; }
};

TEST_F(GatewayTest, RefusalsMapToStatusAndCode)
{
    struct Case {
        const char* name;
        std::string routine;
        // Kept as raw text, since two of the bodies cannot be made from a Json value: one is cut
        // short and one is not valid UTF-8.
        std::string body;
        long status;
        const char* code;
    } cases[] = {
        {"unknown routine", "vaq_nothing", "{}", 404, "404"},
        {"malformed JSON", "vaq_game", "{\"p_action\":", 400, "22P02"},
        {"not an object", "vaq_game", "[1,2]", 400, "22P02"},
        {"invalid UTF-8", "vaq_game", "{\"p_action\":\"\xff\xfe\"}", 400, "22P02"},
        {"mistyped parameter", "vaq_game", R"({"p_action":7})", 400, "22P02"},
        {"fractional integer", "vaq_game", R"({"p_action":"buy","p_expected":1.5})", 400, "22P02"},
        {"request id not a UUID", "vaq_game", R"({"p_action":"buy","p_request":"x"})", 400, "22P02"},
    };
    for (const Case& c : cases) {
        auto r = http.post_raw("/rest/v1/rpc/" + c.routine, c.body);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        EXPECT_EQ(r.json.value("code", ""), c.code) << c.name;
        EXPECT_TRUE(r.json.contains("message")) << c.name;
    }
}

TEST_F(GatewayTest, NullAndAbsentParametersTakeTheirDefaults)
{
    // An empty body is taken like an object without parameters, not as malformed JSON.
    auto absent = http.post_raw("/rest/v1/rpc/vaq_game", "");
    EXPECT_EQ(absent.status, 200) << absent.body;
    auto nulls = http.rpc("vaq_game", {{"p_action", nullptr}, {"p_args", nullptr}});
    EXPECT_EQ(nulls.status, 200) << nulls.body;
}

TEST(ParamsTest, IntegralRealsCountAsIntegers)
{
    Json body = Json::parse(R"({"a":7.0,"b":7,"c":7.5,"d":"7","e":1e300,"f":null})");
    Params p(body);
    EXPECT_EQ(p.integer("a", 0), 7);
    EXPECT_EQ(p.integer("b", 0), 7);
    EXPECT_EQ(p.integer("f", 3), 3);
    EXPECT_EQ(p.integer("missing", 4), 4);
    // integer returns a number and keeps a refusal aside in the reader, so the refusal is asked
    // for after the reads.
    EXPECT_FALSE(p.refusal());
    for (const char* bad : {"c", "d", "e"}) {
        // A new reader for each key, so the refusal found is this key's and not one kept from
        // before. 7.5 has a fraction, "7" is text, and 1e300 is integral but far beyond any 64-bit
        // integer.
        Params q(body);
        q.integer(bad, 0);
        ASSERT_TRUE(q.refusal()) << bad;
        EXPECT_EQ(q.refusal()->code, "22P02");
    }
}

TEST_F(GatewayTest, RoutinesNeedAKeyAndATokenButPublicOnesOnlyTheKey)
{
    HttpClient anonymous = server.client();
    EXPECT_EQ(anonymous.rpc("vaq_game", {{"p_action", "sync"}}).status, 401);
    EXPECT_EQ(anonymous.rpc("vaq_client_update", {{"p_platform", "android"}, {"p_channel", "stable"}}).status, 200);
    anonymous.send_apikey = false;
    EXPECT_EQ(anonymous.rpc("vaq_client_update", Json::object()).status, 401);
    HttpClient wrong_key(server.base_url(), "sb_publishable_wrong");
    EXPECT_EQ(wrong_key.rpc("vaq_client_update", Json::object()).status, 401);
}

TEST_F(GatewayTest, OldBuildsGet426OnlyWhenTheyNameTheirBuild)
{
    ManifestFields f;
    f.platform = "android";
    f.client_build = 20;
    f.min_client_build = 19;
    f.client_version = "1.2.0";
    ASSERT_EQ(ManifestService::release(server.app().db(), f), "");

    http.extra = {{"X-Vaq-Build", "18"}, {"X-Vaq-Platform", "android"}};
    auto old = http.rpc("vaq_game", {{"p_action", "sync"}});
    EXPECT_EQ(old.status, 426);
    EXPECT_EQ(http.post("/functions/v1/vaq-tarot", Json::object()).status, 426);
    // Sign-in is never gated; another platform has no manifest; no header means no gate.
    EXPECT_NE(http.post("/auth/v1/token?grant_type=password", {{"email", "a@b.cd"}, {"password", "x"}}, false).status, 426);
    http.extra = {{"X-Vaq-Build", "18"}, {"X-Vaq-Platform", "linux-x64"}};
    EXPECT_EQ(http.rpc("vaq_game", {{"p_action", "sync"}}).status, 200);
    // The minimum itself passes: 19 is not below 19, even though 20 is the newest build.
    http.extra = {{"X-Vaq-Build", "19"}, {"X-Vaq-Platform", "android"}};
    EXPECT_EQ(http.rpc("vaq_game", {{"p_action", "sync"}}).status, 200);
    http.extra.clear();
    EXPECT_EQ(http.rpc("vaq_game", {{"p_action", "sync"}}).status, 200);
}

TEST(GatewayLimits, HugeBodiesAndSlowClientsAreCutOff)
{
    TestServer server([](Settings& s) {
        s.rpc_body_bytes = 1024;
        s.max_body_bytes = 64 * 1024;
        s.request_timeout_ms = 1000;
    });
    HttpClient http = server.client();
    http.token = server.new_account().access_token;
    // About 2000 bytes: over the 1024 set for routines but under the 65536 set for bodies in
    // general. The next one, over 102400, exceeds both limits. The client gets 413 either way.
    std::string big = "{\"p_action\":\"sync\",\"pad\":\"" + std::string(2000, 'x') + "\"}";
    EXPECT_EQ(http.post_raw("/rest/v1/rpc/vaq_game", big).status, 413);
    std::string huge = "{\"pad\":\"" + std::string(100 * 1024, 'x') + "\"}";
    EXPECT_EQ(http.post_raw("/rest/v1/rpc/vaq_game", huge).status, 413);

    // A client that sends half a request and then stalls is disconnected.
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::socket sock(ioc);
    sock.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
    // No blank line ends the headers, so the request never becomes complete and the server has to
    // give up by its 1000 ms timeout.
    std::string partial = "POST /rest/v1/rpc/vaq_game HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n";
    boost::asio::write(sock, boost::asio::buffer(partial));
    char buf[256];
    boost::system::error_code ec;
    auto start = std::chrono::steady_clock::now();
    sock.read_some(boost::asio::buffer(buf), ec);  // blocks until the server closes
    // Either error means the connection was closed. A reply would have arrived as data and left ec
    // clear.
    EXPECT_TRUE(ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset) << ec.message();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The server is still serving others.
    EXPECT_EQ(http.rpc("vaq_game", {{"p_action", "sync"}}).status, 200);
}

TEST_F(GatewayTest, MalformedHttpIsAnsweredAndClosed)
{
    namespace net = boost::asio;
    struct Case {
        std::string request;
        const char* status;
    } cases[] = {
        {"NOT HTTP AT ALL\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", "431"},
    };
    for (const Case& c : cases) {
        net::io_context ioc;
        net::ip::tcp::socket sock(ioc);
        sock.connect({net::ip::make_address("127.0.0.1"), server.port()});
        boost::system::error_code ec;
        // The server may answer and close before it has taken all 20000 header bytes, so a write
        // error is ignored and the reply decides.
        net::write(sock, net::buffer(c.request), ec);
        std::string reply;
        net::read(sock, net::dynamic_buffer(reply), ec);  // until the server closes
        EXPECT_EQ(reply.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << reply.substr(0, 80);
    }
}

TEST_F(GatewayTest, LargeBodiesAnnouncedWithExpectAreInvitedAtOnce)
{
    namespace net = boost::asio;
    net::io_context ioc;
    net::ip::tcp::socket sock(ioc);
    sock.connect({net::ip::make_address("127.0.0.1"), server.port()});
    std::string body = "{\"p_platform\":\"android\"}";
    std::string head = "POST /rest/v1/rpc/vaq_client_update HTTP/1.1\r\nHost: x\r\napikey: " +
                       server.settings().publishable_key + "\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n";
    net::write(sock, net::buffer(head));
    std::string got;
    // The body has not been sent yet. A server that waited for it before answering would leave
    // both sides waiting.
    net::read_until(sock, net::dynamic_buffer(got), "\r\n\r\n");
    EXPECT_EQ(got.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u) << got;
    net::write(sock, net::buffer(body));
    std::string reply;
    boost::system::error_code ec;
    // Reads up to the empty object, the answer when no manifest exists, and not to the close,
    // since the connection may stay open.
    net::read_until(sock, net::dynamic_buffer(reply), "{}", ec);
    EXPECT_NE(reply.find("200 OK"), std::string::npos) << reply;
}

}  // namespace
}  // namespace vaq::server::testing
