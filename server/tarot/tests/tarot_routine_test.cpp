// vaq_tarot and the edge function vaq-tarot through real HTTP: the day's draw, the overview and
// its history, the question's bounds, request ids, who may ask for an interpretation, and the
// interpretation written by the local writer.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "model/text.h"
#include "server/core/crypto.h"
#include "server/tarot/tests/support/tarot_rig.h"

namespace vaq::server::tarot {
namespace {

using testing::TarotRig;

constexpr std::int64_t DAY = 86400;

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

void expect_rule(const testing::HttpResult& r, const std::string& message)
{
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.json.value("code", ""), "P0001") << r.body;
    EXPECT_EQ(r.json.value("message", ""), message) << r.body;
}

TEST(TarotRoutine, TheOverviewBeforeAnyDrawNamesTheDayAndTheSettings)
{
    TarotRig rig;
    const std::string player = rig.new_player();
    auto r = rig.overview(player);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json["day"], "2026-01-01");
    EXPECT_TRUE(r.json["today"].is_null());
    EXPECT_EQ(r.json["history"], Json::array());
    EXPECT_EQ(r.json["settings"], (Json{{"max_attempts", 3}}));
    EXPECT_EQ(r.json["server_time"], rig.clock().unix_seconds());
    // Absent and null parameters take their defaults.
    EXPECT_EQ(rig.server().client(player).rpc("vaq_tarot", Json::object()).status, 200);
    EXPECT_EQ(rig.server().client(player).rpc("vaq_tarot", {{"p_action", nullptr}}).status, 200);
    EXPECT_EQ(rig.server().client().rpc("vaq_tarot", Json::object()).status, 401);
}

TEST(TarotRoutine, ADrawLaysSixDifferentCardsIntoTheSixPositions)
{
    TarotRig rig;
    const std::string player = rig.new_player();
    auto r = rig.draw(player, "  最近要不要换一份工作？ \n");
    ASSERT_EQ(r.status, 200) << r.body;
    const Json& today = r.json["today"];
    ASSERT_TRUE(today.is_object()) << r.body;
    EXPECT_EQ(today["day"], "2026-01-01");
    EXPECT_EQ(today["question"], "最近要不要换一份工作？");
    EXPECT_EQ(today["status"], "pending");
    EXPECT_EQ(today["attempts"], 0);
    EXPECT_EQ(today["retry_after"], 0);
    EXPECT_TRUE(today["interpretation"].is_null());
    EXPECT_TRUE(crypto::is_uuid(today["id"].get<std::string>()));

    const char* positions[] = {"过去", "现状", "阻碍", "助力", "建议", "可能的走向"};
    ASSERT_EQ(today["spread"].size(), 6u);
    std::set<std::string> bases, tarots;
    for (int i = 0; i < 6; ++i) {
        const Json& entry = today["spread"][i];
        EXPECT_EQ(entry["position"], i + 1);
        EXPECT_EQ(entry["position_name"], positions[i]);
        for (const char* key : {"name", "foil_pattern", "artwork"}) EXPECT_TRUE(entry[key].is_string()) << key;
        EXPECT_TRUE(entry["value"].is_number());
        EXPECT_TRUE(entry["foil"].is_boolean());
        EXPECT_TRUE(entry["reversed"].is_boolean());
        EXPECT_EQ(entry["artwork"].get<std::string>().rfind("http://127.0.0.1:", 0), 0u) << entry.dump();
        std::string id = entry["id"];
        bases.insert(id.substr(id.rfind(':') + 1));
        tarots.insert(entry["tarot"]["name"].get<std::string>());
    }
    EXPECT_EQ(bases.size(), 6u) << today["spread"].dump();
    EXPECT_EQ(tarots.size(), 6u);
    EXPECT_EQ(bases.count("speed"), 0u) << "an item card is no memory";

    expect_rule(rig.draw(player, "再问一次"), "今天已经抽过牌了，明天再来吧。");
    EXPECT_EQ(rig.overview(player).json["today"], today);
}

TEST(TarotRoutine, ARepeatedRequestIdAnswersTheSameReadingAndNeverDrawsTwice)
{
    TarotRig rig;
    const std::string player = rig.new_player();
    const std::string request = crypto::uuid_v4();
    auto first = rig.draw(player, "明天会好吗？", request);
    ASSERT_EQ(first.status, 200) << first.body;
    auto again = rig.draw(player, "明天会好吗？", request);
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json["today"], first.json["today"]);

    // Sixteen draws of one player at once, half of them one request: one reading stands.
    const std::string other = rig.new_player();
    const std::string shared = crypto::uuid_v4();
    std::atomic<int> drawn{0}, refused{0};
    std::vector<std::thread> threads;
    std::vector<std::string> ids(16);
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            auto r = rig.draw(other, "同一个问题", i % 2 ? shared : crypto::uuid_v4());
            if (r.status == 200) {
                ++drawn;
                ids[i] = r.json["today"]["id"];
            } else if (r.json.value("code", "") == "P0001") {
                ++refused;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(drawn + refused, 16);
    std::set<std::string> readings;
    for (const std::string& id : ids)
        if (!id.empty()) readings.insert(id);
    EXPECT_EQ(readings.size(), 1u);
    EXPECT_GE(drawn.load(), 1);
}

TEST(TarotRoutine, TheQuestionIsTrimmedAndHoldsOneTo300Characters)
{
    TarotRig rig;
    const struct {
        Json question;
        int status;
        const char* message;
    } cases[] = {
        {"", 400, "请先写下想问的问题。"},
        {" \n\t\u3000", 400, "请先写下想问的问题。"},
        {nullptr, 400, "请先写下想问的问题。"},
        {repeat("问", 301), 400, "问题最多 300 个字。"},
        {"  " + repeat("问", 300) + "  ", 200, ""},
        {repeat("a", 300), 200, ""},
        {5, 400, ""},
        {Json::array({"问"}), 400, ""},
    };
    for (const auto& c : cases) {
        const std::string player = rig.new_player();
        auto r = rig.server().client(player).rpc(
            "vaq_tarot", {{"p_action", "draw"}, {"p_question", c.question}, {"p_request", crypto::uuid_v4()}});
        EXPECT_EQ(r.status, c.status) << c.question.dump() << " → " << r.body;
        if (c.status == 200)
            EXPECT_EQ(model::text::length(r.json["today"]["question"].get<std::string>()), 300u);
        else if (*c.message)
            EXPECT_EQ(r.json.value("message", ""), c.message) << c.question.dump();
        else
            EXPECT_EQ(r.json.value("code", ""), "22P02") << c.question.dump();
    }
    const std::string player = rig.new_player();
    auto bad_request = rig.server().client(player).rpc(
        "vaq_tarot", {{"p_action", "draw"}, {"p_question", "问"}, {"p_request", "not-a-uuid"}});
    EXPECT_EQ(bad_request.json.value("code", ""), "22P02") << bad_request.body;
    expect_rule(rig.server().client(player).rpc("vaq_tarot", {{"p_action", "shuffle"}}), "暂不支持这种占卜操作。");
    EXPECT_EQ(rig.server().client(player).rpc("vaq_tarot", {{"p_action", 3}}).json.value("code", ""), "22P02");
}

TEST(TarotRoutine, EachUtc8DayTakesOneReadingAndTheHistoryKeepsTheLastSeven)
{
    TarotRig rig;
    const std::string player = rig.new_player();
    // 08:00 in UTC+8; 15:59:59 later the day is still the same.
    ASSERT_EQ(rig.draw(player, "第 1 天").status, 200);
    rig.clock().advance(16 * 3600 - 1);
    expect_rule(rig.draw(player, "还是第 1 天"), "今天已经抽过牌了，明天再来吧。");
    for (int day = 2; day <= 9; ++day) {
        rig.clock().advance(day == 2 ? 1 : DAY);
        auto before = rig.overview(player);
        EXPECT_TRUE(before.json["today"].is_null()) << "day " << day;
        ASSERT_EQ(rig.draw(player, "第 " + std::to_string(day) + " 天").status, 200) << "day " << day;
    }
    auto r = rig.overview(player);
    EXPECT_EQ(r.json["day"], "2026-01-09");
    EXPECT_EQ(r.json["today"]["question"], "第 9 天");
    ASSERT_EQ(r.json["history"].size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r.json["history"][i]["question"], "第 " + std::to_string(8 - i) + " 天");
        EXPECT_EQ(r.json["history"][i]["day"], "2026-01-0" + std::to_string(8 - i));
    }
    // Another player's readings never show.
    EXPECT_EQ(rig.overview(rig.new_player()).json["history"], Json::array());
}

TEST(TarotRoutine, TheLocalWriterTakesAReadingFromPendingToReady)
{
    TarotRig rig;
    const std::string player = rig.new_player();
    const Json drawn = rig.draw(player, "我该继续画画吗？").json["today"];
    auto queued = rig.interpret(player, drawn["id"]);
    ASSERT_EQ(queued.status, 200) << queued.body;
    const Json ready = rig.await_status(player, "ready");
    EXPECT_EQ(ready["attempts"], 1);
    EXPECT_EQ(ready["error_code"], "");
    EXPECT_EQ(ready["spread"], drawn["spread"]);
    const Json& interpretation = ready["interpretation"];
    for (const char* key : {"title", "opening", "closing", "small_step"})
        EXPECT_FALSE(interpretation.value(key, "").empty()) << key;
    ASSERT_EQ(interpretation["cards"].size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(interpretation["cards"][i]["position"], i + 1);
    // A written reading takes no further attempt.
    auto again = rig.interpret(player, drawn["id"]);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json.value("code", ""), "tarot_sync_required");
}

TEST(TarotRoutine, OnlyTheReadingsOwnerMayAskForItsInterpretation)
{
    TarotRig rig;
    const std::string owner = rig.new_player(), stranger = rig.new_player();
    const std::string id = rig.draw(owner, "秘密的问题").json["today"]["id"];
    for (const std::string& reading : {id, crypto::uuid_v4(), std::string("x' OR '1'='1")}) {
        auto r = rig.interpret(stranger, reading);
        EXPECT_EQ(r.status, 404) << reading << " → " << r.body;
    }
    EXPECT_EQ(rig.interpret(stranger, "").json.value("code", ""), "22P02");
    EXPECT_EQ(rig.server().client(stranger).post("/functions/v1/vaq-tarot", {{"reading_id", 7}}).json.value("code", ""),
              "22P02");
    EXPECT_EQ(rig.server().client().post("/functions/v1/vaq-tarot", {{"reading_id", id}}).status, 401);
    EXPECT_EQ(rig.overview(owner).json["today"]["status"], "pending");
}

TEST(TarotRoutine, WithoutAProviderInterpretationsAreUnavailableAndTheSpreadStays)
{
    TarotRig rig([](Settings& s) { s.tarot.provider.provider = ProviderKind::none; });
    const std::string player = rig.new_player();
    const std::string id = rig.draw(player, "会下雨吗？").json["today"]["id"];
    auto r = rig.interpret(player, id);
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_EQ(r.json.value("code", ""), "tarot_unavailable");
    const Json today = rig.overview(player).json["today"];
    EXPECT_EQ(today["status"], "pending");
    EXPECT_EQ(today["attempts"], 0);
}

TEST(TarotRoutine, TheSettingsFileCarriesTheTarotSectionAndRefusesABadOne)
{
    const std::string dir = server::testing::make_temp_dir("vaq-tarot-settings-");
    auto first = open_data_dir(dir);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.settings.tarot.max_attempts, 3);
    EXPECT_EQ(first.settings.tarot.provider.provider, ProviderKind::local);
    Json written = Settings{}.to_json();
    EXPECT_EQ(written["tarot"]["provider"], "local");
    EXPECT_EQ(written["tarot"]["max_attempts"], 3);
    EXPECT_EQ(Settings::from_json(Json::parse(R"({"tarot": {"max_attempts": 5.0, "provider": "none"}})")).tarot.max_attempts,
              5);
    for (const char* bad : {R"({"tarot": {"max_attempts": 0}})", R"({"tarot": {"workers": "2"}})",
                            R"({"tarot": {"provider": "oracle"}})", R"({"tarot": 3})"})
        EXPECT_THROW(Settings::from_json(Json::parse(bad)), std::exception) << bad;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vaq::server::tarot
