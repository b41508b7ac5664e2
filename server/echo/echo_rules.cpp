/*
 * Computes prices and handles name text for the echo routines, with no state beyond the random
 * generator the caller passes in. Text is split into one string per code point, so lengths,
 * positions and swaps work on characters and not on bytes. A draw takes the list that pool builds
 * and hands it to draw_name, while shuffled splits a name, rearranges it and joins it again.
 */
#include "server/echo/echo_rules.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/text.h"

namespace vaq::server::echo {

namespace {

// Characters of gentle meaning that read well in any order.
constexpr std::string_view BUILT_IN_POOL =
    "春夏秋冬风花雪月星云山海河川湖溪林森木叶草芽光影晨暮朝夕昼夜晴雨雾霜露虹"
    "梦忆念思愿心意情歌诗书画琴笛铃灯烛火烟尘沙石玉珠金银铜铁镜窗门桥舟帆岸港"
    "城巷街灯塔钟声音语言信笺纸墨笔砚字名姓家乡途旅行归来去远近长短深浅明暗清浊"
    "白青蓝绿红紫黄橙黑灰素雅静安宁和平喜乐欢笑泪眠醒寻觅遇见别离逢聚散"
    "天地日辰宇宙空虚实真幻初终始末一二三千万百年岁时刻分秒今昔永恒瞬"
    "鸟雀鹤鹿鱼蝶萤蝉猫狐兔鲸鸥燕鸽羽翼巢枝根果实籽种苗禾稻麦茶酒糖蜜盐";

}  // namespace

std::int64_t fusion_fee(std::int64_t locks)
{
    // Clamping keeps the shift between 0 and 7: two locks cost 50 + 200 × 3 = 650, seven cost
    // 25450.
    locks = std::clamp<std::int64_t>(locks, 0, NAME_LENGTH);
    return FUSION_BASE_FEE + FUSION_LOCK_FEE * ((std::int64_t{1} << locks) - 1);
}

std::int64_t shuffle_cost(std::int64_t done_today)
{
    std::int64_t cost = SHUFFLE_BASE;
    // Doubling stops once the cap is reached, so a huge count can't overflow: 23 earlier shuffles
    // give 838860800, 24 give the cap.
    for (std::int64_t i = 0; i < done_today && cost < BALANCE_MAX; ++i) cost *= 2;
    return std::min(cost, BALANCE_MAX);
}

std::vector<std::string> characters(std::string_view text)
{
    auto points = model::text::decode(text);
    std::vector<std::string> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) out.push_back(model::text::encode(points, i, i + 1));
    return out;
}

std::string joined(const std::vector<std::string>& chars)
{
    std::string out;
    for (const std::string& c : chars) out += c;
    return out;
}

bool positions_match(const std::vector<std::string>& name, const std::vector<std::string>& positions)
{
    const std::size_t n = std::min<std::size_t>(positions.size(), NAME_LENGTH);
    for (std::size_t i = 0; i < n; ++i) {
        if (positions[i].empty()) continue;
        // A name too short to reach a required position fails.
        if (i >= name.size() || name[i] != positions[i]) return false;
    }
    return true;
}

bool contains_all(const std::vector<std::string>& name, const std::vector<std::string>& wanted)
{
    std::map<std::string, int> have;
    for (const std::string& c : name) ++have[c];
    // Each wanted character uses up one copy, and an absent one starts at zero, so it fails at
    // once.
    for (const std::string& c : wanted)
        if (--have[c] < 0) return false;
    return true;
}

std::vector<std::string> pool(const Json& economy)
{
    std::string_view source = BUILT_IN_POOL;
    // Declared out here because source is only a view into it and is read in the loop below.
    std::string from_release;
    if (economy.is_object()) {
        auto it = economy.find("echo_pool");
        if (it != economy.end() && it->is_string()) {
            from_release = it->get<std::string>();
            source = from_release;
        }
    }
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& c : characters(source)) {
        auto points = model::text::decode(c);
        if (points.empty() || model::text::is_white_space(points[0]) || points[0] < 0x20) continue;
        if (seen.insert(c).second) out.push_back(c);
    }
    // A release text of nothing but blanks falls back once; the null Json selects the built-in
    // pool.
    if (out.empty() && source != BUILT_IN_POOL) return pool(Json());
    return out;
}

std::string draw_name(model::Rng& rng, const std::vector<std::string>& pool)
{
    std::string name;
    for (std::int64_t i = 0; i < NAME_LENGTH; ++i) name += pool[rng.range(pool.size())];
    return name;
}

std::string shuffled(model::Rng& rng, const std::string& name)
{
    std::vector<std::string> chars = characters(name);
    // This also keeps an empty name away from the size() - 1 below.
    if (std::set<std::string>(chars.begin(), chars.end()).size() < 2) return {};
    std::vector<std::string> next = chars;
    // A pass can land on the old order, so it repeats until the result differs.
    while (next == chars) {
        for (std::size_t i = next.size() - 1; i > 0; --i) std::swap(next[i], next[rng.range(i + 1)]);
    }
    return joined(next);
}

}  // namespace vaq::server::echo
