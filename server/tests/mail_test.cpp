// The mailbox and gift codes through HTTP on both engines, with letters and codes made by the
// operator's commands: pages and counts, read, claim once, delete, redeem once per account, and
// rewards paid once over races and randomised sequences.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include "model/rng.h"
#include "server/mail/mail_commands.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// Drives one server from both ends. The operator's side creates letters and gift codes, either by
// running the server program on the same data or by calling its command functions; the players'
// side lists, claims and redeems them over RPC through GameSession. Letters and codes made in
// process take their time from the server's test clock. Payment is judged by the balance a fresh
// sync reports, compared with one taken before. The race and the random test also keep their own
// account of what should have been paid, so a double or lost payment shows as a wrong sum.
class MailTest : public ::testing::Test {
protected:
    TestServer server;

    // The operator's command line, run by the program itself on the server's store.
    int command(const std::string& arguments)
    {
        // The line goes through a shell, so callers put JSON and empty values in single quotes.
        // Output is discarded and the exit status is the whole result: 0 for done, anything else
        // for a refusal.
        std::string cmd = std::string(VAQ_SERVER_BINARY) + " " + arguments + " --data " + server.data_dir() +
                          "/data >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    // The same commands in process, for tests that make many.
    std::string mail(const std::string& to, const std::string& title, const Json& rewards = Json::object())
    {
        std::string done;
        // Returns an empty string on success, which is what callers compare with. The text left in
        // done is ignored.
        return mail_command(server.app().db(), {{"to", to}, {"title", title}, {"body", "正文"}, {"rewards", rewards.dump()}},
                            nullptr, server.clock().unix_seconds(), done);
    }
    std::string code(const std::string& code, const Json& rewards, int uses, std::string expires = "")
    {
        // Options are texts, as on a command line, so the number of uses and the rewards are
        // turned into strings first. Without an expiry the option is left out, not sent empty.
        CommandOptions o = {{"rewards", rewards.dump()}, {"uses", std::to_string(uses)}};
        if (!expires.empty()) o["expires"] = expires;
        std::string done;
        return gift_code_command(server.app().db(), code, o, nullptr, server.clock().unix_seconds(), done);
    }

    static HttpResult box(const GameSession& p, const std::string& action, Json id = nullptr, std::int64_t page = 0)
    {
        // The three parameters are sent on each call, with null for an absent id. A successful
        // action answers with the refreshed page and counts, so tests read its effect from the
        // same reply.
        return p.http.rpc("vaq_mailbox", {{"p_action", action}, {"p_id", id}, {"p_page", page}});
    }
    static HttpResult redeem(const GameSession& p, const std::string& code)
    {
        return p.http.rpc("vaq_redeem", {{"p_code", code}});
    }
    // Syncs first, so the value is the server's balance and not one remembered by the session.
    static std::int64_t coins(GameSession& p) { return p.sync().json["state"]["coins"]; }
};

TEST_F(MailTest, LettersAreListedReadClaimedOnceAndDeleted)
{
    GameSession a(server), b(server);
    a.sync();
    ASSERT_EQ(command("mail --to " + a.account.email + " --title 车站来信 --body 欢迎 "
                      "--rewards '{\"coins\":100,\"tickets\":2,\"echo_tickets\":3,\"cards\":{\"c1\":2,\"c2\":1}}'"),
              0);
    ASSERT_EQ(command("mail --to all --title 通知 --body 维护"), 0);
    server.clock().advance(5);

    auto list = box(a, "list");
    ASSERT_EQ(list.status, 200) << list.body;
    ASSERT_EQ(list.json["rows"].size(), 2u);
    EXPECT_EQ(list.json["unread"], 2);
    // Two letters are unread, but just one has an attachment to claim, so the two counts differ.
    EXPECT_EQ(list.json["pending"], 1);
    EXPECT_EQ(list.json["has_more"], false);
    const Json notice = list.json["rows"][0];  // newest first
    const Json gift = list.json["rows"][1];
    EXPECT_EQ(notice["title"], "通知");
    EXPECT_EQ(notice["rewards"], Json::object());
    EXPECT_TRUE(notice["read_at"].is_null());
    EXPECT_TRUE(gift["id"].is_string());
    EXPECT_EQ(gift["body"], "欢迎");
    EXPECT_EQ(gift["rewards"]["cards"]["c1"], 2);
    // A date such as 2026-01-01 takes ten characters, so the T of an ISO time stands at index 10.
    EXPECT_EQ(gift["created_at"].get<std::string>().find('T'), 10u);
    EXPECT_EQ(box(b, "list").json["rows"].size(), 1u);  // "all": every account there was

    auto read = box(a, "read", gift["id"]);
    ASSERT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(read.json["unread"], 1);
    EXPECT_TRUE(read.json["rows"][1]["read_at"].is_string());

    // Reading the letter did not claim it, and a letter with an unclaimed attachment cannot be
    // deleted, so rewards are not thrown away by mistake.
    auto early = box(a, "delete", gift["id"]);
    EXPECT_EQ(early.json.value("message", ""), "请先领取附件，再删除邮件。");
    EXPECT_EQ(box(a, "claim", notice["id"]).json.value("message", ""), "这封信没有附件。");
    // Another player's letter gets the same answer as one that does not exist, so the reply does
    // not reveal it.
    EXPECT_EQ(box(b, "claim", gift["id"]).json.value("message", ""), "找不到这封信。");  // not b's

    std::int64_t before = coins(a);
    auto claimed = box(a, "claim", gift["id"]);
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    EXPECT_EQ(claimed.json["pending"], 0);
    EXPECT_TRUE(claimed.json["rows"][1]["claimed_at"].is_string());
    auto state = a.sync().json["state"];
    EXPECT_EQ(state["coins"], before + 100);
    // The reward called tickets arrives as packs at the station, while echo_tickets keeps its
    // name.
    EXPECT_EQ(state["station"]["packs"], 2);
    EXPECT_EQ(state["echo_tickets"], 3);
    EXPECT_EQ(state["inventory"]["c1"], 2);
    // A second claim is an error, not a repeated success; the balance check after it shows that
    // nothing was paid.
    auto again = box(a, "claim", gift["id"]);
    EXPECT_EQ(again.json.value("message", ""), "附件已经领取过了，不会重复发放。");
    EXPECT_EQ(coins(a), before + 100);

    ASSERT_EQ(box(a, "delete", gift["id"]).status, 200);
    // The notice has no attachment, so it can be deleted without a claim.
    auto left = box(a, "delete", notice["id"]);
    ASSERT_EQ(left.status, 200) << left.body;
    EXPECT_EQ(left.json["rows"], Json::array());
    EXPECT_EQ(box(a, "delete", notice["id"]).json.value("message", ""), "找不到这封信。");
}

// 45 letters make pages of 20, 20 and 5. The counts cover the whole mailbox, not the page shown.
TEST_F(MailTest, PagesCountEveryLetterAndIdsArriveAsTextNumberOrNull)
{
    GameSession a(server);
    a.sync();
    // Every third letter from 0 to 42 carries a coin, which makes 15 pending. The clock stands
    // still in this loop, so the order cannot rest on the time alone.
    for (int i = 0; i < 45; ++i) ASSERT_EQ(mail(a.account.email, "信 " + std::to_string(i), i % 3 == 0 ? Json{{"coins", 1}} : Json::object()), "");
    auto first = box(a, "list", nullptr, 0);
    EXPECT_EQ(first.json["rows"].size(), 20u);
    EXPECT_EQ(first.json["has_more"], true);
    EXPECT_EQ(first.json["unread"], 45);
    EXPECT_EQ(first.json["pending"], 15);
    EXPECT_EQ(first.json["rows"][0]["title"], "信 44");
    auto last = box(a, "list", nullptr, 2);
    EXPECT_EQ(last.json["rows"].size(), 5u);
    EXPECT_EQ(last.json["has_more"], false);
    // A page past the end is an empty list, not an error.
    EXPECT_EQ(box(a, "list", nullptr, 3).json["rows"], Json::array());

    std::string id = last.json["rows"][0]["id"];
    EXPECT_EQ(box(a, "read", std::stoll(id), 2).status, 200);  // a number is read as the id
    EXPECT_EQ(box(a, "read", "abc").json.value("message", ""), "找不到这封信。");
    EXPECT_EQ(box(a, "read", nullptr).json.value("message", ""), "找不到这封信。");
    // A boolean is a wrong type and fails as a malformed request; null and abc above are
    // acceptable types that simply match no letter.
    EXPECT_EQ(box(a, "read", true).json.value("code", ""), "22P02");
    EXPECT_EQ(box(a, "list", nullptr, -1).json.value("code", ""), "22P02");
    EXPECT_EQ(box(a, "shred").json.value("message", ""), "未知操作。");
    EXPECT_EQ(a.http.rpc("vaq_mailbox", Json::object()).json["rows"].size(), 20u);  // every parameter has a default
}

TEST_F(MailTest, TheOperatorsMailCommandRefusesWhatCannotBeSent)
{
    GameSession a(server);
    a.sync();
    EXPECT_NE(command("mail --to nobody@example.com --title 信"), 0);
    // The quoted empty string reaches the program as a title that is present but empty.
    EXPECT_NE(command("mail --to " + a.account.email + " --title ''"), 0);
    EXPECT_NE(command("mail --to " + a.account.email + " --title 信 --rewards '{\"coins\":-1}'"), 0);
    EXPECT_NE(command("mail --to " + a.account.email + " --title 信 --rewards '{\"gold\":1}'"), 0);
    EXPECT_NE(command("mail --to " + a.account.email + " --title 信 --rewards '{\"cards\":{\"no-such\":1}}'"), 0);
    EXPECT_NE(command("mail --to " + a.account.email + " --title 信 --rewards 'not json'"), 0);
    EXPECT_NE(command("mail --title 信"), 0);
    // The empty mailbox shows that no refused command left a letter behind.
    EXPECT_EQ(box(a, "list").json["rows"], Json::array());
    EXPECT_EQ(command("mail --to " + a.account.user_id + " --title 信"), 0);  // a user id names one too
    EXPECT_EQ(box(a, "list").json["rows"].size(), 1u);
}

TEST_F(MailTest, AGiftCodePaysOncePerAccountAndSaysSoTheSecondTime)
{
    GameSession a(server), b(server), c(server);
    // Created in lower case and redeemed in upper case: codes are compared without regard to case,
    // so the next command meets an existing code.
    ASSERT_EQ(command("gift-code welcome-2027 --uses 2 --rewards '{\"coins\":100,\"cards\":{\"c1\":2}}'"), 0);
    EXPECT_NE(command("gift-code WELCOME-2027 --uses 5 --rewards '{\"coins\":1}'"), 0);  // exists already
    // SHORT has five characters, one below the minimum of six. The two commands after it lack
    // rewards and a number of uses.
    EXPECT_NE(command("gift-code SHORT --uses 5 --rewards '{\"coins\":1}'"), 0);
    EXPECT_NE(command("gift-code NOTHING1 --uses 5 --rewards '{}'"), 0);
    EXPECT_NE(command("gift-code NOUSES12 --rewards '{\"coins\":1}'"), 0);

    std::int64_t before = coins(a);
    auto first = redeem(a, "WELCOME-2027");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json["error"], "");
    EXPECT_EQ(first.json["already"], false);
    EXPECT_EQ(first.json["rewards"], (Json{{"coins", 100}, {"cards", {{"c1", 2}}}}));
    // The reply includes the updated game record, so the new balance is there without another
    // sync.
    EXPECT_EQ(first.json["game"]["state"]["coins"], before + 100);
    // Spaces around the code are ignored. The repeat names the rewards again with already set, and
    // pays nothing.
    auto second = redeem(a, "  welcome-2027 ");
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(second.json["error"], "");
    EXPECT_EQ(second.json["already"], true);
    EXPECT_EQ(second.json["rewards"], first.json["rewards"]);
    EXPECT_EQ(coins(a), before + 100);
    EXPECT_EQ(a.sync().json["state"]["inventory"]["c1"], 2);

    // The second and last use. It succeeds because the repeat by a did not use one up, and it
    // leaves the code exhausted for c.
    EXPECT_EQ(redeem(b, "WELCOME-2027").json["error"], "");
    // Refusals are texts in a 200 reply, never P0001.
    ASSERT_EQ(code("LATE-CODE", {{"tickets", 1}}, 10, "2026-01-01T00:00:00Z"), "");
    // The codes of 3 and 65 characters fall outside the 6 to 64 range. The Chinese one has six
    // characters in 18 UTF-8 bytes; it passes the length check and is then not found.
    struct Case {
        std::string code;
        const char* error;
    } refused[] = {
        {"WELCOME-2027", "兑换码已被领完。"},
        {"LATE-CODE", "兑换码已过期。"},
        {"NO-SUCH-CODE", "兑换码不存在，请检查后重试。"},
        {"ABC", "请输入 6～64 位兑换码。"},
        {std::string(65, 'A'), "请输入 6～64 位兑换码。"},
        {"兑换码兑换码", "兑换码不存在，请检查后重试。"},
    };
    for (const Case& k : refused) {
        auto r = redeem(c, k.code);
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.json["error"], k.error) << k.code;
        EXPECT_EQ(r.json["already"], false);
    }
}

// Sixteen threads each redeem a code with five uses as their own player, then claim the same
// letter as player 0.
TEST_F(MailTest, SixteenClientsRacingForClaimsAndCodesArePaidOnce)
{
    std::vector<std::unique_ptr<GameSession>> players;
    for (int i = 0; i < 16; ++i) {
        players.push_back(std::make_unique<GameSession>(server));
        players.back()->sync();
    }
    ASSERT_EQ(code("RUSH-HOUR", {{"coins", 10}}, 5), "");
    ASSERT_EQ(mail(players[0]->account.email, "一封", {{"coins", 7}}), "");
    std::string letter = box(*players[0], "list").json["rows"][0]["id"];
    // Read before the threads start, so the sum at the end can be split into old balance and new
    // payment.
    std::int64_t first_before = coins(*players[0]);
    std::atomic<int> redeemed{0}, claimed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            auto r = redeem(*players[i], "RUSH-HOUR");
            // A refused code also answers 200, so a success is recognised by an empty error and a
            // false already.
            if (r.status == 200 && r.json["error"] == "" && r.json["already"] == false) ++redeemed;
            if (box(*players[0], "claim", letter).status == 200) ++claimed;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(redeemed.load(), 5);
    EXPECT_EQ(claimed.load(), 1);
    std::int64_t paid = 0;
    for (auto& p : players) paid += coins(*p);
    // The other fifteen players began with 1,000 each. What remains is five redemptions of 10 and
    // one claim of 7, so 57.
    EXPECT_EQ(paid - 15 * 1000 - first_before, 5 * 10 + 7);
}

// Rewards are paid once whatever mix of claims, redemptions and repeats the players make.
TEST_F(MailTest, RewardsArePaidOnceOverRandomClaimsAndRedemptions)
{
    std::vector<std::unique_ptr<GameSession>> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(std::make_unique<GameSession>(server));
        players.back()->sync();
    }
    // The codes pay 1, 2, 4 and 8 coins and have two uses for three players, so a third player can
    // find one exhausted.
    for (int k = 0; k < 4; ++k) ASSERT_EQ(code("RANDOM-" + std::to_string(k), {{"coins", 1 << k}}, 2), "");
    std::vector<std::int64_t> start, expected;
    for (auto& p : players) {
        ASSERT_EQ(mail(p->account.email, "甲", {{"coins", 100}}), "");
        ASSERT_EQ(mail(p->account.email, "乙", {{"coins", 1000}}), "");
        // Taken after the letters are sent but before a claim, so their 1,100 coins are not yet in
        // it.
        start.push_back(coins(*p));
    }
    expected = start;
    std::set<std::pair<int, int>> redeemed;  // (player, code)
    std::vector<int> uses(4, 0);
    std::set<std::pair<int, std::string>> claimed;
    // A fixed seed replays the same sequence on each run.
    model::Rng rng(77);
    // There are 3 × 4 redemptions and 3 × 2 claims to make, 18 in all, so at least 42 of the 60
    // steps are repeats or find a code used up.
    for (int step = 0; step < 60; ++step) {
        const int who = static_cast<int>(rng.range(players.size()));
        GameSession& p = *players[who];
        if (rng.range(2) == 0) {
            const int k = static_cast<int>(rng.range(4));
            auto r = redeem(p, "RANDOM-" + std::to_string(k));
            ASSERT_EQ(r.status, 200) << r.body;
            // Checked before the uses: a player who has redeemed a code is told so even after it
            // has run out.
            if (redeemed.count({who, k})) {
                EXPECT_EQ(r.json["already"], true);
            } else if (uses[k] < 2) {
                EXPECT_EQ(r.json["error"], "") << r.body;
                redeemed.insert({who, k});
                ++uses[k];
                expected[who] += 1 << k;
            } else {
                EXPECT_EQ(r.json["error"], "兑换码已被领完。");
            }
        } else {
            auto rows = box(p, "list").json["rows"];
            // Nothing is deleted in this test, so both letters stay listed and claimed ones are
            // picked again.
            const Json& letter = rows[rng.range(rows.size())];
            auto r = box(p, "claim", letter["id"]);
            // The insert succeeds the first time a player claims this letter, and just then is a
            // payment expected.
            if (claimed.insert({who, letter["id"]}).second) {
                EXPECT_EQ(r.status, 200) << r.body;
                expected[who] += letter["rewards"]["coins"].get<std::int64_t>();
            } else {
                EXPECT_EQ(r.json.value("message", ""), "附件已经领取过了，不会重复发放。");
            }
        }
    }
    for (std::size_t i = 0; i < players.size(); ++i) EXPECT_EQ(coins(*players[i]), expected[i]) << i;
}

TEST(MailTimes, ExpiriesAreUtcTextsOrUnixSeconds)
{
    // Both forms name the same instant. A date without a time, or with an offset in place of Z, is
    // refused and not converted.
    EXPECT_EQ(parse_time("2027-01-31T16:00:00Z"), 1801411200);
    EXPECT_EQ(parse_time("1801411200"), 1801411200);
    EXPECT_FALSE(parse_time("2027-01-31"));
    EXPECT_FALSE(parse_time("2027-01-31T16:00:00+08:00"));
    EXPECT_FALSE(parse_time(""));
}

}  // namespace
}  // namespace vaq::server::testing
