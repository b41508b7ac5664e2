#pragma once
// A reading of six cards, two of them reversed and one foil, as the tests' common input.
#include <string>
#include <vector>

#include "server/tarot/interpretation.h"

namespace vaq::server::tarot::testing {

inline std::vector<SpreadCard> six_cards()
{
    const char* games[] = {"雨夜车站", "旧信封", "灯塔守望", "白猫", "纸飞机", "晨光"};
    const char* tarots[] = {"愚者", "月亮", "高塔", "星币六", "节制", "星星"};
    std::vector<SpreadCard> spread;
    for (int i = 0; i < 6; ++i) {
        spread.push_back(SpreadCard{i + 1, std::string(POSITIONS[i]), games[i], tarots[i], i == 1 || i == 2, i == 3});
    }
    return spread;
}

inline InterpretRequest reading(std::string question = "最近要不要换一份工作？")
{
    return InterpretRequest{std::move(question), six_cards()};
}

// A complete record for six_cards().
inline Json good_record()
{
    Json cards = Json::array();
    for (int position = 1; position <= 6; ++position)
        cards.push_back(Json{{"position", position}, {"text", "第" + std::to_string(position) + "张牌的解读。"}});
    return Json{{"title", "换个方向"},
                {"opening", "你问的是工作。"},
                {"cards", cards},
                {"closing", "慢慢来。"},
                {"small_step", "今天早睡。"}};
}

}  // namespace vaq::server::tarot::testing
