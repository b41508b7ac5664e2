// The feature wrappers against a scripted loopback server (the backend does not serve these
// routines yet): reply shapes and their messages, caches kept on failure, needs-sync guards,
// request bodies, the filtered auction browse, the leaderboard and the edge functions.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

#include "services/tests/support/client_rig.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::services {
namespace {

using vaq::engine::Json;
using vaq::engine::Task;
using testing::client_rig;
using testing::scripted_server;

// The fixture starts at revision 5 and the good replies carry 7, so a test can tell whether the
// record in a reply was taken over.
Json game_record(std::int64_t revision) {
  return Json{{"state", Json::object()}, {"content_version", "c1"}, {"revision", revision}};
}

// A good reply per routine.
Json good_reply(const std::string& routine) {
  // Each member listed in these replies is one the wrapper insists on. The shape test breaks them
  // one at a time and expects a refusal every time, so an optional member added here would make it
  // fail.
  if (routine == "vaq_profile") return Json{{"collections", Json::array()}};
  if (routine == "vaq_social")
    return Json{{"my_code", "ABC"}, {"relations", Json::array()}, {"gifts", Json::array()}, {"game", game_record(7)}};
  if (routine == "vaq_market_v3")
    return Json{{"listings", Json::array()}, {"mine", Json::array()}, {"history", Json::array()},
                {"has_more", false}, {"game", game_record(7)}};
  if (routine == "vaq_echo_hub")
    return Json{{"owned", Json::array()}, {"history", Json::array()}, {"rules", Json::object()},
                {"rules_version", "r3"}, {"claimed_today", false}, {"tickets", 2}, {"game", game_record(7)}};
  if (routine == "vaq_auction")
    return Json{{"listings", Json::array()}, {"mine", Json::array()}, {"bids", Json::array()},
                {"leaders", Json::array()}, {"history", Json::array()}, {"available", Json::array()},
                {"rules", Json::object()}, {"rules_version", "a9"}, {"has_more", false}, {"game", game_record(7)}};
  if (routine == "vaq_dream") return Json{{"rooms", Json::array()}};
  if (routine == "vaq_tarot") return Json{{"history", Json::array()}, {"settings", Json::object()}};
  // Other names get an empty object. The edge functions end up here too: their targets end in
  // "vaq-tarot" or "vaq-profile-upload", with hyphens, and match none of the names above.
  return Json::object();
}

class FeatureRoutinesTest : public ::testing::Test {
 protected:
  FeatureRoutinesTest() {
    rig.connect(server.url(), "sb_publishable_feature-test-key");
    rig.cloud->token = "access-token";
    rig.cloud->user_id = "00000000-0000-4000-8000-000000000001";
    // Differs from the 7 in the replies on purpose of the checks: 5 means untouched, 7 taken over
    // and -1 unconfirmed.
    rig.cloud->game_revision = 5;
    rig.cloud->content_version = "c1";
    rig.cloud->resources_requested = "c1";
    server.on_request([this](const scripted_server::received& r) {
      // Guards script against answer() replacing it during a request. The lock is held while the
      // script runs and is not recursive, so a script must not call answer() itself.
      std::lock_guard lock(mutex);
      // Keeps what follows the last slash: "/rest/v1/rpc/vaq_social" gives "vaq_social".
      const std::string routine = r.target.substr(r.target.rfind('/') + 1);
      if (script) return script(routine, Json::parse(r.body, nullptr, false));
      return scripted_server::reply(200, good_reply(routine).dump());
    });
  }
  // Replaces the script for all later requests; an empty one brings back the good replies. A
  // script that captures by reference stays installed after the call, so its locals must outlive
  // the requests it answers.
  void answer(std::function<scripted_server::reply(const std::string&, const Json&)> s) {
    std::lock_guard lock(mutex);
    script = std::move(s);
  }
  std::string run(Task<std::string> task) { return rig.run(std::move(task)); }
  // Reads the newest request, so it needs at least one to have been sent; a later call moves it
  // on.
  Json last_body() const { return Json::parse(server.requests().back().body); }
  // Counts from the start of the test, over all routines.
  std::size_t sent() const { return server.requests().size(); }

  scripted_server server;
  client_rig rig;
  std::mutex mutex;
  std::function<scripted_server::reply(const std::string&, const Json&)> script;
};

// Each cached wrapper: its read, its cache, its flag, its shape text and whether a bad reply
// leaves the game record unconfirmed.
struct feature_row {
  const char* routine;
  std::function<Task<std::string>(supabase_client&)> read;
  // Pointers to members let one loop reach a different cache and flag per row, as in
  // (*rig.cloud).*row.cache.
  Json feature_caches::*cache;
  bool feature_caches::*flag;  // null for the profile
  const char* shape_text;
  // True for the four routines whose reply carries a game record: when such a reply is unusable,
  // the revision it held is unknown and game_revision drops to -1.
  bool revision_on_bad_reply;
};

// The order matters: the tests that read every row go on to look at the last request, which is the
// tarot one.
std::vector<feature_row> feature_rows() {
  return {
      {"vaq_profile", [](supabase_client& c) { return c.profile_action(); }, &feature_caches::profile_data, nullptr,
       "个人空间响应异常。", false},
      {"vaq_social", [](supabase_client& c) { return c.social_action(); }, &feature_caches::social_data,
       &feature_caches::social_needs_sync, "好友响应异常，请刷新确认结果。", true},
      {"vaq_market_v3", [](supabase_client& c) { return c.market_action(); }, &feature_caches::market_data,
       &feature_caches::market_needs_sync, "集市响应异常，请刷新确认结果。", true},
      {"vaq_echo_hub", [](supabase_client& c) { return c.echo_action(); }, &feature_caches::echo_data,
       &feature_caches::echo_needs_sync, "回响名响应异常，请刷新确认结果。", true},
      {"vaq_auction", [](supabase_client& c) { return c.auction_action(); }, &feature_caches::auction_data,
       &feature_caches::auction_needs_sync, "拍卖响应异常，请刷新确认结果。", true},
      {"vaq_dream", [](supabase_client& c) { return c.dream_action("lobby"); }, &feature_caches::dream_data,
       &feature_caches::dream_needs_sync, "梦境同步响应无效，请刷新。", false},
      {"vaq_tarot", [](supabase_client& c) { return c.tarot_action(); }, &feature_caches::tarot_data,
       &feature_caches::tarot_needs_sync, "占卜响应无效，请重新同步。", false},
  };
}

TEST_F(FeatureRoutinesTest, AGoodReadIsCachedWholeAndEveryMissingMemberGivesTheShapeTextWithTheCacheKept) {
  for (const auto& row : feature_rows()) {
    SCOPED_TRACE(row.routine);
    // Drops the script of the previous row, which refers to that row's own variables.
    answer({});
    Json good = good_reply(row.routine);
    // A member the wrapper does not know must survive in the cache, which shows the reply is
    // stored whole and not picked apart.
    good["extra"] = "kept";
    answer([&](const std::string&, const Json&) { return scripted_server::reply(200, good.dump()); });
    ASSERT_EQ(run(row.read(*rig.cloud)), "");
    EXPECT_EQ((*rig.cloud).*row.cache, good);
    if (row.flag) EXPECT_FALSE((*rig.cloud).*row.flag);
    EXPECT_EQ(server.requests().back().target, std::string("/rest/v1/rpc/") + row.routine);

    for (const auto& [key, value] : good.items()) {
      if (key == "extra") continue;
      // Two rounds per member: the string puts a value of the wrong kind in its place, and the
      // null stands for removing it.
      for (const Json& broken : {Json("wrong kind"), Json()}) {
        Json bad = good;
        // Text would be a valid value for my_code and rules_version, so these two get the number 3
        // as their wrong kind.
        if (broken.is_null()) bad.erase(key);
        else bad[key] = key == "my_code" || key == "rules_version" ? Json(3) : broken;
        answer([&](const std::string&, const Json&) { return scripted_server::reply(200, bad.dump()); });
        // Set back each round; otherwise the -1 and the raised flag from the round before would
        // let the checks below pass without any effect of this reply.
        rig.cloud->game_revision = 5;
        if (row.flag) (*rig.cloud).*row.flag = false;
        EXPECT_EQ(run(row.read(*rig.cloud)), row.shape_text) << key;
        EXPECT_EQ((*rig.cloud).*row.cache, good) << key;
        if (row.flag) EXPECT_TRUE((*rig.cloud).*row.flag) << key;
        EXPECT_EQ(rig.cloud->game_revision, row.revision_on_bad_reply ? -1 : 5) << key;
      }
    }
  }
}

TEST_F(FeatureRoutinesTest, ARefusedGameRecordMarksTheFeatureAndTheRecordUnconfirmed) {
  answer([](const std::string& routine, const Json&) {
    Json reply = good_reply(routine);
    // The game member is an object, so the reply passes the shape check and fails later, when the
    // record itself is read. That is why the message differs from the market's shape text.
    reply["game"] = Json{{"state", Json::object()}};  // no revision, no content version
    return scripted_server::reply(200, reply.dump());
  });
  EXPECT_EQ(run(rig.cloud->market_action()), "云端响应异常，请同步进度确认操作结果。");
  EXPECT_TRUE(rig.cloud->market_needs_sync);
  EXPECT_EQ(rig.cloud->game_revision, -1);
  // There was no earlier read in this test, so an empty cache means the refused reply was not
  // stored.
  EXPECT_TRUE(rig.cloud->market_data.empty());
}

TEST_F(FeatureRoutinesTest, ChangesWaitForAConfirmedReadAndReadsStayOpen) {
  // No read has been made yet, so each feature still counts as unconfirmed. The changes below are
  // turned down before anything is sent, which the unchanged request count proves.
  const auto before = sent();
  EXPECT_EQ(run(rig.cloud->social_action("gift")), "请先刷新好友与赠卡记录，确认上次操作结果。");
  EXPECT_EQ(run(rig.cloud->market_action("publish")), "请先刷新集市与资产，确认上次操作结果。");
  EXPECT_EQ(run(rig.cloud->echo_action("draw")), "请先刷新回响名，确认上次操作结果。");
  EXPECT_EQ(run(rig.cloud->auction_action("bid")), "请先刷新拍卖、报价与资产，确认上次操作结果。");
  EXPECT_EQ(run(rig.cloud->dream_action("create")), "请先同步房间，确认上次操作结果。");
  EXPECT_EQ(run(rig.cloud->tarot_action("draw", "q")), "请先同步今日占卜，确认是否已经抽牌。");
  EXPECT_EQ(sent(), before);

  // Reads clear the flags; a game record still unconfirmed refuses the trading changes.
  for (const auto& row : feature_rows()) ASSERT_EQ(run(row.read(*rig.cloud)), "") << row.routine;
  // The flags are clear now, so the refusal of the market change comes from the revision alone,
  // although it uses the same text.
  rig.cloud->game_revision = -1;
  EXPECT_EQ(run(rig.cloud->market_action("publish")), "请先刷新集市与资产，确认上次操作结果。");
  // Dream and tarot replies carry no game record, and their changes go through without a confirmed
  // one.
  EXPECT_EQ(run(rig.cloud->dream_action("create")), "");
  EXPECT_EQ(run(rig.cloud->tarot_action("draw", "q")), "");
}

TEST_F(FeatureRoutinesTest, FailuresLeaveTheRightFlagsAndRevisionBehind) {
  answer([](const std::string&, const Json&) { return scripted_server::reply(500, "{}"); });
  // A market browse that fails leaves the game record unconfirmed.
  EXPECT_FALSE(run(rig.cloud->market_action()).empty());
  // The fixture had set 5, so this -1 comes from the failed read.
  EXPECT_EQ(rig.cloud->game_revision, -1);
  EXPECT_TRUE(rig.cloud->market_needs_sync);

  // A failed lookup keeps the flag clear and the earlier lookup result gone.
  rig.cloud->social_needs_sync = false;
  rig.cloud->social_data = Json{{"my_code", "ABC"}, {"lookup", {{"code", "OLD"}}}};
  EXPECT_FALSE(run(rig.cloud->social_action("lookup", Json{{"p_code", "NEW"}})).empty());
  EXPECT_FALSE(rig.cloud->social_needs_sync);
  EXPECT_FALSE(rig.cloud->social_data.contains("lookup"));
  // Just the old lookup entry goes; the rest of the cached reply stays.
  EXPECT_EQ(rig.cloud->social_data["my_code"], "ABC");

  // A failed profile view empties its cache; a failed save does not.
  rig.cloud->profile_data = Json{{"collections", Json::array()}};
  // The save runs before the view, because the failing view empties the cache this check needs.
  EXPECT_FALSE(run(rig.cloud->profile_action("", "save", "{}", 3)).empty());
  EXPECT_FALSE(rig.cloud->profile_data.empty());
  EXPECT_FALSE(run(rig.cloud->profile_action()).empty());
  EXPECT_TRUE(rig.cloud->profile_data.empty());
}

TEST_F(FeatureRoutinesTest, ASuccessfulAuctionBidMakesTheEchoNamesWaitForTheirOwnRead) {
  for (const auto& row : feature_rows()) ASSERT_EQ(run(row.read(*rig.cloud)), "");
  // The numbers go in as doubles, 4.0 and 120.0, and must leave as whole numbers.
  ASSERT_EQ(run(rig.cloud->auction_action("bid", Json{{"revision", 4.0}, {"price", 120.0}, {"amount", 2.0}})), "");
  const Json body = last_body();
  // Compared as text, because as JSON numbers 120.0 and 120 are equal and the check would miss the
  // difference.
  EXPECT_EQ(body["p_args"]["price"].dump(), "120");
  EXPECT_EQ(body["p_args"]["revision"].dump(), "4");
  // Both values come from the auction read above: a9 is its rules_version and 7 the revision in
  // its game record.
  EXPECT_EQ(body["p_rules"], "a9");
  EXPECT_EQ(body["p_expected"], 7);
  EXPECT_TRUE(body["p_request"].is_string());
  // The reads had cleared this flag, so it is the bid that raised it again; a fuse is then refused
  // until the echo names are read anew.
  EXPECT_TRUE(rig.cloud->echo_needs_sync);
  EXPECT_EQ(run(rig.cloud->echo_action("fuse")), "请先刷新回响名，确认上次操作结果。");
  ASSERT_EQ(run(rig.cloud->echo_action()), "");
  EXPECT_EQ(run(rig.cloud->echo_action("fuse")), "");
  // Each feature sends back its own rules version, r3 here against a9 for the auction.
  EXPECT_EQ(last_body()["p_rules"], "r3");
}

TEST_F(FeatureRoutinesTest, RequestBodiesCarryWhatEachChangeNeeds) {
  for (const auto& row : feature_rows()) ASSERT_EQ(run(row.read(*rig.cloud)), "");
  // Relies on tarot being the last row of feature_rows().
  EXPECT_EQ(last_body(), (Json{{"p_action", "overview"}}));  // the tarot read sends only its action

  ASSERT_EQ(run(rig.cloud->tarot_action("draw", "  明天会好吗？ \n")), "");
  // Spaces and the line break are trimmed at both ends, while the text between stays as it was.
  EXPECT_EQ(last_body()["p_question"], "明天会好吗？");
  // 36 characters is the length of a UUID in text form: 32 hex digits and four hyphens.
  EXPECT_EQ(last_body()["p_request"].get<std::string>().size(), 36u);

  ASSERT_EQ(run(rig.cloud->market_action("publish", Json{{"card", "c1"}}, 2)), "");
  // The request id is new for each call, so it is compared with itself; what counts is that the
  // key is there and that the body holds nothing beyond these six members.
  EXPECT_EQ(last_body(), (Json{{"p_action", "publish"}, {"p_args", {{"card", "c1"}}}, {"p_page", 2},
                               {"p_request", last_body()["p_request"]}, {"p_expected", 7}, {"p_content", "c1"}}));

  // Unlike the market, which nests its arguments under p_args, the social call puts them at the
  // top level of the body, and it names the revision p_game_revision instead of p_expected.
  ASSERT_EQ(run(rig.cloud->social_action("gift", Json{{"p_code", "F1"}, {"p_card_id", "c1"}, {"p_quantity", 2.0}})), "");
  Json gift = last_body();
  EXPECT_EQ(gift["p_quantity"].dump(), "2");
  EXPECT_EQ(gift["p_game_revision"], 7);
  EXPECT_EQ(gift["p_content"], "c1");
  EXPECT_EQ(gift["p_action"], "gift");

  // A change carries a request id along with the room; the lobby read that follows must carry
  // neither.
  ASSERT_EQ(run(rig.cloud->dream_action("join", "room-4", Json{{"deck", 1}})), "");
  EXPECT_EQ(last_body()["p_room"], "room-4");
  EXPECT_TRUE(last_body().contains("p_request"));
  ASSERT_EQ(run(rig.cloud->dream_action("lobby")), "");
  EXPECT_FALSE(last_body().contains("p_room"));
  EXPECT_FALSE(last_body().contains("p_request"));

  ASSERT_EQ(run(rig.cloud->profile_action("P9")), "");
  // The whole body is compared, so the defaults are pinned too: action "view", an empty kind and
  // -1 as the expected revision.
  EXPECT_EQ(last_body(), (Json{{"p_code", "P9"}, {"p_action", "view"}, {"p_kind", ""}, {"p_expected", -1}}));
}

TEST_F(FeatureRoutinesTest, AProfileReplyThatArrivesAfterAnAccountSwitchIsNotTaken) {
  answer([](const std::string&, const Json&) { return scripted_server::reply(200, good_reply("vaq_profile").dump()); });
  // The reply waits until the account has changed, whatever the machine's speed.
  server.hold_replies();
  // The entry "mine" tells the old cache from the reply, whose collections are empty.
  rig.cloud->profile_data = Json{{"collections", Json::array({"mine"})}};
  auto pending = rig.begin(rig.cloud->profile_action());
  // Lets the request start under the first account before the id changes; switched earlier, there
  // would be no change for the wrapper to notice.
  rig.step(5);
  rig.cloud->user_id = "00000000-0000-4000-8000-000000000002";
  server.release_replies();
  EXPECT_EQ(rig.finish(pending), "账号已切换，请重新打开空间。");
  EXPECT_EQ(rig.cloud->profile_data["collections"][0], "mine");
}

// Listings 0..129 in pages of 50; names starting "星" match, every thirteenth does not.
scripted_server::reply auction_page(const Json& body) {
  const std::int64_t page = body["p_page"].get<std::int64_t>();
  Json reply = good_reply("vaq_auction");
  // Pages count from 0: pages 0 and 1 hold 50 listings each and page 2 the last 30, from 100 to
  // 129.
  for (std::int64_t i = page * 50; i < std::min<std::int64_t>(130, (page + 1) * 50); ++i)
    reply["listings"].push_back(Json{{"id", i}, {"name", i % 13 == 0 ? "月光" : "星河"}});
  // True for pages 0 and 1 (50 and 100 are below 130) and false for page 2 (150), which ends the
  // walk.
  reply["has_more"] = (page + 1) * 50 < 130;
  return scripted_server::reply(200, reply.dump());
}

TEST_F(FeatureRoutinesTest, AFilteredAuctionBrowseWalksEveryPageAndShowsTheClampedPage) {
  answer([](const std::string&, const Json& body) { return auction_page(body); });
  const Json filters = Json::array({"星", "", "", "", "", "", ""});
  // Page 9 is asked for, far past the end. Of 130 listings the ten multiples of 13 from 0 to 117
  // drop out, leaving 120, or pages of 50, 50 and 20, so the page is clamped to 2 and shows 20.
  ASSERT_EQ(run(rig.cloud->auction_action("browse", Json{{"position_filters", filters}}, 9)), "");
  // One request per server page; the page number asked for does not affect how many are fetched.
  EXPECT_EQ(sent(), 3u);
  EXPECT_EQ(rig.cloud->auction_data["filtered_total"], 120);
  EXPECT_EQ(rig.cloud->auction_data["filtered_page"], 2);
  EXPECT_EQ(rig.cloud->auction_data["listings"].size(), 20u);
  EXPECT_EQ(rig.cloud->auction_data["has_more"], false);
  EXPECT_FALSE(rig.cloud->auction_needs_sync);

  // Empty filters: a plain browse that sends them along unchanged.
  const Json empty = Json::array({"", "", "", "", "", "", ""});
  ASSERT_EQ(run(rig.cloud->auction_action("browse", Json{{"position_filters", empty}}, 1)), "");
  EXPECT_EQ(last_body()["p_args"]["position_filters"], empty);
  // Without a filter the page goes to the server as given, not counted and clamped on this side.
  EXPECT_EQ(last_body()["p_page"], 1);
}

TEST_F(FeatureRoutinesTest, AFilteredBrowseOfAListThatKeepsChangingStops) {
  answer([](const std::string&, const Json&) {
    // Every page repeats listing 1 and promises more, so following has_more alone would never end.
    Json reply = good_reply("vaq_auction");
    reply["listings"] = Json::array({Json{{"id", 1}, {"name", "星"}}});
    reply["has_more"] = true;
    return scripted_server::reply(200, reply.dump());
  });
  EXPECT_EQ(run(rig.cloud->auction_action("browse", Json{{"position_filters", Json::array({"星"})}})),
            "拍卖列表正在变化，请重新筛选。");
  // The second page brings an id already seen, and the walk stops there instead of counting the
  // listing twice.
  EXPECT_EQ(sent(), 2u);
  EXPECT_TRUE(rig.cloud->auction_needs_sync);
}

TEST_F(FeatureRoutinesTest, TheLeaderboardChecksKindPageAndRows) {
  const Json row = {{"rank", 1}, {"player_name", "甲"}, {"coins", 9}, {"level", 3}, {"invested", 0}};
  // Installs the reply and asks for page 0 of the coins board. The script holds its own copy of
  // the reply, because it stays installed after this lambda returns.
  auto board = [&](Json reply) {
    answer([reply](const std::string&, const Json&) { return scripted_server::reply(200, reply.dump()); });
    return rig.run(rig.cloud->leaderboard("coins", 0));
  };
  const Json good = {{"rows", Json::array({row})}, {"kind", "coins"}, {"page", 0}, {"has_more", false}};
  const auto ok = board(good);
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.data, good);
  EXPECT_EQ(Json::parse(server.requests().back().body), (Json{{"p_kind", "coins"}, {"p_page", 0}}));
  // Each change breaks one rule on its own: another page than asked for, no page, another kind, a
  // number where a boolean belongs, and an object in place of the row array. The first and third
  // are well formed but answer a different question, so the reply has to echo the request.
  for (auto change : std::vector<std::function<void(Json&)>>{
           [](Json& r) { r["page"] = 1; }, [](Json& r) { r.erase("page"); }, [](Json& r) { r["kind"] = "level"; },
           [](Json& r) { r["has_more"] = 0; }, [](Json& r) { r["rows"] = Json::object(); }}) {
    Json bad = good;
    change(bad);
    const auto refused = board(bad);
    EXPECT_EQ(refused.error, "排行榜响应异常。") << bad.dump();
    // A refused reply hands back no data, so a caller cannot show rows next to the error.
    EXPECT_TRUE(refused.data.is_null());
  }
  Json short_row = good;
  // The outer shape is still right here; a row that lacks one field is reported with a text of its
  // own.
  short_row["rows"][0].erase("invested");
  EXPECT_EQ(board(short_row).error, "排行榜条目异常。");
}

TEST_F(FeatureRoutinesTest, TheEdgeFunctionsSendTheirBodiesAndReturnOnlyTheError) {
  // The length is given explicitly because the image holds a zero byte, at which a plain C string
  // would end. Six bytes make eight base64 characters without padding.
  ASSERT_EQ(run(rig.cloud->profile_upload("avatar", std::string("\x89PNG\0\x01", 6), 4)), "");
  EXPECT_EQ(server.requests().back().target, "/functions/v1/vaq-profile-upload");
  EXPECT_EQ(last_body(), (Json{{"kind", "avatar"}, {"revision", 4}, {"image", "iVBORwAB"}}));
  // The server answers with an empty object and the call still succeeds, so the content of the
  // reply is not checked for a shape.
  ASSERT_EQ(run(rig.cloud->tarot_interpret("reading-1")), "");
  EXPECT_EQ(server.requests().back().target, "/functions/v1/vaq-tarot");
  EXPECT_EQ(last_body(), (Json{{"reading_id", "reading-1"}}));
  answer([](const std::string&, const Json&) { return scripted_server::reply(500, "{}"); });
  EXPECT_FALSE(run(rig.cloud->tarot_interpret("reading-1")).empty());
}

}  // namespace
}  // namespace vaq::services
