// The friends page's heaviest render step: "好友聊天" with a history of 200 messages (the old
// view freed, the page with its friend list and chat panel built, laid out and painted), in a
// landscape and a portrait window, beside the same step with 20 messages and the plain friend
// list "好友" from the same run. The replies are stored on the shell as the chat's poll stores
// them; the render step asks for no signed-in player. `frame_share` is the step's part of a
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/offline_shell.h"
#include "bench/support/spread_reporter.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;
namespace titles = vaq::shell::titles;

constexpr const char* PEER = "FRIEND01";

// Twelve friends, the first with a chat of `messages` messages over a few days, mixed scripts and
// a gift now and then.
void store_replies(vaq::shell::main& shell, int messages) {
  Json relations = Json::array(), inbox = Json::array();
  for (int i = 0; i < 12; ++i) {
    const std::string code = i == 0 ? PEER : "FRIEND" + std::to_string(10 + i);
    relations.push_back({{"code", code}, {"name", "旅人" + std::to_string(i)}, {"status", i < 10 ? "accepted" : "pending"},
                         {"outgoing", i == 11}, {"revision", 1}, {"note", i % 3 ? "" : "车站的朋友"}});
    inbox.push_back({{"code", code}, {"name", "旅人" + std::to_string(i)}, {"avatar_url", ""}, {"unread", i % 4},
                     {"last_id", 1000 - i}, {"last_body", "明天一起去看海吗？🙂"}, {"echo", "晨星"}});
  }
  shell.cloud->social_data = {{"my_code", "OWNCODE1"}, {"relations", relations}, {"gifts", Json::array()},
                              {"game", Json::object()}};
  Json list = Json::array();
  for (int i = 0; i < messages; ++i) {
    const int day = 20 + i * 4 / std::max(1, messages);
    Json m = {{"id", i + 1},
              {"mine", i % 3 == 0},
              {"body", i % 5 == 0 ? "今天的车站很安静，\n我抽到了一张晨光。Good morning! 🌅"
                                  : "好的，" + std::to_string(i) + " 点见。"},
              {"time", "2026-12-" + std::to_string(day) + "T08:" + std::to_string(10 + i % 50) + ":00Z"}};
    if (i % 17 == 0) m["delivery"] = {{"id", std::to_string(i + 1)}, {"claimed", i % 2 == 0}, {"kind", "cards"}};
    list.push_back(m);
  }
  shell.chat_code = PEER;
  shell.chat_inbox = inbox;
  shell.chat_data = {{"code", PEER}, {"peer_name", "旅人0"}, {"peer_echo", "晨星"}, {"inbox", inbox}, {"messages", list}};
}

// range: window width, height, messages (0: the friend list "好友" without a chat).
void BM_FriendsRenderStep(benchmark::State& state) {
  vaq::bench::offline_shell rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))), "social");
  rig.start();
  vaq::shell::main& shell = *rig.shell;
  const int messages = static_cast<int>(state.range(2));
  store_replies(shell, messages);
  shell.page = messages > 0 ? titles::FRIEND_CHAT : titles::FRIENDS;
  shell._render();
  rig.driver.frame(3);
  if (!shell.view("friends_view") || (messages > 0 && !shell.view("chat_view")))
    state.SkipWithError("the friends page was not built");
  rig.time_steps(state);
  state.SetLabel(messages > 0 ? std::to_string(messages) + " messages" : "friend list");
}
BENCHMARK(BM_FriendsRenderStep)
    ->ArgsProduct({{1920}, {1080}, {0, 20, 200}})
    ->ArgsProduct({{900}, {1600}, {0, 20, 200}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  for (const char* window : {"1920/1080", "900/1600"}) {
    const std::string w = window;
    reporter.add_ratio(w + " chat of 200 ÷ chat of 20", {"BM_FriendsRenderStep/" + w + "/200"},
                       {"BM_FriendsRenderStep/" + w + "/20"});
    reporter.add_ratio(w + " chat of 200 ÷ friend list", {"BM_FriendsRenderStep/" + w + "/200"},
                       {"BM_FriendsRenderStep/" + w + "/0"});
  }
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
