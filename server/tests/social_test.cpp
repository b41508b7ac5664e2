// Friends, card gifts, deliveries and the chat through HTTP on both engines: codes and relations
// with revisions, notes, gifts held in deliveries and claimed once, the chat's request ids, its
// realtime rows, and the cards conserved over randomised sequences and races.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "model/rng.h"
#include "server/core/crypto.h"
#include "server/game/game_store.h"
#include "server/social/friend_directory.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"
#include "server/tests/support/ws_client.h"

namespace vaq::server::testing {
namespace {

// Gives each test its own server and the steps the tests share. player() makes an account and
// learns its friend code, trader() sets level and cards straight in the database, and befriend()
// joins two players over HTTP. gtest builds a new fixture object, and with it a new TestServer,
// for each test.
class SocialTest : public ::testing::Test {
protected:
    TestServer server;

    // One account with its game session and a thin wrapper for each kind of call. The wrappers
    // hand back the raw HttpResult, so a test can check refusals as well as answers. The code
    // stays empty until player() fills it in.
    struct Player {
        GameSession game;
        std::string code;
        explicit Player(TestServer& s) : game(s) {}
        const std::string& id() const { return game.account.user_id; }
        HttpResult call(const std::string& routine, Json params) const { return game.http.rpc(routine, params); }
        // params is a copy, so adding the action leaves the caller's object as it was.
        HttpResult social(const std::string& action, Json params = Json::object()) const
        {
            params["p_action"] = action;
            return call("vaq_social", params);
        }
        HttpResult chat(const std::string& action, const std::string& peer_code, Json params = Json::object()) const
        {
            params["p_action"] = action;
            params["p_code"] = peer_code;
            // p_before is sent with every chat call: the caller's value if there is one, otherwise
            // 0.
            params["p_before"] = params.value("p_before", 0);
            return call("vaq_chat", params);
        }
        // The default argument is evaluated at each call, so two sends without an id are two
        // messages. To imitate a resend, pass the same id to both.
        HttpResult send(const std::string& peer_code, const std::string& body,
                        const std::string& request = crypto::uuid_v4()) const
        {
            return chat("send", peer_code, {{"p_body", body}, {"p_request", request}});
        }
        // A gift with the game record's revision and content, as the client sends it.
        HttpResult gift(const std::string& peer_code, const std::string& card, std::int64_t quantity,
                        const std::string& request = crypto::uuid_v4())
        {
            // The sync has to come first, because the revision below is read from game.record and
            // an outdated one is answered with 40001.
            game.sync();
            return social("gift", {{"p_code", peer_code},
                                   {"p_card_id", card},
                                   {"p_quantity", quantity},
                                   {"p_request", request},
                                   {"p_game_revision", game.record["revision"]},
                                   {"p_content", game.content_version()}});
        }
        // Asks the server again instead of using the last record, since a claim or an edit may
        // have changed it. A card missing from the inventory counts as 0.
        std::int64_t held(const std::string& card)
        {
            return game.sync().json["state"]["inventory"].value(card, std::int64_t{0});
        }
    };

    // Uses EXPECT because gtest's ASSERT macros only work in functions that return void.
    std::unique_ptr<Player> player()
    {
        auto p = std::make_unique<Player>(server);
        auto r = p->social("overview");
        EXPECT_EQ(r.status, 200) << r.body;
        p->code = r.json.value("my_code", "");
        return p;
    }

    // Changes a stored player record directly, as a long game would have (levels, holdings).
    void edit_player(const std::string& user, const std::function<void(Json&)>& edit)
    {
        run_write(server.app().db(), [&](WriteTransaction& tx) {
            auto row = GameStore::load(tx.conn(), user);
            ASSERT_TRUE(row);
            Json state = Json::parse(row->state);
            edit(state);
            // The row is written against the revision just loaded and stored as one higher. A
            // record that a session fetched earlier is then out of date and must be synced before
            // the next gift. The ASSERT leaves only the lambda, before the commit.
            ASSERT_TRUE(GameStore::write(tx.conn(), user, row->revision, {row->revision + 1, state.dump()},
                                         server.clock().unix_seconds()));
            tx.commit();
        });
    }
    // Level 7 is the lowest at which gifts are allowed. The counts replace what the player holds,
    // they are not added. The sync comes first because edit_player fails when there is no stored
    // record.
    void trader(Player& p, std::map<std::string, std::int64_t> cards = {}, std::int64_t level = 7)
    {
        p.game.sync();
        edit_player(p.id(), [&](Json& s) {
            s["workshop"]["level"] = level;
            for (const auto& [card, count] : cards) s["inventory"][card] = count;
        });
    }

    // a asks b by code and b accepts.
    void befriend(Player& a, Player& b)
    {
        // Each side looks the other up just before it acts, because the request itself moves the
        // revision: for two new players a sends 0 and b must then send 1. The ASSERTs leave only
        // this helper, not the calling test.
        auto look = a.social("lookup", {{"p_code", b.code}});
        ASSERT_EQ(look.status, 200) << look.body;
        ASSERT_EQ(a.social("request", {{"p_code", b.code}, {"p_expected", look.json["lookup"]["revision"]}}).status, 200);
        auto seen = b.social("lookup", {{"p_code", a.code}});
        ASSERT_EQ(b.social("accept", {{"p_code", a.code}, {"p_expected", seen.json["lookup"]["revision"]}}).status, 200);
    }

    // Finds one relation by the other player's code. If there is none the result is null, and
    // reading a field of it with [] gives null again, so a comparison fails instead of throwing.
    static Json relation(const HttpResult& r, const std::string& code)
    {
        for (const Json& rel : r.json["relations"])
            if (rel["code"] == code) return rel;
        return Json();
    }
    // A broken game rule is a 400 with P0001, PostgreSQL's code for an exception raised in a
    // routine, and the exact text for the player. Mistyped parameters and stale revisions have
    // other codes and are checked separately.
    static void expect_rule(const HttpResult& r, const std::string& message)
    {
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_EQ(r.json.value("code", ""), "P0001") << r.body;
        EXPECT_EQ(r.json.value("message", ""), message) << r.body;
    }
    // Only the publishable key goes into the address. The player's own access token follows in the
    // join message.
    std::string target() const
    {
        return "/realtime/v1/websocket?apikey=" + server.settings().publishable_key + "&vsn=1.0.0";
    }
};

// Takes one pair through a full cycle in which each change raises the revision by one: request 1,
// accept 2, remove 3, second request 4. Each p_expected must name the number reached so far, so a
// step added in between shifts all the later ones.
TEST_F(SocialTest, FriendsAreMadeByCodeWithRevisionsAndTheirLifecycle)
{
    auto a = player();
    auto b = player();
    ASSERT_EQ(a->code.size(), 8u);
    EXPECT_NE(a->code, b->code);
    EXPECT_EQ(a->social("overview").json["my_code"], a->code);  // the code stays

    // A typed code may carry blanks and lower case; the reply is the whole social record.
    std::string typed = "  " + b->code + " ";
    // tolower is undefined for negative char values, hence the cast to unsigned char first.
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto look = a->social("lookup", {{"p_code", typed}});
    ASSERT_EQ(look.status, 200) << look.body;
    for (const char* key : {"my_code", "relations", "gifts", "game", "lookup"}) EXPECT_TRUE(look.json.contains(key)) << key;
    EXPECT_EQ(look.json["lookup"]["code"], b->code);
    EXPECT_EQ(look.json["lookup"]["status"], "none");
    // A pair without any relation reads as revision 0, which is why the first request can expect
    // 0.
    EXPECT_EQ(look.json["lookup"]["revision"], 0);
    EXPECT_EQ(look.json["lookup"]["name"], "旅人");

    auto sent = a->social("request", {{"p_code", b->code}, {"p_expected", 0.0}});  // integral reals count
    ASSERT_EQ(sent.status, 200) << sent.body;
    Json mine = relation(sent, b->code);
    EXPECT_EQ(mine["status"], "pending");
    // outgoing is told from the viewer's side: the same request is true for a and false for b.
    EXPECT_EQ(mine["outgoing"], true);
    EXPECT_EQ(mine["revision"], 1);
    Json theirs = relation(b->social("overview"), a->code);
    EXPECT_EQ(theirs["status"], "pending");
    EXPECT_EQ(theirs["outgoing"], false);

    // A page that saw an older revision is told so.
    auto stale = b->social("accept", {{"p_code", a->code}, {"p_expected", 0}});
    // The request has already moved the revision to 1, so 0 is refused. The refusal changes
    // nothing, and the next accept with 1 succeeds.
    EXPECT_EQ(stale.status, 409) << stale.body;
    EXPECT_EQ(stale.json["code"], "40001");
    auto accepted = b->social("accept", {{"p_code", a->code}, {"p_expected", 1}});
    ASSERT_EQ(accepted.status, 200) << accepted.body;
    EXPECT_EQ(relation(accepted, a->code)["status"], "accepted");
    EXPECT_EQ(a->social("lookup", {{"p_code", b->code}}).json["lookup"]["status"], "accepted");

    auto removed = a->social("remove", {{"p_code", b->code}, {"p_expected", 2}});
    ASSERT_EQ(removed.status, 200) << removed.body;
    EXPECT_TRUE(relation(removed, b->code).is_null());  // closed relations are not listed
    // The lookup still reports a closed relation, and its revision 3 is what a new request has to
    // name.
    auto closed = b->social("lookup", {{"p_code", a->code}});
    EXPECT_EQ(closed.json["lookup"]["status"], "closed");
    EXPECT_EQ(closed.json["lookup"]["revision"], 3);
    // A closed relation may be asked again, and a request answered by a request is a friendship.
    ASSERT_EQ(b->social("request", {{"p_code", a->code}, {"p_expected", 3}}).status, 200);
    auto both = a->social("request", {{"p_code", b->code}, {"p_expected", 4}});
    ASSERT_EQ(both.status, 200) << both.body;
    EXPECT_EQ(relation(both, b->code)["status"], "accepted");
}

TEST_F(SocialTest, RelationActionsThatDoNotFitAreRefused)
{
    auto a = player();
    auto b = player();
    // These rows run before the pair has any relation. None sends p_expected, so each refusal
    // comes from the action's own rule or from the code lookup.
    struct Case {
        const char* action;
        std::string code;
        const char* message;
    } before_any[] = {
        {"lookup", a->code, "这是你自己的好友编号。"},
        {"lookup", "ZZZZ", "没有找到这个好友编号。"},
        {"lookup", "", "没有找到这个好友编号。"},
        {"accept", b->code, "没有待处理的好友申请。"},
        {"cancel", b->code, "没有可以撤回的好友申请。"},
        {"remove", b->code, "你们还不是好友。"},
        {"teleport", b->code, "未知操作。"},
    };
    for (const Case& c : before_any) expect_rule(a->social(c.action, {{"p_code", c.code}}), c.message);
    ASSERT_EQ(a->social("request", {{"p_code", b->code}}).status, 200);  // no p_expected: not checked
    // Asking twice is refused, unlike a repeated gift, which is answered again under its request
    // id.
    expect_rule(a->social("request", {{"p_code", b->code}}), "好友申请已发送，请等待对方处理。");
    // Direction matters: the one who asked cannot accept, and the one who was asked cannot cancel.
    expect_rule(a->social("accept", {{"p_code", b->code}}), "没有待处理的好友申请。");
    expect_rule(b->social("cancel", {{"p_code", a->code}}), "没有可以撤回的好友申请。");
    ASSERT_EQ(b->social("decline", {{"p_code", a->code}}).status, 200);
    EXPECT_EQ(b->social("lookup", {{"p_code", a->code}}).json["lookup"]["status"], "closed");
    // Mistyped parameters are 22P02.
    for (Json bad : {Json{{"p_code", 5}}, Json{{"p_expected", "1"}}, Json{{"p_expected", 1.5}}, Json{{"p_request", "x"}}}) {
        // Three of the four objects carry no p_code at all and still get 22P02 instead of the
        // message for an unknown code, so types are checked before the code is looked up. 1.5 is
        // refused here, while 0.0 passes in the test above.
        auto r = a->social("request", bad);
        EXPECT_EQ(r.json.value("code", ""), "22P02") << bad.dump();
    }
}

TEST_F(SocialTest, NotesAreForFriendsOnlyAndABlankNoteClearsIt)
{
    auto a = player();
    auto b = player();
    auto c = player();
    befriend(*a, *b);
    auto saved = a->call("vaq_friend_note", {{"p_code", b->code}, {"p_note", "  车站的朋友 "}});
    ASSERT_EQ(saved.status, 200) << saved.body;
    // Blanks around the note are cut off before it is stored.
    EXPECT_EQ(relation(saved, b->code)["note"], "车站的朋友");
    EXPECT_EQ(relation(saved, b->code)["name"], "旅人");          // the friend's own name stays
    EXPECT_EQ(relation(b->social("overview"), a->code)["note"], "");  // private to the writer
    // Reads the store directly, past the HTTP reply. Index 0 is b because a has no other friend.
    EXPECT_EQ(FriendDirectory::friends_of(*server.app().db().acquire(), a->id())[0].note, "车站的朋友");

    std::string longest;
    // The character takes three bytes in UTF-8, so this note has 24 characters but 72 bytes. It is
    // accepted, and one character more is not: the limit counts characters.
    for (int i = 0; i < 24; ++i) longest += "字";
    EXPECT_EQ(a->call("vaq_friend_note", {{"p_code", b->code}, {"p_note", longest}}).status, 200);
    expect_rule(a->call("vaq_friend_note", {{"p_code", b->code}, {"p_note", longest + "字"}}), "备注最多 24 个字。");
    expect_rule(a->call("vaq_friend_note", {{"p_code", b->code}, {"p_note", "一\n二"}}), "备注只能写一行文字。");
    expect_rule(a->call("vaq_friend_note", {{"p_code", c->code}, {"p_note", "陌生人"}}), "只能给好友写备注。");
    auto cleared = a->call("vaq_friend_note", {{"p_code", b->code}, {"p_note", "   "}});
    ASSERT_EQ(cleared.status, 200) << cleared.body;
    EXPECT_EQ(relation(cleared, b->code)["note"], "");
    // A removal takes both notes with it.
    ASSERT_EQ(a->call("vaq_friend_note", {{"p_code", b->code}, {"p_note", "老友"}}).status, 200);
    ASSERT_EQ(a->social("remove", {{"p_code", b->code}}).status, 200);
    // The pair becomes friends a second time, because the note is read from the relation list and
    // a closed relation is not in it.
    ASSERT_EQ(a->social("request", {{"p_code", b->code}}).status, 200);
    ASSERT_EQ(b->social("accept", {{"p_code", a->code}}).status, 200);
    EXPECT_EQ(relation(a->social("overview"), b->code)["note"], "");
}

// Follows one gift from its refusals through the send, a repeated send and the recipient's view to
// the claim. a starts with 5 of c1, has 2 after sending 3, and b has 3 after the claim.
TEST_F(SocialTest, AGiftLeavesAtSendWaitsInADeliveryAndIsClaimedOnce)
{
    auto a = player();
    auto b = player();
    auto stranger = player();
    befriend(*a, *b);
    trader(*a, {{"c1", 5}});
    // a is already at level 7, so the refusal below is due to the recipient being one level short.
    trader(*b, {}, 6);

    expect_rule(a->gift(b->code, "c1", 3), "双方造梦师等级达到 7 级后才能赠送和收取卡牌。");
    trader(*b);
    // Each row differs from a valid gift in one point: 0 and 100 lie just outside the range of 1
    // to 99, and 6 is one more than a holds.
    struct Case {
        std::string code, card;
        std::int64_t quantity;
        const char* message;
    } refused[] = {
        {a->code, "c1", 1, "这是你自己的好友编号。"},
        {stranger->code, "c1", 1, "只能赠送给已确认的好友。"},
        {b->code, "c1", 0, "赠送数量需要在 1～99 张之间。"},
        {b->code, "c1", 100, "赠送数量需要在 1～99 张之间。"},
        {b->code, "c1", 6, "持有的卡牌数量不足。"},
        {b->code, "nope", 1, "这张卡牌不存在。"},
    };
    for (const Case& c : refused) expect_rule(a->gift(c.code, c.card, c.quantity), c.message);
    // None of the refused gifts took a card.
    EXPECT_EQ(a->held("c1"), 5);

    std::string request = crypto::uuid_v4();
    auto sent = a->gift(b->code, "c1", 3, request);
    ASSERT_EQ(sent.status, 200) << sent.body;
    // The cards are gone from the sender at once, 5 - 3 = 2, although b has not claimed them yet.
    EXPECT_EQ(sent.json["game"]["state"]["inventory"]["c1"], 2);
    ASSERT_EQ(sent.json["gifts"].size(), 1u);
    const Json gift = sent.json["gifts"][0];
    EXPECT_EQ(gift["sent"], true);
    EXPECT_EQ(gift["quantity"], 3);
    EXPECT_EQ(gift["claimed"], false);
    EXPECT_EQ(gift["kind"], "cards");
    // The date part of the timestamp is ten characters long, so the T must stand at index 10.
    EXPECT_EQ(gift["created_at"].get<std::string>().find('T'), 10u);
    // The reply was lost: the same request id is answered again, the cards leave once.
    auto again = a->social("gift", {{"p_code", b->code}, {"p_card_id", "c1"}, {"p_quantity", 3}, {"p_request", request}});
    // Only 2 of c1 are left, so a gift of 3 handled as new would be refused for lack of cards. The
    // 200 alone shows that the earlier result was used.
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(a->held("c1"), 2);
    // A gift from a page that saw an older game record is stale.
    auto stale = a->social("gift", {{"p_code", b->code}, {"p_card_id", "c1"}, {"p_quantity", 1},
                                    {"p_request", crypto::uuid_v4()}, {"p_game_revision", 0}});
    // One card with two held would pass the other checks, so it is revision 0 that gets this gift
    // refused.
    EXPECT_EQ(stale.json.value("code", ""), "40001") << stale.body;

    // The recipient sees it in the history and as a chat message with its delivery.
    auto history = b->social("overview");
    ASSERT_EQ(history.json["gifts"].size(), 1u);
    EXPECT_EQ(history.json["gifts"][0]["sent"], false);
    EXPECT_EQ(history.json["gifts"][0]["peer_name"], "旅人");
    const std::string delivery = history.json["gifts"][0]["delivery_id"];
    auto log = b->chat("view", a->code);
    ASSERT_EQ(log.status, 200) << log.body;
    ASSERT_EQ(log.json["messages"].size(), 1u);
    // The history and the chat must name the same delivery, since either can lead the player to
    // the claim.
    EXPECT_EQ(log.json["messages"][0]["delivery"]["id"], delivery);
    EXPECT_EQ(log.json["messages"][0]["delivery"]["claimed"], false);
    EXPECT_EQ(log.json["messages"][0]["mine"], false);

    // Only the recipient can claim: the sender gets the same answer as for an id that does not
    // exist.
    expect_rule(a->call("vaq_claim_delivery", {{"p_id", delivery}}), "找不到这份赠送。");
    expect_rule(b->call("vaq_claim_delivery", {{"p_id", "no-such"}}), "找不到这份赠送。");
    auto claimed = b->call("vaq_claim_delivery", {{"p_id", delivery}});
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    EXPECT_EQ(claimed.json["game"]["state"]["inventory"]["c1"], 3);
    EXPECT_EQ(claimed.json["social"]["gifts"][0]["claimed"], true);
    // In a claim's reply the game record stands beside the social record, whereas the other social
    // replies carry it inside.
    EXPECT_FALSE(claimed.json["social"].contains("game"));
    // A second claim is an error, unlike a gift sent again under its request id, and the holdings
    // stay at 3.
    expect_rule(b->call("vaq_claim_delivery", {{"p_id", delivery}}), "这份赠送已经领取过了，不会重复领取。");
    EXPECT_EQ(b->held("c1"), 3);
    // The sender's view of the chat shows the claim as well.
    EXPECT_EQ(a->chat("view", b->code).json["messages"][0]["delivery"]["claimed"], true);
}

// Three messages, a, b, a, serve all the counts below. Each player's unread number covers only
// what the other one wrote, and only a read moves it.
TEST_F(SocialTest, ChatBetweenFriendsWithReadMarksPagesAndTheInbox)
{
    auto a = player();
    auto b = player();
    auto stranger = player();

    // Before any chat: an inbox with an empty code is an answer, not a failure.
    auto empty = a->chat("inbox", "");
    ASSERT_EQ(empty.status, 200) << empty.body;
    EXPECT_EQ(empty.json["inbox"], Json::array());
    EXPECT_EQ(empty.json["messages"], Json::array());
    EXPECT_EQ(a->chat("view", b->code).status, 403);  // not friends yet
    befriend(*a, *b);

    auto first = a->send(b->code, "你好\n今天去车站吗？");
    ASSERT_EQ(first.status, 200) << first.body;
    ASSERT_EQ(first.json["messages"].size(), 1u);
    EXPECT_EQ(first.json["messages"][0]["mine"], true);
    EXPECT_EQ(first.json["messages"][0]["body"], "你好\n今天去车站吗？");
    EXPECT_EQ(first.json["code"], b->code);
    ASSERT_EQ(b->send(a->code, "去！").status, 200);
    ASSERT_EQ(a->send(b->code, "好").status, 200);

    auto inbox = b->chat("inbox", "");
    ASSERT_EQ(inbox.json["inbox"].size(), 1u);
    const Json entry = inbox.json["inbox"][0];
    EXPECT_EQ(entry["code"], a->code);
    // Three messages were sent, but b's own does not count, which leaves two.
    EXPECT_EQ(entry["unread"], 2);
    EXPECT_EQ(entry["last_body"], "好");
    for (const char* key : {"name", "avatar_url", "last_id", "echo"}) EXPECT_TRUE(entry.contains(key)) << key;

    auto view = b->chat("view", a->code);
    ASSERT_EQ(view.json["messages"].size(), 3u);
    // Message ids serve both as read marks and as page limits further down.
    std::int64_t first_id = view.json["messages"][0]["id"];
    EXPECT_EQ(view.json["peer_name"], "旅人");
    EXPECT_FALSE(view.json.contains("peer_echo"));  // none worn
    EXPECT_EQ(view.json["inbox"][0]["unread"], 2);  // a view reads nothing
    auto read = b->chat("read", a->code, {{"p_seen", first_id}});
    // Seen up to the first message: the second is b's own, so only the third is still unread.
    EXPECT_EQ(read.json["inbox"][0]["unread"], 1);
    read = b->chat("read", a->code, {{"p_seen", view.json["messages"][2]["id"]}});
    EXPECT_EQ(read.json["inbox"][0]["unread"], 0);
    // a wrote a message after b's reply, and that reply is still unread: sending does not mark
    // anything as read.
    EXPECT_EQ(a->chat("inbox", b->code).json["inbox"][0]["unread"], 1);  // a's own count is a's

    // Older pages come with p_before.
    auto older = b->chat("view", a->code, {{"p_before", view.json["messages"][2]["id"]}});
    // p_before is exclusive: the id of the third message brings back the first two.
    EXPECT_EQ(older.json["messages"].size(), 2u);

    // A pair that may not chat is refused with 403; the inbox of a stranger's code still answers.
    EXPECT_EQ(stranger->chat("view", a->code).status, 403);
    EXPECT_EQ(stranger->send(a->code, "hi").status, 403);
    EXPECT_EQ(stranger->chat("inbox", a->code).status, 200);
    ASSERT_EQ(a->social("remove", {{"p_code", b->code}}).status, 200);
    // The removal ends the chat for the other side too, for sending and for viewing the messages
    // already there.
    EXPECT_EQ(b->send(a->code, "还在吗").status, 403);
    EXPECT_EQ(b->chat("view", a->code).status, 403);
}

TEST_F(SocialTest, MessageBodiesAreCheckedAndASendIsStoredOncePerRequestId)
{
    auto a = player();
    auto b = player();
    befriend(*a, *b);
    std::string five_hundred;
    // 500 characters are 1500 bytes in UTF-8, so the limit is again one of characters.
    for (int i = 0; i < 500; ++i) five_hundred += "字";
    // The body is a std::string so that the row with a NUL can be built with its length of 3; from
    // a plain literal it would end after the first letter. The body of blanks and a tab is
    // reported as empty, not as holding a control character, so the check for blank text comes
    // first.
    struct Case {
        std::string body;
        int status;
        const char* message;
    } cases[] = {
        {five_hundred, 200, ""},
        {five_hundred + "字", 400, "消息最多 500 个字。"},
        {"", 400, "消息不能为空。"},
        {" \n\t ", 400, "消息不能为空。"},
        {"a\tb", 400, "消息里有无法发送的控制字符。"},
        {std::string("a\0b", 3), 400, "消息里有无法发送的控制字符。"},
        {"a\x1b[31m", 400, "消息里有无法发送的控制字符。"},
        {"两行\r\n文字", 200, ""},
        {"🙂 emoji", 200, ""},
    };
    for (const Case& c : cases) {
        auto r = a->send(b->code, c.body);
        EXPECT_EQ(r.status, c.status) << c.body;
        if (c.status != 200) EXPECT_EQ(r.json.value("message", ""), c.message);
    }
    auto log = b->chat("view", a->code);
    // Three of the nine rows are accepted, and refused ones leave nothing behind. Index 1 is the
    // text of two lines, whose CR LF has been stored as LF.
    ASSERT_EQ(log.json["messages"].size(), 3u);
    EXPECT_EQ(log.json["messages"][1]["body"], "两行\n文字");

    // A resend after a lost reply: same id, any text, stored once; a new id is a new message.
    std::string id = crypto::uuid_v4();
    ASSERT_EQ(a->send(b->code, "只发一次", id).status, 200);
    ASSERT_EQ(a->send(b->code, "只发一次", id).status, 200);
    auto resent = a->send(b->code, "只发一次", id);
    // Three from the table and one for the shared id, although that id was sent three times.
    EXPECT_EQ(resent.json["messages"].size(), 4u);
    EXPECT_EQ(a->send(b->code, "只发一次").json["messages"].size(), 5u);
    EXPECT_EQ(a->send(b->code, "x", "not-a-uuid").json.value("code", ""), "22P02");
    EXPECT_EQ(a->chat("wave", b->code).json.value("message", ""), "未知操作。");
}

// Both players listen while a sends a text and a gift and b claims it. The text and the gift must
// reach b, the claim must reach a.
TEST_F(SocialTest, EveryMessageGiftAndClaimReachesTheRightSocket)
{
    auto a = player();
    auto b = player();
    befriend(*a, *b);
    trader(*a, {{"c2", 4}});
    trader(*b);
    // Joins the player's own channel, filtered to rows with that user id, and returns only after
    // the system event has arrived. Sending before that could lose the first event. The ASSERTs
    // leave only the lambda.
    auto watch = [&](const Player& p, WsClient& ws) {
        ASSERT_TRUE(ws.connect(server.port(), target()));
        ws.send(phoenix_join("realtime:dream:" + p.id(), "vaq_chat_events", "user_id=eq." + p.id(),
                             p.game.account.access_token));
        auto system = ws.read_event("system");
        ASSERT_TRUE(system);
    };
    WsClient wa, wb;
    watch(*a, wa);
    watch(*b, wb);

    ASSERT_EQ(a->send(b->code, "在吗").status, 200);
    auto message = wb.read_event("postgres_changes");
    ASSERT_TRUE(message);
    const Json row = (*message)["payload"]["data"]["new"];
    // user_id is the one who receives the row, and code names the other player.
    EXPECT_EQ(row["user_id"], b->id());
    EXPECT_EQ(row["kind"], "message");
    EXPECT_EQ(row["code"], a->code);

    ASSERT_EQ(a->gift(b->code, "c2", 2).status, 200);
    auto gift = wb.read_event("postgres_changes");
    ASSERT_TRUE(gift);
    EXPECT_EQ((*gift)["payload"]["data"]["new"]["kind"], "delivery");
    // The event alone carries what a claim needs, without fetching the history first.
    std::string delivery = (*gift)["payload"]["data"]["new"]["delivery_id"];
    ASSERT_EQ(b->call("vaq_claim_delivery", {{"p_id", delivery}}).status, 200);
    auto claim = wa.read_event("postgres_changes");
    ASSERT_TRUE(claim);
    EXPECT_EQ((*claim)["payload"]["data"]["new"]["kind"], "claim");
    EXPECT_EQ((*claim)["payload"]["data"]["new"]["code"], b->code);
    // Nothing of these reached the sender's socket besides the claim, nor the recipient's twice.
    EXPECT_FALSE(wa.read_event("postgres_changes", 300));
    EXPECT_FALSE(wb.read_event("postgres_changes", 300));
}

// Runs two operations at once that both have to take effect once but answer repeats differently: a
// further claim is refused, while a resent message succeeds again.
TEST_F(SocialTest, SixteenClientsClaimingOneDeliveryAndResendingOneMessageApplyOnce)
{
    auto a = player();
    auto b = player();
    befriend(*a, *b);
    trader(*a, {{"c3", 10}});
    trader(*b);
    ASSERT_EQ(a->gift(b->code, "c3", 7).status, 200);
    std::string delivery = b->social("overview").json["gifts"][0]["delivery_id"];
    // All the sends share this one id, so they count as the same message.
    std::string request = crypto::uuid_v4();
    std::atomic<int> claims{0}, sends{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            // Even indices claim and odd ones send, eight threads each. They share both players,
            // so only the const helpers are used here; gift() and held() sync the session's record
            // and belong before the start or after the join.
            if (i % 2 == 0) {
                if (b->call("vaq_claim_delivery", {{"p_id", delivery}}).status == 200) ++claims;
            } else if (a->send(b->code, "同一条", request).status == 200) {
                ++sends;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(claims.load(), 1);
    // All eight resends report success, although the log below holds the text once.
    EXPECT_EQ(sends.load(), 8);
    EXPECT_EQ(b->held("c3"), 7);
    auto log = b->chat("view", a->code);
    ASSERT_EQ(log.json["messages"].size(), 2u);  // the gift's message and one text
    EXPECT_EQ(log.json["messages"][1]["body"], "同一条");
}

// Cards given = cards received + cards in unclaimed deliveries, whatever the players do in
// whatever order, and no delivery pays twice.
TEST_F(SocialTest, CardsAreConservedOverRandomGiftsAndClaims)
{
    constexpr int kPlayers = 4;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(player());
    // Makes friends of every pair, six for four players, so that no random gift can fail for want
    // of a friendship.
    for (int i = 0; i < kPlayers; ++i)
        for (int j = i + 1; j < kPlayers; ++j) befriend(*players[i], *players[j]);
    const std::vector<std::string> cards = {"c1", "c2", "c3"};
    std::map<std::string, std::int64_t> start;
    for (const auto& card : cards) start[card] = 20;
    for (auto& p : players) trader(*p, start);

    // The fixed seed gives the same draws in each run, so a failing sequence can be repeated.
    model::Rng rng(20240611);
    std::vector<std::pair<int, std::string>> open;  // (recipient, delivery id)
    std::map<std::string, std::int64_t> given, received;
    for (int step = 0; step < 60; ++step) {
        const int who = static_cast<int>(rng.range(kPlayers));
        // With nothing to claim the step must be a gift; otherwise two steps in three are.
        if (open.empty() || rng.range(3) != 0) {
            // Draws among the three others and skips the giver: with who = 1, the draws 0, 1, 2
            // become players 0, 2, 3.
            int to = static_cast<int>(rng.range(kPlayers - 1));
            if (to >= who) ++to;
            const std::string card = cards[rng.range(cards.size())];
            // Quantities run from 1 to 8, inside the allowed range, so a lack of cards is the only
            // refusal that can be expected below.
            const std::int64_t quantity = 1 + static_cast<std::int64_t>(rng.range(8));
            auto r = players[who]->gift(players[to]->code, card, quantity);
            if (r.status == 200) {
                given[card] += quantity;
                // Takes gifts[0] to be the gift just sent, which relies on the history listing the
                // newest first.
                open.emplace_back(to, players[to]->social("overview").json["gifts"][0]["delivery_id"]);
            } else {
                EXPECT_EQ(r.json.value("message", ""), "持有的卡牌数量不足。") << r.body;
            }
        } else {
            const std::size_t pick = rng.range(open.size());
            // A copy, so the id remains valid when the entry is erased below.
            auto [to, id] = open[pick];
            // Half the claims are tried twice; only the first pays.
            for (int twice = rng.range(2) == 0 ? 2 : 1; twice > 0; --twice) {
                auto r = players[to]->call("vaq_claim_delivery", {{"p_id", id}});
                if (r.status == 200) {
                    // The reply lists other gifts too, so the claimed one is found by its id.
                    // received is keyed by the card's name and not its id, which is enough because
                    // only the sum over all cards is compared.
                    for (const Json& g : r.json["social"]["gifts"])
                        if (g["delivery_id"] == id) received[g["card_name"].get<std::string>()] += g["quantity"].get<std::int64_t>();
                }
            }
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    // Counted in the store: what every player holds plus what waits unclaimed is what they started with.
    auto lease = server.app().db().acquire();
    std::map<std::string, std::int64_t> waiting;
    // Reads the waiting cards from the table itself, so the balance does not depend on what the
    // replies reported. items maps each card id to a count.
    auto st = (*lease).prepare("SELECT items FROM deliveries WHERE claimed_at IS NULL");
    while (st.step()) {
        const Json items = Json::parse(st.text(0));
        for (const auto& [card, n] : items.items()) waiting[card] += n.get<std::int64_t>();
    }
    st.reset();
    for (const auto& card : cards) {
        std::int64_t held = 0;
        for (auto& p : players) held += p->held(card);
        // Four players with 20 each make 80 of every card. A card with nothing waiting is added to
        // the map as 0.
        EXPECT_EQ(held + waiting[card], kPlayers * 20) << card;
    }
    std::int64_t all_given = 0, all_received = 0, all_waiting = 0;
    for (auto& [card, n] : given) all_given += n;
    for (auto& [card, n] : received) all_received += n;
    for (auto& [card, n] : waiting) all_waiting += n;
    // The second balance sets the replies against the store: given and received were counted from
    // answers, waiting from the table.
    EXPECT_EQ(all_given, all_received + all_waiting);
    // Without a single claim both balances could hold while claiming went untested.
    EXPECT_GT(all_received, 0);
}

}  // namespace
}  // namespace vaq::server::testing
