// The shared pipeline through a routine that changes shared rows in its transaction (the test
// family's vaq_probe_note): request ids, refusals that roll back the rule's own writes, and the
// realtime row delivered after the commit.
#include <gtest/gtest.h>

#include "server/core/crypto.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"
#include "server/tests/support/ws_client.h"

namespace vaq::server::testing {
namespace {

// Calls vaq_probe_note over HTTP and checks its effect from three sides: the reply, the rows in
// vaq_probe_events and the realtime sockets. Every test has a server of its own and syncs the
// player before the first note. The function below counts a player's rows straight from the
// server's database, so the tests need not trust the reply; it returns -1 when the query yields no
// row, which can't be mistaken for a count of zero.
std::int64_t notes_of(TestServer& server, const std::string& user_id)
{
    auto lease = server.app().db().acquire();
    auto st = lease->prepare("SELECT COUNT(*) FROM vaq_probe_events WHERE user_id = ?");
    st.bind(1, user_id);
    return st.step() ? st.int64(0) : -1;
}

TEST(ChangePipelineTest, ARepeatedRequestIdAnswersItsStoredReplyAndAppliesOnce)
{
    TestServer server;
    GameSession game(server);
    game.sync();
    std::string id = crypto::uuid_v4();
    auto first = game.http.rpc("vaq_probe_note", {{"p_request", id}, {"p_text", "a"}, {"p_coins", 100}});
    ASSERT_EQ(first.status, 200) << first.body;
    // Same id and same body as the first call, as a client would resend after losing the reply.
    auto again = game.http.rpc("vaq_probe_note", {{"p_request", id}, {"p_text", "a"}, {"p_coins", 100}});
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json["note"], first.json["note"]);
    // The 100 coins are taken once: 900 are left, where a second application would leave 800.
    EXPECT_EQ(again.json["game"]["state"]["coins"], 900);
    EXPECT_EQ(again.json["game"]["revision"], first.json["game"]["revision"]);
    EXPECT_EQ(notes_of(server, game.account.user_id), 1);
}

TEST(ChangePipelineTest, ARefusedRuleTakesItsOwnWritesBack)
{
    TestServer server;
    GameSession game(server);
    game.sync();
    // 5000 is more than the player owns, so the rule refuses; the checks below expect no row and a
    // revision still at 0.
    auto refused = game.http.rpc("vaq_probe_note", {{"p_request", crypto::uuid_v4()}, {"p_text", "x"}, {"p_coins", 5000}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json.value("message", ""), "记忆碎片不足。");
    EXPECT_EQ(notes_of(server, game.account.user_id), 0);
    EXPECT_EQ(game.sync().json["revision"], 0);
}

TEST(ChangePipelineTest, TheRowIsPublishedToItsOwnerOnceCommitted)
{
    TestServer server;
    GameSession game(server);
    auto other = server.new_account();
    game.sync();
    WsClient mine, theirs;
    std::string target = "/realtime/v1/websocket?apikey=" + server.settings().publishable_key + "&vsn=1.0.0";
    ASSERT_TRUE(mine.connect(server.port(), target));
    ASSERT_TRUE(theirs.connect(server.port(), target));
    // Both sockets join the same topic and table; only the user_id filter and the access token
    // differ.
    mine.send(phoenix_join("realtime:probe", "vaq_probe_events", "user_id=eq." + game.account.user_id, game.account.access_token));
    theirs.send(phoenix_join("realtime:probe", "vaq_probe_events", "user_id=eq." + other.user_id, other.access_token));
    // Both joins must be answered before the note is written, or the change could be committed
    // before anyone is subscribed.
    ASSERT_EQ((*mine.read_event("phx_reply"))["payload"]["status"], "ok");
    ASSERT_EQ((*theirs.read_event("phx_reply"))["payload"]["status"], "ok");

    auto note = game.http.rpc("vaq_probe_note", {{"p_request", crypto::uuid_v4()}, {"p_text", "一封信"}});
    ASSERT_EQ(note.status, 200) << note.body;
    // Waiting for the owner's message first means the change has already gone out when the other
    // socket is checked, so its silence is not just a matter of being early.
    auto change = mine.read_event("postgres_changes", 10000);
    ASSERT_TRUE(change);
    EXPECT_EQ((*change)["payload"]["data"]["new"]["body"], "一封信");
    EXPECT_EQ((*change)["payload"]["data"]["table"], "vaq_probe_events");
    // The other player's socket is told nothing (its next message would be this one).
    EXPECT_FALSE(theirs.read_event("postgres_changes", 300));
}

}  // namespace
}  // namespace vaq::server::testing
