// Pictures of the page "每日占卜" through the off-screen GL backend, in a landscape and a portrait
// window, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them): the six
// closed slots before the day's draw, the spread turned face up with its interpretation written
// by the server's local writer, and one chosen card's reading. The server draws at random, so the
// drawn reading's spread is replaced in the store by six known cards before it is interpreted; reduced
// motion keeps the pictures free of half-finished fades and turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "features/tarot/tarot_view.h"
#include "features/tarot/tests/support/tarot_page_rig.h"
#include "services/card_art_cache.h"
#include "shell/main.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::tarot_page_rig;

constexpr const char* GOLDEN = "features/tarot/tests/golden";

// Six memory cards of the release (c5 to c10) as the server writes a spread entry, with tarot
// cards and orientations of their own.
Json fixed_spread(const vaq::shell::main& shell) {
  static const char* tarots[] = {"愚者", "月亮", "高塔", "星币六", "节制", "星星"};
  Json spread = Json::array();
  for (int i = 0; i < 6; ++i) {
    const std::string id = "c" + std::to_string(5 + i);
    const Json* card = shell.game->cards.find(id);
    if (!card) return Json::array();
    spread.push_back({{"id", id},
                      {"name", card->value("name", "")},
                      {"value", card->value("value", 0)},
                      {"foil", false},
                      {"foil_pattern", ""},
                      {"artwork", card->value("artwork", "")},
                      {"tarot", {{"name", tarots[i]}}},
                      {"reversed", i == 1 || i == 4},
                      {"position", i + 1},
                      {"position_name", POSITIONS[i]}});
  }
  return spread;
}

bool art_loading(tarot_page_rig& t) {
  auto* cache = vaq::services::card_art_cache::service(t.driver().tree());
  return cache && cache->busy();
}

class TarotScreenshots : public ::testing::TestWithParam<Vec2> {};

TEST_P(TarotScreenshots, TheClosedSpreadTheRevealedReadingAndAChosenCard) {
  const Vec2 window = GetParam();
  const std::string family = window.x > window.y ? "landscape" : "portrait";
  tarot_page_rig t(window);
  ASSERT_EQ(t.shell().preferences->change("reduced", true), "");
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  auto* field = dynamic_cast<TextEdit*>(d.by_name("TarotQuestion"));
  ASSERT_NE(field, nullptr);
  field->set_text("这周的画还能画完吗？");
  field->text_changed.emit(field->text());
  t.shell().set_status("每天一次，留一个问题。");
  ASSERT_TRUE(t.step_until([&] { return t.idle() && !d.by_name("DrawTarot")->is_disabled(); }));
  vaq::ui::testing::expect_matches_golden(d, GOLDEN, "tarot_" + family + "_before");

  // The day's draw, made as the page makes it, then put in a fixed order before the writer
  // reads it; the page's next overview asks for the interpretation by itself.
  const auto drawn = t.server().draw(t.shell().cloud->token, "这周的画还能画完吗？");
  ASSERT_EQ(drawn.status, 200) << drawn.body;
  const std::string id = drawn.json["today"]["id"];
  const Json spread = fixed_spread(t.shell());
  ASSERT_EQ(spread.size(), 6u);
  t.server().store_spread(id, spread);
  t.rig().jump(std::max(0.0, t.shell().tarot_next - t.shell().now()) + 0.1);
  ASSERT_TRUE(t.step_until([&] {
    tarot_view* view = t.view();
    return t.today_status() == "ready" && t.idle() && view && view->slots.size() == 6 && view->slots[5].face_up &&
           d.by_name("TarotTitle") && !art_loading(t);
  })) << t.shell().status();
  vaq::ui::testing::expect_matches_golden(d, GOLDEN, "tarot_" + family + "_revealed");

  // One card's own reading: in portrait the page scrolls to the panel under the spread.
  ASSERT_TRUE(t.press("TarotCard_1"));
  ASSERT_TRUE(t.step_until([&] {
    Control* panel = d.by_name("TarotDetail");
    return d.by_name("TarotChosenHeading") && d.by_name("TarotCardText") && t.idle() && panel &&
           panel->global_rect().position.y >= 0 && panel->global_rect().position.y < window.y / 2;
  }));
  vaq::ui::testing::expect_matches_golden(d, GOLDEN, "tarot_" + family + "_card");
  t.shell().preferences->change("reduced", false);
}

INSTANTIATE_TEST_SUITE_P(Windows, TarotScreenshots, ::testing::Values(Vec2{1920, 1080}, Vec2{900, 1600}),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features
