// Large records in gzip for peers that take it: the stream a peer inflates is exactly the plain
// body, however its pieces were cut and whichever of them were deflated before.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <random>

#include "server/core/crypto.h"
#include "server/http/body_encoding.h"
#include "server/http/http_message.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// The text of one whole gzip stream, or why there is none.
::testing::AssertionResult inflate_gzip(const std::string& stream, std::string& text)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return ::testing::AssertionFailure() << "no inflate";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    text.clear();
    int rc = Z_OK;
    char buffer[16384];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
    }
    const uInt left = z.avail_in;
    inflateEnd(&z);
    // Z_STREAM_END only once the trailer's check and size matched.
    if (rc != Z_STREAM_END) return ::testing::AssertionFailure() << "inflate stopped with " << rc;
    if (left != 0) return ::testing::AssertionFailure() << left << " bytes after the stream";
    return ::testing::AssertionSuccess();
}

TEST(GzipBody, AcceptEncodingValues)
{
    struct Case {
        const char* value;
        bool gzip;
    } cases[] = {
        {"gzip", true},
        {"GZip", true},
        {"x-gzip", true},
        {"deflate, gzip;q=1.0, br", true},
        {" gzip ; q=0.5", true},
        {"gzip;q=0.001", true},
        {"*", true},
        {"br, *;q=0.1", true},
        {"", false},
        {"identity", false},
        {"deflate, br", false},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"*;q=0", false},
        {"gzip;q=0, *", false},  // named and refused: the wildcard does not bring it back
        {"gzips", false},
        {"gzip;q=abc", false},
        {"gzip;q=1.5", false},
        {"gzip;q=2", false},
        {"gzip;level=1", false},
        {",,;;,", false},
    };
    for (const Case& c : cases) EXPECT_EQ(accepts_gzip(c.value), c.gzip) << "'" << c.value << "'";
}

// A text that compresses as records do, or not at all.
std::string random_text(std::mt19937& rng, std::size_t n, bool noise)
{
    static const std::string words[] = {"{\"id\":", "\"c12\"", ",\"count\":", "3", "}", ",", "\"星尘\"", "[", "]"};
    std::string out;
    while (out.size() < n) {
        if (noise) out += static_cast<char>(rng() & 0xff);
        else out += words[rng() % std::size(words)];
    }
    out.resize(n);
    return out;
}

TEST(GzipBody, PiecesMakeOneStreamOfTheJoinedText)
{
    // Around the stored-block cut (1 KB), a stored block's limit (65535) and larger.
    const std::size_t sizes[] = {0, 1, 7, 1023, 1024, 5000, 65535, 65536, 70001, 200000};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        BodyPieces plain;
        std::vector<std::unique_ptr<DeflateMemo>> memos;
        const std::size_t count = 1 + rng() % 8;
        for (std::size_t i = 0; i < count; ++i) {
            auto text = std::make_shared<const std::string>(
                random_text(rng, sizes[rng() % std::size(sizes)], rng() % 4 == 0));
            if (rng() % 2) {
                memos.push_back(std::make_unique<DeflateMemo>(static_cast<int>(rng() % 10)));
                plain.add(*text, text, memos.back().get());
            } else {
                plain.add(*text, text);
            }
        }
        // Twice: the second time the memos answer what they made the first.
        for (int round = 0; round < 2; ++round) {
            std::string text;
            ASSERT_TRUE(inflate_gzip(gzip_pieces(plain).joined(), text)) << "seed " << seed;
            EXPECT_EQ(text, plain.joined()) << "seed " << seed << " round " << round;
        }
    }
}

class GzipRecordTest : public ::testing::Test {
protected:
    TestServer server;
    GameSession game{server};

    // The player's client from now on asks with `accept` and keeps the bytes as they came.
    void on_wire(const std::string& accept)
    {
        game.http.accept_encoding.clear();
        game.http.decode = false;
        game.http.extra.erase("Accept-Encoding");
        if (!accept.empty()) game.http.extra["Accept-Encoding"] = accept;
    }

    HttpResult raw_sync(const std::string& accept)
    {
        on_wire(accept);
        return game.http.rpc("vaq_game", {{"p_action", "sync"}});
    }
};

TEST_F(GzipRecordTest, ARecordInGzipInflatesToThePlainBytes)
{
    game.sync();
    ASSERT_EQ(game.act("claim").status, 200);
    const HttpResult plain = raw_sync("");
    ASSERT_EQ(plain.status, 200);
    EXPECT_EQ(plain.headers.count("content-encoding"), 0u);
    EXPECT_EQ(plain.headers.at("vary"), "Accept-Encoding");
    // The first read of the player deflates its state; the next ones reuse it.
    for (int i = 0; i < 3; ++i) {
        const HttpResult packed = raw_sync("gzip");
        ASSERT_EQ(packed.status, 200);
        EXPECT_EQ(packed.headers.at("content-encoding"), "gzip");
        EXPECT_LT(packed.body.size() * 2, plain.body.size());
        std::string text;
        ASSERT_TRUE(inflate_gzip(packed.body, text));
        EXPECT_EQ(text, plain.body);
    }
    const HttpResult refused = raw_sync("gzip;q=0");
    EXPECT_EQ(refused.headers.count("content-encoding"), 0u);
    EXPECT_EQ(refused.body, plain.body);
}

TEST_F(GzipRecordTest, AChangedStateIsSentInGzipAsStored)
{
    game.sync();
    on_wire("gzip");
    const HttpResult packed = game.act_raw("claim", Json::object(), crypto::uuid_v4(),
                                           game.record.value("revision", -1), game.content_version());
    ASSERT_EQ(packed.status, 200) << packed.body;
    ASSERT_EQ(packed.headers.at("content-encoding"), "gzip");
    std::string text;
    ASSERT_TRUE(inflate_gzip(packed.body, text));
    const Json record = Json::parse(text, nullptr, false);
    ASSERT_TRUE(record.is_object());
    // What the client is told is what a plain sync reads now.
    const Json now = raw_sync("").json;
    EXPECT_EQ(record["revision"], now["revision"]);
    EXPECT_EQ(record["state"], now["state"]);
}

}  // namespace
}  // namespace vaq::server::testing
