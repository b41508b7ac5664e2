// The content module's real release, served end to end: it must publish, every artwork address
// must download to its digest, and a player's record must pass the client's checks under 2 MiB.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/card_index.h"
#include "model/daily_clock.h"
#include "model/server_record.h"
#include "server/core/crypto.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

TEST(PackagedReleaseTest, ServesEndToEnd)
{
    const std::string dir = VAQ_CONTENT_RELEASE;
    if (!std::filesystem::exists(dir + "/release.json")) GTEST_SKIP() << "no content release built at " << dir;
    TestServer server({}, false);
    Release release;
    ASSERT_EQ(read_release_dir(dir, release), "");
    ASSERT_EQ(ContentService::publish(server.app().db(), server.data_dir() + "/data", release, dir,
                                      server.clock().unix_seconds()),
              "");
    HttpClient http = server.client();
    auto boot = http.rpc("vaq_content_bootstrap", Json::object());
    ASSERT_EQ(boot.status, 200);
    EXPECT_EQ(boot.json["content_version"], release.content_version);
    for (const Json& f : boot.json["files"]) {
        auto art = http.get(f["url"].get<std::string>());
        ASSERT_EQ(art.status, 200) << f.dump();
        EXPECT_EQ(crypto::sha256_hex(art.body), f["sha256"]);
    }
    GameSession game(server);
    auto sync = game.sync();
    ASSERT_EQ(sync.status, 200) << sync.body.substr(0, 300);
    EXPECT_LT(sync.body.size(), 2u * 1024 * 1024);
    auto checked = model::server_record::check(sync.json, model::CardIndex{},
                                               model::daily_clock::day(server.clock().unix_seconds()));
    EXPECT_EQ(checked.error, "");
    EXPECT_EQ(game.act("claim").status, 200);
}

}  // namespace
}  // namespace vaq::server::testing
