// The space pages' render steps (the old view freed, the page built, laid out and painted), in a
// landscape and a portrait window: the player space with a full showcase (three cards, two of
// them foil, and three echo books with their cover cards) and forty filed books, the level board
// on page 0 (podium, seven list rows and the own row), and beside them the live tie-in page before
// its first reply, the light page of the same run. The replies are stored on the shell as their
// runners store them; the render step asks for no signed-in player. `frame_share` is the step's
// part of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/offline_shell.h"
#include "bench/support/spread_reporter.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;
namespace titles = vaq::shell::titles;


enum page_kind { SPACE = 0, BOARD = 1, LIGHT = 2 };

// The catalog's cards as the showcase sends them: a normal one, foils with a pattern.
Json card_record(const Json& card, bool foil, const char* pattern) {
  Json record = card;
  record["base_id"] = card.value("id", std::string());
  if (foil) {
    record["id"] = std::string("foil:") + pattern + ":" + card.value("id", std::string());
    record["foil"] = true;
    record["foil_pattern"] = pattern;
  } else {
    record["foil"] = false;
    record["foil_pattern"] = "";
  }
  return record;
}

void store_space(vaq::shell::main& shell) {
  const Json cards = shell.game->catalog.value("cards", Json::array());
  const auto card_at = [&](std::size_t i) { return cards.at(i % cards.size()); };
  const char* patterns[] = {"rainbow", "stardust", "ripple", "lattice"};
  Json showcase_cards = Json::array(), choice_cards = Json::array(), books = Json::array();
  for (int i = 0; i < 3; ++i) {
    Json item = {{"key", "bag:" + card_at(i).value("id", std::string())},
                 {"card", card_record(card_at(i), i > 0, patterns[i % 4])},
                 {"source", i == 1 ? "随身记忆" : "回响册 · 第 3 次收录"}};
    showcase_cards.push_back(item);
  }
  for (int i = 0; i < 40; ++i) {
    Json record = Json::object();
    for (int c = 0; c < 10; ++c) {
      const Json card = card_record(card_at(i * 10 + c), i % 2 == 1, patterns[(i + c) % 4]);
      record[card.value("id", std::string())] = card;
    }
    books.push_back({{"key", "book:" + std::to_string(i)}, {"name", "第 " + std::to_string(i + 1) + " 套 · 车站记忆"},
                     {"variant", i % 2 ? "foil" : "normal"}, {"set_id", std::to_string(i % 8 + 1)},
                     {"record", {{"cards", record}}}});
  }
  Json collections = Json::array();
  for (int i = 0; i < 40; ++i) collections.push_back({{"set_id", std::to_string(i % 8 + 1)}, {"normal_count", 1}, {"foil_count", i % 2}});
  shell.cloud->profile_data = {
      {"mine", true},
      {"code", "OWNCODE1"},
      {"name", "雨夜的旅人"},
      {"avatar_url", ""},
      {"background_url", ""},
      {"echo_name", "晨星落在站台"},
      {"level", 12},
      {"signature", "雨停之前，去车站看看。每一张车票都是一次出发。"},
      {"wins", 37},
      {"collections", collections},
      {"space_revision", 4},
      {"media_revision", 2},
      {"showcase", {{"cards", showcase_cards}, {"books", Json::array({books[0], books[1], books[2]})}}},
      {"choices", {{"cards", showcase_cards}, {"books", books}}},
      {"books", books}};
  shell.profile_code = "";
}

void store_board(vaq::shell::main& shell) {
  Json rows = Json::array();
  for (int i = 0; i < 10; ++i)
    rows.push_back({{"rank", i + 1 - (i == 2 ? 1 : 0)}, {"code", "PLAYER" + std::to_string(10 + i)},
                    {"player_name", "造梦的旅人" + std::to_string(i)}, {"avatar_url", ""},
                    {"coins", 1280000 - i * 90000}, {"level", 30 - i}, {"invested", 987654 - i * 1111}});
  shell.ranking_kind = "level";
  shell.ranking_page = 0;
  shell.ranking_loading = false;
  shell.ranking_data = {{"rows", rows}, {"page", 0}, {"total", 10000}, {"has_more", true},
                        {"mine", {{"rank", 4321}, {"code", "OWNCODE1"}, {"player_name", "雨夜的旅人"}, {"avatar_url", ""},
                                  {"coins", 3000}, {"level", 12}, {"invested", 4500}}}};
}

const char* label_of(int kind) { return kind == SPACE ? "player space" : kind == BOARD ? "level board" : "live page"; }

// range: window width, height, page (SPACE, BOARD, LIGHT).
void BM_SpaceRenderStep(benchmark::State& state) {
  vaq::bench::offline_shell rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))), "space");
  rig.start();
  vaq::shell::main& shell = *rig.shell;
  const int kind = static_cast<int>(state.range(2));
  const char* field = "live_view";
  if (kind == SPACE) {
    store_space(shell);
    shell.page = titles::PROFILE;
    field = "profile_view";
  } else if (kind == BOARD) {
    store_board(shell);
    shell.page = titles::RANKING;
    field = "ranking_view";
  } else {
    shell.live_data = Json::object();
    shell.page = titles::LIVE;
  }
  shell._render();
  rig.driver.frame(3);
  Node* view = shell.view(field);
  if (!view) state.SkipWithError("the page was not built");
  else if (kind == SPACE && (!view->find_child("ProfileSlotCard", true) || !view->find_child("ProfileSlotCover", true)))
    state.SkipWithError("the showcase was not filled");
  else if (kind == BOARD && !view->find_child("RankMine", true))
    state.SkipWithError("the board was not filled");
  rig.time_steps(state);
  state.SetLabel(label_of(kind));
}
BENCHMARK(BM_SpaceRenderStep)
    ->ArgsProduct({{1920}, {1080}, {SPACE, BOARD, LIGHT}})
    ->ArgsProduct({{900}, {1600}, {SPACE, BOARD, LIGHT}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  for (const char* window : {"1920/1080", "900/1600"}) {
    const std::string w = window;
    reporter.add_ratio(w + " player space ÷ live page", {"BM_SpaceRenderStep/" + w + "/0"}, {"BM_SpaceRenderStep/" + w + "/2"});
    reporter.add_ratio(w + " level board ÷ live page", {"BM_SpaceRenderStep/" + w + "/1"}, {"BM_SpaceRenderStep/" + w + "/2"});
  }
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
