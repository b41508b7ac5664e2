/*
 * Checks two conversions around a reading: its stored spread into a provider request, and a
 * failure into the code kept with the reading. One complete spread is built as the base, read once
 * as it is, and then damaged in one place per case to see it refused.
 */
#include "server/tarot/interpretation.h"

#include <gtest/gtest.h>

#include <functional>

namespace vaq::server::tarot {
namespace {

// Has the fields that `draw_spread` writes. Only the first card is foil and every second one is
// reversed, so index 0 is upright and foil and index 1 is reversed. `foil_pattern` is null even on
// the foil card, which must not prevent a request.
Json stored_spread()
{
    Json spread = Json::array();
    for (int i = 0; i < 6; ++i) {
        spread.push_back(Json{{"name", "卡" + std::to_string(i + 1)},
                              {"value", 10},
                              {"foil", i == 0},
                              {"foil_pattern", nullptr},
                              {"artwork", "http://127.0.0.1:54321/storage/v1/object/public/card-art/x.png"},
                              {"tarot", Json{{"name", "愚者"}}},
                              {"reversed", i % 2 == 1},
                              {"position", i + 1},
                              {"position_name", std::string(POSITIONS[i])}});
    }
    return spread;
}

TEST(TarotInterpretation, AStoredReadingBecomesARequestWhenEveryEntryIsWhole)
{
    const auto request = request_from_reading("问题", stored_spread());
    ASSERT_TRUE(request);
    ASSERT_EQ(request->spread.size(), 6u);
    const SpreadCard& first = request->spread[0];
    EXPECT_EQ(first.position, 1);
    EXPECT_EQ(first.position_name, "过去");
    EXPECT_EQ(first.card_name, "卡1");
    EXPECT_EQ(first.tarot_name, "愚者");
    EXPECT_FALSE(first.reversed);
    EXPECT_TRUE(first.foil);
    EXPECT_TRUE(request->spread[1].reversed);

    // The faults are spread over the entries from first to last; a single bad one must refuse the
    // whole reading, not just drop a card.
    const struct {
        const char* label;
        std::function<void(Json&)> change;
    } broken[] = {
        {"not a list", [](Json& s) { s = Json::object(); }},
        {"an entry not a record", [](Json& s) { s[0] = "卡"; }},
        {"no tarot", [](Json& s) { s[1].erase("tarot"); }},
        {"tarot without a name", [](Json& s) { s[1]["tarot"] = Json::object(); }},
        {"reversed as text", [](Json& s) { s[2]["reversed"] = "true"; }},
        {"position as text", [](Json& s) { s[3]["position"] = "4"; }},
        {"no position name", [](Json& s) { s[4].erase("position_name"); }},
        {"no name", [](Json& s) { s[5].erase("name"); }},
    };
    for (const auto& c : broken) {
        // A new spread for each case, so that earlier damage cannot cause the refusal.
        Json spread = stored_spread();
        c.change(spread);
        EXPECT_FALSE(request_from_reading("问题", spread)) << c.label;
    }
}

// These texts are stored in rows, so changing one changes what saved readings mean. "interrupted"
// is also written literally by the SQL in tarot_store.cpp and must stay equal to it.
TEST(TarotInterpretation, EveryFailureHasTheCodeTheReadingStores)
{
    const struct {
        InterpretError error;
        const char* code;
    } cases[] = {
        {InterpretError::network, "network"},
        {InterpretError::provider_rate, "provider_rate"},
        {InterpretError::provider_error, "provider_error"},
        {InterpretError::invalid_response, "invalid_response"},
        {InterpretError::interrupted, "interrupted"},
        {InterpretError::provider_auth, "provider_auth"},
        {InterpretError::provider_balance, "provider_balance"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_code(c.error), c.code);
    // No error is the empty text, the same value `finish_ready` stores.
    EXPECT_EQ(error_code(InterpretError::none), "");
}

}  // namespace
}  // namespace vaq::server::tarot
