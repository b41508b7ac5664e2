// vaq_friend_workshop and vaq_share_recipes through HTTP on both engines: borrowing a friend's
// free slot with the visitor's own cards and level, claims by either player (once), assists (once
// per visitor and job), vaq_game's refusals on borrowed slots, the record's friend_workshop lists,
// recipe books shared through the chat, races of 16 clients and cards conserved over random play.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "model/rng.h"
#include "server/core/crypto.h"
#include "server/game/game_store.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

const Json kRecipe = {{"c1", 1}, {"c2", 1}, {"c3", 1}};  // r1 → c4: 20 × 60 s at level 1
const Json kFailure = {{"c1", 3}};                         // no recipe: 180 s, the cards come back

// Each test gets its own fixture and so its own server, store, clock and accounts. Players are
// made by player(), joined by befriend() and act through HTTP, while edit_player() and
// chat_events() go straight to the database for preparation and checks.
class FriendWorkshopTest : public ::testing::Test {
protected:
    // A member of the fixture, so it outlives the players, which are locals of the test bodies and
    // talk to it.
    TestServer server;

    // One signed-in account. Its game session keeps the last record read, and code is the friend
    // code by which others reach it, empty until player() fills it in.
    struct Player {
        GameSession game;
        std::string code;
        explicit Player(TestServer& s) : game(s) {}
        const std::string& id() const { return game.account.user_id; }
        HttpResult call(const std::string& routine, const Json& params) const { return game.http.rpc(routine, params); }
        // A change as the client sends it: a fresh request id, the record's revision and content.
        HttpResult friend_action(const std::string& action, const std::string& host_code, const Json& args,
                                 const std::string& request = crypto::uuid_v4())
        {
            // Syncing first means the call carries the current revision. A test that needs a stale
            // revision, or one fixed before a race, has to build the body itself and go through
            // call().
            game.sync();
            return call("vaq_friend_workshop", {{"p_action", action},
                                                {"p_code", host_code},
                                                {"p_args", args},
                                                {"p_request", request},
                                                {"p_expected", game.record["revision"]},
                                                {"p_content", game.content_version()}});
        }
        HttpResult view(const std::string& host_code) const
        {
            return call("vaq_friend_workshop", {{"p_action", "view"}, {"p_code", host_code}});
        }
        // The four readers from here on ask the server again at each call, so they show the
        // effects of other players' actions and of the moved clock. The session's record is
        // refreshed along the way.
        Json state() { return game.sync().json["state"]; }
        std::int64_t held(const std::string& card) { return state()["inventory"].value(card, std::int64_t{0}); }
        std::int64_t coins() { return state().value("coins", std::int64_t{0}); }
        Json friend_workshop() { return game.sync().json["friend_workshop"]; }
    };

    // Cards and level are written straight into the saved state, so a test starts from exact
    // counts without playing for them. A count replaces what the account held of that card; cards
    // not named keep whatever a new account has.
    std::unique_ptr<Player> player(std::map<std::string, std::int64_t> cards = {}, std::int64_t level = 1)
    {
        auto p = std::make_unique<Player>(server);
        auto r = p->call("vaq_social", {{"p_action", "overview"}});
        EXPECT_EQ(r.status, 200) << r.body;
        p->code = r.json.value("my_code", "");
        edit_player(p->id(), [&](Json& s) {
            s["workshop"]["level"] = level;
            for (const auto& [card, count] : cards) s["inventory"][card] = count;
        });
        return p;
    }

    // Changes a saved state past the game's rules. The write names the revision it loaded and
    // stores the next one, so a record that a session read earlier is stale afterwards and needs a
    // sync before the player acts.
    void edit_player(const std::string& user, const std::function<void(Json&)>& edit)
    {
        run_write(server.app().db(), [&](WriteTransaction& tx) {
            auto row = GameStore::load(tx.conn(), user);
            // A failed ASSERT returns from the lambda alone, ahead of the commit; the test that
            // called the helper goes on.
            ASSERT_TRUE(row);
            Json state = Json::parse(row->state);
            edit(state);
            ASSERT_TRUE(GameStore::write(tx.conn(), user, row->revision, {row->revision + 1, state.dump()},
                                         server.clock().unix_seconds()));
            tx.commit();
        });
    }

    // The first player asks by the second's code and the second accepts by the first's, so the
    // order of the two calls matters. A failed ASSERT ends the helper and not the test, which then
    // runs on without the friendship.
    static void befriend(Player& a, Player& b)
    {
        ASSERT_EQ(a.call("vaq_social", {{"p_action", "request"}, {"p_code", b.code}}).status, 200);
        ASSERT_EQ(b.call("vaq_social", {{"p_action", "accept"}, {"p_code", a.code}}).status, 200);
    }

    // Refusals by a game rule come as status 400 with P0001, the SQLSTATE PostgreSQL gives to a
    // raised exception, on both engines. The message is compared whole, so it tells which of the
    // rules refused.
    static void expect_rule(const HttpResult& r, const std::string& message)
    {
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_EQ(r.json.value("code", ""), "P0001") << r.body;
        EXPECT_EQ(r.json.value("message", ""), message) << r.body;
    }

    // Returns null when no job sits in the slot, which the first test rules out with is_object()
    // before it reads the fields.
    static Json job_in(const Json& jobs, std::int64_t slot)
    {
        for (const Json& j : jobs)
            if (j.value("slot", 0) == slot) return j;
        return Json();
    }

    // Counts the rows in the table itself, so the check doesn't depend on what a chat routine
    // chooses to show.
    std::int64_t chat_events(const std::string& user, const std::string& kind)
    {
        auto lease = server.app().db().acquire();
        auto st = lease->prepare("SELECT COUNT(*) FROM vaq_chat_events WHERE user_id = ? AND kind = ?");
        st.bind(1, user).bind(2, kind);
        return st.step() ? st.int64(0) : 0;
    }
};

// Follows one loan from the first view to the claim and on to the slot's next use. Time moves by
// advance() on the fake clock, so start and end can be compared to the second.
TEST_F(FriendWorkshopTest, AVisitorBorrowsAFreeSlotWithOwnCardsAndLevelAndClaimsTheProduct)
{
    auto host = player();
    auto visitor = player({{"c1", 2}, {"c2", 1}, {"c3", 1}}, 10);
    befriend(*host, *visitor);

    // The view sends no request id, revision or content version.
    auto seen = visitor->view(host->code);
    ASSERT_EQ(seen.status, 200) << seen.body;
    EXPECT_TRUE(seen.json["game"].contains("state"));
    EXPECT_EQ(seen.json["visit"]["name"], "旅人");
    EXPECT_EQ(seen.json["visit"]["workshop"]["level"], 1);
    EXPECT_TRUE(seen.json["visit"]["workshop"]["jobs"].empty());

    // The slot goes out as 1.0: a whole number in floating form is taken as slot 1, while 1.5 is
    // refused in MistypedArgumentsAre22P02.
    auto borrowed = visitor->friend_action("borrow", host->code, {{"slot", 1.0}, {"materials", kRecipe}});
    ASSERT_EQ(borrowed.status, 200) << borrowed.body;
    Json job = job_in(borrowed.json["visit"]["workshop"]["jobs"], 1);
    ASSERT_TRUE(job.is_object());
    EXPECT_EQ(job["borrowed"], true);
    EXPECT_EQ(job["mine"], true);
    EXPECT_EQ(job["status"], "running");
    // The visitor's level 10 times it: 1200 s less 18 %.
    EXPECT_EQ(job["end"].get<std::int64_t>() - job["start"].get<std::int64_t>(), 984);
    // The cards leave the visitor when the job starts, not when it is claimed: c1 goes from 2 to 1
    // and c2 from 1 to 0.
    EXPECT_EQ(visitor->held("c1"), 1);
    EXPECT_EQ(visitor->held("c2"), 0);

    Json mine = visitor->friend_workshop();
    // Both sides see the same job, the borrower under outgoing and the owner under incoming. The
    // two players bear the same name here, so the host's code and the job's id are the telling
    // checks.
    ASSERT_EQ(mine["outgoing"].size(), 1u);
    EXPECT_EQ(mine["outgoing"][0]["host_name"], "旅人");
    EXPECT_EQ(mine["outgoing"][0]["host_code"], host->code);
    EXPECT_EQ(mine["outgoing"][0]["id"], job["id"]);
    Json theirs = host->friend_workshop();
    ASSERT_EQ(theirs["incoming"].size(), 1u);
    EXPECT_EQ(theirs["incoming"][0]["borrowed"], true);
    EXPECT_EQ(theirs["incoming"][0]["borrower_name"], "旅人");
    EXPECT_TRUE(theirs["outgoing"].empty());

    // The owner's vaq_game leaves the borrowed job alone.
    host->game.sync();
    host->game.expect_refusal(host->game.act("craft", {{"materials", kRecipe}, {"slot", 1}}), "该栏位尚有合成或待领取结果。");
    host->game.expect_refusal(host->game.act("workshop_speedup", {{"id", job["id"]}, {"card_id", "speed"}}),
                              "只能加速自己栏位中正在合成的自有任务。");
    host->game.expect_refusal(host->game.act("workshop_cancel", {{"id", job["id"]}}), "任务不存在或已经处理。");

    expect_rule(visitor->friend_action("claim", host->code, {{"id", job["id"]}}), "任务尚未完成。");
    // Exactly the job's length: the clock now equals end, and that second already counts as
    // finished.
    server.clock().advance(984);
    EXPECT_EQ(visitor->friend_workshop()["outgoing"][0]["status"], "ready");
    // With an empty code the job is found by its id alone, and the reply then has no visit part.
    auto claimed = visitor->friend_action("claim", "", {{"id", job["id"]}});
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    Json state = claimed.json["game"]["state"];
    EXPECT_EQ(state["inventory"]["c4"], 1);
    EXPECT_EQ(state["last_obtained"], Json::array({"c4"}));
    // The visitor's own experiment enters the visitor's book, with the first-craft bonus of its set.
    EXPECT_TRUE(state["workshop"]["discovered"].contains("r1"));
    EXPECT_TRUE(state["workshop"]["discovered"].contains("r2"));
    EXPECT_TRUE(state["workshop"]["recipe_rewards"].contains("first:r1"));
    EXPECT_FALSE(claimed.json.contains("visit")) << "no friend named";
    EXPECT_TRUE(host->friend_workshop()["incoming"].empty());
    // The slot's owner learns nothing from the loan. The default object covers a record that has
    // no discovered entry yet.
    EXPECT_FALSE(host->state()["workshop"].value("discovered", Json::object()).contains("r1"));
    // A claimed job is gone for both sides, so the owner gets the same answer as for an id that
    // never existed.
    expect_rule(host->friend_action("claim", visitor->code, {{"id", job["id"]}}), "任务不存在或已经处理。");

    // The slot is the owner's again.
    host->game.sync();
    edit_player(host->id(), [](Json& s) { s["inventory"]["c1"] = 1, s["inventory"]["c2"] = 1, s["inventory"]["c3"] = 1; });
    // edit_player raised the revision, so the session reads the record again before it crafts.
    host->game.sync();
    EXPECT_EQ(host->game.act("craft", {{"materials", kRecipe}, {"slot", 1}}).status, 200);
}

TEST_F(FriendWorkshopTest, BorrowsThatDoNotFitAreRefused)
{
    auto host = player({{"c1", 3}, {"c2", 1}, {"c3", 1}}, 5);  // slots 1 and 2; the rental slot is 4
    auto visitor = player({{"c1", 9}, {"c2", 3}, {"c3", 3}});
    auto stranger = player({{"c1", 9}});
    befriend(*host, *visitor);

    host->game.sync();
    // The owner's craft fills slot 2 and leaves slot 1 free, so the table below can meet both an
    // occupied slot and a free one.
    ASSERT_EQ(host->game.act("craft", {{"materials", kRecipe}, {"slot", 2}}).status, 200);
    // Each case breaks one rule and keeps the rest of the request valid, so the message shows
    // which check refused it. A missing slot is answered like a locked one.
    struct Case {
        const char* name;
        Json args;
        const char* message;
    } cases[] = {
        {"rental slot", {{"slot", 4}, {"materials", kRecipe}}, "好友的租借栏位由主人使用，不能借用。"},
        {"locked slot", {{"slot", 3}, {"materials", kRecipe}}, "好友的这个栏位尚未开放。"},
        {"no slot", {{"materials", kRecipe}}, "好友的这个栏位尚未开放。"},
        {"owner's job", {{"slot", 2}, {"materials", kRecipe}}, "这个栏位正在使用，请选择空闲栏位。"},
        {"two cards", {{"slot", 1}, {"materials", {{"c1", 2}}}}, "每次合成必须投入三张牌。"},
        {"not held", {{"slot", 1}, {"materials", {{"c4", 3}}}}, "合成材料不足。"},
        {"no cards", {{"slot", 1}}, "请选择材料。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_rule(visitor->friend_action("borrow", host->code, c.args), c.message);
    }
    expect_rule(stranger->friend_action("borrow", host->code, {{"slot", 1}, {"materials", kFailure}}),
                "只能拜访已确认好友的余忆台。");
    expect_rule(stranger->view(host->code), "只能拜访已确认好友的余忆台。");
    expect_rule(host->view(host->code), "这是你自己的余忆台。");
    // An unknown code gets the same words as a player who is no friend, so the answer doesn't tell
    // whether the code exists.
    expect_rule(visitor->view("NOSUCHCO"), "只能拜访已确认好友的余忆台。");
    EXPECT_EQ(visitor->held("c1"), 9) << "nothing left the visitor";

    // A stale revision, a missing one and an unknown action.
    visitor->game.sync();
    // Built by hand because friend_action would sync and send the right revision. One less than
    // the current revision is answered with 409, not with a rule's message.
    auto stale = visitor->call("vaq_friend_workshop", {{"p_action", "borrow"},
                                                       {"p_code", host->code},
                                                       {"p_args", {{"slot", 1}, {"materials", kFailure}}},
                                                       {"p_request", crypto::uuid_v4()},
                                                       {"p_expected", visitor->game.record["revision"].get<std::int64_t>() - 1},
                                                       {"p_content", visitor->game.content_version()}});
    EXPECT_EQ(stale.status, 409) << stale.body;
    // Leaving out p_expected counts as a conflict too, so a borrow can't go through without naming
    // the revision it builds on.
    auto blind = visitor->call("vaq_friend_workshop", {{"p_action", "borrow"},
                                                       {"p_code", host->code},
                                                       {"p_args", {{"slot", 1}, {"materials", kFailure}}},
                                                       {"p_content", visitor->game.content_version()}});
    EXPECT_EQ(blind.status, 409) << blind.body;
    expect_rule(visitor->friend_action("teleport", host->code, Json::object()), "未知余忆台操作。");

    // A repeated request id borrows once.
    const std::string request = crypto::uuid_v4();
    ASSERT_EQ(visitor->friend_action("borrow", host->code, {{"slot", 1}, {"materials", kFailure}}, request).status, 200);
    // friend_action syncs again, so the repeat is tied to the first call by its request id and not
    // by the revision. It succeeds without a second job: the visitor pays three cards once, from 9
    // to 6.
    auto again = visitor->friend_action("borrow", host->code, {{"slot", 1}, {"materials", kFailure}}, request);
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(visitor->held("c1"), 6);
    EXPECT_EQ(visitor->friend_workshop()["outgoing"].size(), 1u);
    // The same borrow under a new id is a new request and meets the occupied slot.
    expect_rule(visitor->friend_action("borrow", host->code, {{"slot", 1}, {"materials", kFailure}}),
                "这个栏位正在使用，请选择空闲栏位。");
}

TEST_F(FriendWorkshopTest, AtMostTwoSlotsAreHeldAtFriendsUntilOneIsClaimed)
{
    auto visitor = player({{"c1", 12}});
    // Level 5 opens slot 2 here, so the third borrow below aims at an open, free slot and can fail
    // on the count alone.
    auto first = player({}, 5);
    auto second = player();
    befriend(*first, *visitor);
    befriend(*second, *visitor);
    ASSERT_EQ(visitor->friend_action("borrow", first->code, {{"slot", 1}, {"materials", kFailure}}).status, 200);
    ASSERT_EQ(visitor->friend_action("borrow", second->code, {{"slot", 1}, {"materials", kFailure}}).status, 200);
    expect_rule(visitor->friend_action("borrow", first->code, {{"slot", 2}, {"materials", kFailure}}),
                "最多同时借用两个好友栏位，请先领取已完成的结果。");
    // A finished job still holds its slot until someone claims it; the owner's claim frees the count.
    server.clock().advance(180);
    Json incoming = first->friend_workshop()["incoming"];
    ASSERT_EQ(incoming.size(), 1u);
    EXPECT_EQ(incoming[0]["status"], "ready");
    expect_rule(visitor->friend_action("borrow", first->code, {{"slot", 2}, {"materials", kFailure}}),
                "最多同时借用两个好友栏位，请先领取已完成的结果。");
    auto taken = first->friend_action("claim", "", {{"id", incoming[0]["id"]}});
    ASSERT_EQ(taken.status, 200) << taken.body;
    // The failed experiment's cards go to whoever claims it: here the owner.
    EXPECT_EQ(taken.json["game"]["state"]["inventory"]["c1"], 3);
    ASSERT_EQ(visitor->friend_action("borrow", first->code, {{"slot", 2}, {"materials", kFailure}}).status, 200);
    // 12 cards less three successful borrows of 3 leave 3: the refused borrows cost nothing, and
    // the cards of the claimed failure went to the owner.
    EXPECT_EQ(visitor->held("c1"), 3);
}

TEST_F(FriendWorkshopTest, OnlyTheOwnerOrTheBorrowerClaimsWhateverTheCodeSays)
{
    auto host = player();
    auto visitor = player({{"c1", 3}});
    auto other = player();
    befriend(*host, *visitor);
    befriend(*host, *other);
    // The third player is a friend of both sides, so the refusals below can't be about friendship.
    // They rest on the job, in which this player has no part.
    befriend(*visitor, *other);
    auto borrowed = visitor->friend_action("borrow", host->code, {{"slot", 1}, {"materials", kFailure}});
    ASSERT_EQ(borrowed.status, 200) << borrowed.body;
    const Json id = job_in(borrowed.json["visit"]["workshop"]["jobs"], 1)["id"];
    // kFailure takes 180 s, so after 200 s the job is finished and the refusals can't be about
    // time either.
    server.clock().advance(200);
    expect_rule(other->friend_action("claim", host->code, {{"id", id}}), "任务不存在或已经处理。");
    expect_rule(other->friend_action("claim", visitor->code, {{"id", id}}), "任务不存在或已经处理。");
    expect_rule(visitor->friend_action("claim", host->code, {{"id", "no-such-job"}}), "任务不存在或已经处理。");
    // The borrower's claim from another friend's page still finds the job, and the reply carries
    // the workshop of the friend the page names.
    auto claimed = visitor->friend_action("claim", other->code, {{"id", id}});
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    EXPECT_EQ(claimed.json["game"]["state"]["inventory"]["c1"], 3);
    EXPECT_TRUE(claimed.json["visit"]["workshop"].contains("jobs"));
    // The failed mixture is entered once in the claimer's failed_recipes, beside the three cards
    // that came back.
    EXPECT_TRUE(claimed.json["game"]["state"]["workshop"]["failed_recipes"].size() == 1u);
}

TEST_F(FriendWorkshopTest, AVisitorAssistsEachRunningJobOfTheOwnerOnce)
{
    auto host = player({{"c1", 1}, {"c2", 1}, {"c3", 1}});
    auto visitor = player({{"c1", 3}});
    auto another = player();
    befriend(*host, *visitor);
    befriend(*host, *another);
    befriend(*visitor, *another);
    host->game.sync();
    auto crafted = host->game.act("craft", {{"materials", kRecipe}, {"slot", 1}});
    ASSERT_EQ(crafted.status, 200) << crafted.body;
    Json job = crafted.json["state"]["workshop"]["jobs"][0];
    const std::int64_t end = job["end"];
    // Read after the craft, so that the rise by one seen below is the assist's own write to the
    // owner's record.
    const std::int64_t revision = host->game.record["revision"];
    const std::int64_t coins = visitor->coins();

    auto helped = visitor->friend_action("assist", host->code, {{"id", job["id"]}});
    ASSERT_EQ(helped.status, 200) << helped.body;
    // The helper earns 20 coins and the job ends 600 s sooner, which both the visit and the
    // owner's own record must show.
    EXPECT_EQ(helped.json["game"]["state"]["coins"], coins + 20);
    Json shown = job_in(helped.json["visit"]["workshop"]["jobs"], 1);
    EXPECT_EQ(shown["helped"], true);
    EXPECT_EQ(shown["borrowed"], false);
    EXPECT_EQ(shown["end"], end - 600);
    Json owner = host->game.sync().json;
    EXPECT_EQ(owner["revision"], revision + 1) << "the owner's record changed";
    EXPECT_EQ(owner["state"]["workshop"]["jobs"][0]["end"], end - 600);
    expect_rule(visitor->friend_action("assist", host->code, {{"id", job["id"]}}), "你已经为这次合成助力过了。");
    // helped depends on who looks: it is true for the visitor and false for another player on the
    // same job.
    EXPECT_EQ(another->view(host->code).json["visit"]["workshop"]["jobs"][0]["helped"], false);

    // Under 600 s left, an assist finishes the job at once.
    server.clock().advance(300);
    // Of the job's 1200 s the first assist took 600 and the clock 300, so 300 are left, less than
    // the 600 an assist takes off.
    ASSERT_EQ(another->friend_action("assist", host->code, {{"id", job["id"]}}).status, 200);
    Json done = host->game.sync().json["state"]["workshop"];
    EXPECT_EQ(done["jobs"][0]["status"], "ready");
    // r1 is in the owner's book although the finished job hasn't been claimed yet.
    EXPECT_TRUE(done["discovered"].contains("r1"));
    EXPECT_TRUE(done["recipe_rewards"].contains("first:r1")) << "the bonus comes with the owner's read";
    // The visitor has assisted this job before, yet the answer is that it no longer runs: that
    // check comes ahead of the one for a repeated assist.
    expect_rule(visitor->friend_action("assist", host->code, {{"id", job["id"]}}), "只能为好友自己正在合成的任务助力。");

    // Neither a borrowed job nor a job of another workshop can be assisted.
    auto borrowed = visitor->friend_action("borrow", another->code, {{"slot", 1}, {"materials", kFailure}});
    ASSERT_EQ(borrowed.status, 200) << borrowed.body;
    const Json borrowed_id = job_in(borrowed.json["visit"]["workshop"]["jobs"], 1)["id"];
    // The host is a friend here, so what is refused is the job: first one that a visitor runs in a
    // borrowed slot, then one that lies in the host's own workshop.
    expect_rule(host->friend_action("assist", another->code, {{"id", borrowed_id}}), "只能为好友自己正在合成的任务助力。");
    expect_rule(host->friend_action("assist", another->code, {{"id", job["id"]}}), "只能为好友自己正在合成的任务助力。");
}

TEST_F(FriendWorkshopTest, MistypedArgumentsAre22P02)
{
    auto host = player();
    auto visitor = player({{"c1", 3}});
    befriend(*host, *visitor);
    // 22P02 is PostgreSQL's code for a value that can't be read as the wanted type. None of these
    // bodies carries a valid revision, and a borrow without one is answered with 409 elsewhere, so
    // the types must be checked before the revision.
    const Json cases[] = {
        {{"p_action", 1}},
        {{"p_action", "view"}, {"p_code", 7}},
        {{"p_action", "borrow"}, {"p_code", host->code}, {"p_args", {{"slot", "one"}}}},
        {{"p_action", "borrow"}, {"p_code", host->code}, {"p_args", {{"slot", 1.5}}}},
        {{"p_action", "borrow"}, {"p_code", host->code}, {"p_args", {{"slot", 1}, {"materials", Json::array()}}}},
        {{"p_action", "claim"}, {"p_args", {{"id", Json::array()}}}},
        {{"p_action", "claim"}, {"p_args", "id"}},
        {{"p_action", "claim"}, {"p_request", "not-a-uuid"}},
        {{"p_action", "claim"}, {"p_expected", "3"}},
    };
    for (const Json& body : cases) {
        auto r = visitor->call("vaq_friend_workshop", body);
        EXPECT_EQ(r.status, 400) << body.dump() << " " << r.body;
        EXPECT_EQ(r.json.value("code", ""), "22P02") << body.dump() << " " << r.body;
    }
    // Nulls take the defaults: a view of no friend.
    expect_rule(visitor->call("vaq_friend_workshop", {{"p_action", Json()}, {"p_code", Json()}, {"p_args", Json()}}),
                "只能拜访已确认好友的余忆台。");
    auto r = visitor->call("vaq_share_recipes", {{"p_code", 5}});
    EXPECT_EQ(r.json.value("code", ""), "22P02") << r.body;
}

// Lets both entitled players claim one finished job from 16 threads and expects a single success.
// Each round starts with new players, so nothing is left over from the round before.
TEST_F(FriendWorkshopTest, OwnerAndBorrowerClaimingAtOnceGiveTheResultOnce)
{
    for (int round = 0; round < 3; ++round) {
        auto host = player();
        auto visitor = player({{"c1", 1}, {"c2", 1}, {"c3", 1}});
        befriend(*host, *visitor);
        auto borrowed = visitor->friend_action("borrow", host->code, {{"slot", 1}, {"materials", kRecipe}});
        ASSERT_EQ(borrowed.status, 200) << borrowed.body;
        const Json id = job_in(borrowed.json["visit"]["workshop"]["jobs"], 1)["id"];
        // The visitor is at level 1, so the job runs the full 20 × 60 = 1200 s.
        server.clock().advance(1200);
        // Both revisions are fixed before the threads start. The threads don't sync, so the
        // clients bring one revision per player, and the losers meet a record or a job that has
        // changed in the meantime.
        host->game.sync();
        visitor->game.sync();
        std::atomic<int> won{0}, refused{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < 16; ++i) {
            // Odd numbers claim as the owner and even ones as the borrower, eight each. The bodies
            // have request ids of their own, so no claim can pass as a repeat of the winning one.
            Player& claimer = i % 2 ? *host : *visitor;
            Json body = {{"p_action", "claim"},
                         {"p_args", {{"id", id}}},
                         {"p_request", crypto::uuid_v4()},
                         {"p_expected", claimer.game.record["revision"]},
                         {"p_content", claimer.game.content_version()}};
            // body is copied because it ends with the loop pass, while claimer refers to a player
            // that lives until after the joins.
            clients.emplace_back([&claimer, body, &won, &refused] {
                auto r = claimer.call("vaq_friend_workshop", body);
                // A loser may find its revision outdated (409) or the job gone (400), depending on
                // the timing. Other statuses are counted nowhere, so 1 and 15 together also show
                // that none of the 16 calls failed in another way.
                if (r.status == 200) ++won;
                else if (r.status == 400 || r.status == 409) ++refused;
            });
        }
        for (auto& t : clients) t.join();
        EXPECT_EQ(won.load(), 1);
        EXPECT_EQ(refused.load(), 15);
        EXPECT_EQ(host->held("c4") + visitor->held("c4"), 1);
    }
}

TEST_F(FriendWorkshopTest, SixteenVisitorsRacingForOneSlotGetItOnce)
{
    auto host = player();
    std::vector<std::unique_ptr<Player>> visitors;
    for (int i = 0; i < 16; ++i) {
        visitors.push_back(player({{"c1", 3}}));
        befriend(*host, *visitors.back());
        // Each visitor has its own record and syncs once its friendship is made, so the visitors
        // don't outdate one another. What they contend for is the host's slot.
        visitors.back()->game.sync();
    }
    std::atomic<int> won{0};
    std::vector<std::thread> clients;
    for (auto& v : visitors) {
        Json body = {{"p_action", "borrow"},
                     {"p_code", host->code},
                     {"p_args", {{"slot", 1}, {"materials", kFailure}}},
                     {"p_request", crypto::uuid_v4()},
                     {"p_expected", v->game.record["revision"]},
                     {"p_content", v->game.content_version()}};
        // v refers to an element of the vector, which must not change until the threads are
        // joined; body is copied because it ends with the loop pass.
        clients.emplace_back([&v, body, &won] {
            if (v->call("vaq_friend_workshop", body).status == 200) ++won;
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(won.load(), 1);
    std::int64_t left = 0;
    for (auto& v : visitors) left += v->held("c1");
    // 16 × 3 = 48 cards, less the winner's 3, leave 45. A loser whose cards were taken would make
    // the sum smaller.
    EXPECT_EQ(left, 16 * 3 - 3) << "only the winner's cards left";
    EXPECT_EQ(host->friend_workshop()["incoming"].size(), 1u);
}

// Sets two different routines against each other: the owner crafts through vaq_game while the
// friend borrows through vaq_friend_workshop, both aiming at slot 1. Several rounds give the
// threads more than one chance to overlap.
TEST_F(FriendWorkshopTest, TheOwnersCraftAndAFriendsBorrowOfOneSlotAtOnceLeaveOneJob)
{
    for (int round = 0; round < 4; ++round) {
        auto host = player({{"c1", 3}});
        auto visitor = player({{"c1", 3}});
        befriend(*host, *visitor);
        // Both players sync before the threads start, so each request would succeed if it came
        // alone.
        host->game.sync();
        visitor->game.sync();
        // Each thread writes a result of its own, and they are read after the joins, so no lock is
        // needed.
        HttpResult crafted, borrowed;
        std::thread a([&] { crafted = host->game.act_raw("craft", {{"materials", kFailure}, {"slot", 1}}, crypto::uuid_v4(),
                                                          host->game.record["revision"], host->game.content_version()); });
        std::thread b([&] {
            borrowed = visitor->call("vaq_friend_workshop", {{"p_action", "borrow"},
                                                             {"p_code", host->code},
                                                             {"p_args", {{"slot", 1}, {"materials", kFailure}}},
                                                             {"p_request", crypto::uuid_v4()},
                                                             {"p_expected", visitor->game.record["revision"]},
                                                             {"p_content", visitor->game.content_version()}});
        });
        a.join();
        b.join();
        // Each comparison adds 0 or 1, so a sum of 1 rules out both that the two succeeded and
        // that neither did.
        EXPECT_EQ((crafted.status == 200) + (borrowed.status == 200), 1) << crafted.body << "\n" << borrowed.body;
        Json state = host->game.sync().json;
        // The owner's own job stands in the workshop's jobs and a borrowed one under incoming, so
        // the two sizes add up to 1 whoever won.
        EXPECT_EQ(state["state"]["workshop"]["jobs"].size() + state["friend_workshop"]["incoming"].size(), 1u);
        // The two players start with 3 + 3 cards, and the one job takes 3 of them.
        EXPECT_EQ(host->held("c1") + visitor->held("c1"), 3);
    }
}

// Random play of three friends: borrows, claims by either side, assists, own crafts and claims,
// the clock moving on. Cards are conserved (three in, one product out, or the three back) and
// every assist pays 20 once.
TEST_F(FriendWorkshopTest, RandomPlayConservesCardsAndPaysEachAssistOnce)
{
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 3; ++i) players.push_back(player({{"c1", 20}, {"c2", 8}, {"c3", 8}}, 10));
    befriend(*players[0], *players[1]);
    befriend(*players[0], *players[2]);
    befriend(*players[1], *players[2]);
    // Cards lie in inventories or in jobs not yet claimed. A borrowed job is counted at its
    // borrower, under outgoing; adding the owner's incoming as well would count it twice.
    const auto total_cards = [&] {
        std::int64_t sum = 0;
        for (auto& p : players) {
            Json record = p->game.sync().json;
            for (auto& [id, count] : record["state"]["inventory"].items()) sum += count.get<std::int64_t>();
            for (const Json& j : record["state"]["workshop"]["jobs"])
                for (auto& [id, count] : j["materials"].items()) sum += count.get<std::int64_t>();
            for (const Json& j : record["friend_workshop"]["outgoing"])
                for (auto& [id, count] : j["materials"].items()) sum += count.get<std::int64_t>();
        }
        return sum;
    };
    const auto total_coins = [&] {
        std::int64_t sum = 0;
        for (auto& p : players) sum += p->coins();
        return sum;
    };
    // The totals are taken before the first move, after the friendships, and serve as the base for
    // the sums at the end.
    std::int64_t cards = total_cards(), coins = total_coins(), products = 0, assists = 0;
    // The fixed seed gives the same draws in each run, so a failure can be repeated.
    model::Rng rng(23);
    // Each mixture has three cards, the number the workshop demands; the kinds differ so that both
    // products and failures come up.
    const Json materials[] = {kRecipe, kFailure, {{"c1", 2}, {"c3", 1}}};
    for (int step = 0; step < 60; ++step) {
        // The two draws are independent, so host can be the same player as me. Then case 0 crafts
        // at home and case 2 does nothing.
        Player& me = *players[rng.range(3)];
        Player& host = *players[rng.range(3)];
        switch (rng.range(4)) {
        case 0: {
            const Json& m = materials[rng.range(3)];
            // The replies aren't checked here: an occupied slot or missing cards is a normal
            // outcome of random play, and the totals must hold after a refusal as well.
            if (&host == &me) me.game.act("craft", {{"materials", m}, {"slot", 1 + static_cast<int>(rng.range(3))}});
            else me.friend_action("borrow", host.code, {{"slot", 1 + static_cast<int>(rng.range(3))}, {"materials", m}});
            break;
        }
        case 1: {  // a claim of whatever the player sees ready
            Json record = me.game.sync().json;
            for (const char* list : {"incoming", "outgoing"})
                for (const Json& j : record["friend_workshop"][list])
                    if (j["status"] == "ready") {
                        // Read from the listing before the claim, since the job is gone
                        // afterwards. A failed job gives its three cards back and so doesn't count
                        // as a product.
                        bool made = !j.value("failed", false);
                        if (me.friend_action("claim", "", {{"id", j["id"]}}).status == 200 && made) ++products;
                    }
            // A player's own jobs are claimed through workshop_claim, the others through
            // vaq_friend_workshop. Both feed the same count, and a claim that is refused adds
            // nothing.
            for (const Json& j : record["state"]["workshop"]["jobs"])
                if (j["status"] == "ready" && me.game.act("workshop_claim", {{"id", j["id"]}}).status == 200 &&
                    !j.value("failed", false))
                    ++products;
            break;
        }
        case 2: {
            if (&host == &me) break;
            for (const Json& j : me.view(host.code).json["visit"]["workshop"]["jobs"])
                if (!j.value("borrowed", false) && me.friend_action("assist", host.code, {{"id", j["id"]}}).status == 200)
                    ++assists;
            break;
        }
        default:
            // At most 399 s pass in one move, so a failed mixture can be finished after a single
            // move, while the 984 s that r1 takes at level 10 need at least three.
            server.clock().advance(static_cast<std::int64_t>(rng.range(400)));
        }
    }
    // Each product takes three cards and gives one, a loss of 2: five products would make the
    // total 10 smaller. Running and failed jobs leave it unchanged, because their materials are
    // counted or returned.
    EXPECT_EQ(total_cards(), cards - 2 * products);
    // Assists are the one source of coins in this play, so a payment given twice or lost would
    // show here.
    EXPECT_EQ(total_coins(), coins + 20 * assists);
    // Without this check a run in which every action was refused would pass as well.
    EXPECT_GT(products + assists, 0);
}

// Follows a recipe book from the sender's share through the friend's gift list and chat to the
// claim, then tries the shares that must be refused.
TEST_F(FriendWorkshopTest, ARecipeBookOfOneSetIsSharedThroughTheChatAndClaimedWithoutOverwriting)
{
    auto sender = player();
    auto friend_ = player();
    auto stranger = player();
    befriend(*sender, *friend_);
    const Json r1 = {{"id", "r1"}, {"output", "c4"}, {"materials", kRecipe}};
    // The sender's book gets two entries, r1 and one whose id begins with shine. Sharing s2
    // reports one, so the second entry isn't part of that gift.
    edit_player(sender->id(), [&](Json& s) {
        s["workshop"]["discovered"] = {{"r1", r1},
                                       {"shine:c1=2", {{"id", "shine:c1=2"}, {"output", "c1"}, {"materials", {{"c1", 2}}}}}};
    });
    // The friend knows r1 already in a record of its own, which stays.
    edit_player(friend_->id(), [&](Json& s) {
        // The extra kept field marks the friend's own copy. The sender's r1 lacks it, so the mark
        // would vanish if the claim replaced the entry.
        s["workshop"]["discovered"] = {{"r1", {{"id", "r1"}, {"output", "c4"}, {"materials", kRecipe}, {"kept", true}}}};
    });

    // No request id and no revision: the routine asks for neither.
    auto shared = sender->call("vaq_share_recipes", {{"p_code", friend_->code}, {"p_set_id", "s2"}});
    ASSERT_EQ(shared.status, 200) << shared.body;
    // The friend knows r1 already and it is still counted: added tells how many recipes the gift
    // holds, not how many are new to the friend.
    EXPECT_EQ(shared.json["added"], 1);
    EXPECT_TRUE(shared.json["game"].contains("state"));
    EXPECT_EQ(chat_events(friend_->id(), "delivery"), 1);

    auto social = friend_->call("vaq_social", {{"p_action", "overview"}});
    // The same gift is listed on both sides, and sent tells the direction: false for the friend,
    // true for the sender below.
    ASSERT_EQ(social.json["gifts"].size(), 1u);
    Json gift = social.json["gifts"][0];
    EXPECT_EQ(gift["kind"], "recipes");
    EXPECT_EQ(gift["sent"], false);
    EXPECT_EQ(gift["quantity"], 1);
    auto sent = sender->call("vaq_social", {{"p_action", "overview"}});
    ASSERT_EQ(sent.json["gifts"].size(), 1u);
    EXPECT_EQ(sent.json["gifts"][0]["sent"], true);
    auto chat = friend_->call("vaq_chat", {{"p_action", "view"}, {"p_code", sender->code}});
    ASSERT_EQ(chat.status, 200) << chat.body;
    ASSERT_FALSE(chat.json["messages"].empty());

    // The claim goes by the delivery id from the overview, and it succeeds although the friend had
    // the recipe before.
    auto claimed = friend_->call("vaq_claim_delivery", {{"p_id", gift["delivery_id"]}});
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    EXPECT_EQ(claimed.json["game"]["state"]["workshop"]["discovered"]["r1"]["kept"], true);

    expect_rule(sender->call("vaq_share_recipes", {{"p_code", stranger->code}, {"p_set_id", "s2"}}), "只能分享给已确认的好友。");
    expect_rule(sender->call("vaq_share_recipes", {{"p_code", sender->code}, {"p_set_id", "s2"}}), "这是你自己的好友编号。");
    // The sender's book isn't empty, so this refusal is about the named set having nothing to
    // share.
    expect_rule(sender->call("vaq_share_recipes", {{"p_code", friend_->code}, {"p_set_id", "s1"}}), "这套卡还没有已解锁的配方。");
    expect_rule(sender->call("vaq_share_recipes", {{"p_code", friend_->code}, {"p_set_id", "all"}}), "请先选择具体套卡。");
    // Leaving out the set is answered like "all": one particular set must be named.
    expect_rule(sender->call("vaq_share_recipes", {{"p_code", friend_->code}}), "请先选择具体套卡。");
}

}  // namespace
}  // namespace vaq::server::testing
