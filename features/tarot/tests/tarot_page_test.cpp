// The page "每日占卜" through the program's registry against the real server: the day's draw and
// its interpretation by the local writer, the runner's automatic retry on both fake clocks, the
// failures it never retries, the server's own limit, past days, and the kept view.
#include <gtest/gtest.h>

#include "engine/gui/option_button.h"
#include "engine/io/paths.h"
#include "features/tarot/tarot_runner.h"
#include "features/tarot/tarot_mobile_view.h"
#include "features/tarot/tarot_view.h"
#include "features/tarot/tests/support/tarot_page_rig.h"
#include "services/tests/support/refused_port.h"
#include "services/tests/support/scripted_server.h"
#include "shell/device_settings.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::tarot_page_rig;
using vaq::services::testing::scripted_server;

// The window's shape picks the view class: the portrait size gives tarot_view, the landscape one
// tarot_mobile_view.
constexpr Vec2 PORTRAIT{720, 1280};
constexpr Vec2 LANDSCAPE{1280, 720};

// Used as the writer's address, it makes an interpretation fail with the error code "network"
// while the game server itself stays reachable.
std::string closed_address() { return vaq::services::testing::refused_address(); }

std::string text_of(Driver& d, const char* name) {
  Control* c = d.by_name(name);
  return c ? Driver::text_of(*c) : std::string("<none>");
}

// The attempts of today's reading in the client's reply.
std::int64_t attempts(tarot_page_rig& t) { return t.today().value("attempts", std::int64_t{-1}); }

// Moves the client's clock on to the next poll and waits for its reply (and what follows it).
bool next_overview(tarot_page_rig& t) {
  // Remembered first, because a new reply is recognised only by a later time of receipt.
  const double before = t.shell().tarot_received;
  // Only the shell's clock moves; a test that wants retry_after to pass must advance the server's
  // clock as well. With the poll due in 3 s the jump is 3.1 s, and with a poll already overdue it
  // is 0.1 s, never a step backwards.
  t.rig().jump(std::max(0.0, t.shell().tarot_next - t.shell().now()) + 0.1);
  // Waiting for idle too lets a retry started by this reply finish before the caller counts
  // attempts.
  return t.step_until([&] { return t.shell().tarot_received > before && t.idle(); });
}

// Slots without an entry are skipped, so a page whose slots are all still empty also counts as
// face up; callers wait for the reading first. A view with no slots gives false, which keeps a
// wait from ending before the page is built.
bool all_face_up(tarot_view& view) {
  for (const auto& s : view.slots)
    if (!s.entry.is_null() && !s.face_up) return false;
  return !view.slots.empty();
}

// Follows one reading from the empty form to the turned cards, then asks for a second draw by
// calling the runner directly, since the form is gone by then.
TEST(TarotPage, OneDrawADayGoesFromPendingToReadyWithTheLocalWriter) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  // Kept to compare after the draw: the same pointer shows that the view was updated and not
  // replaced.
  tarot_view* view = t.view();
  ASSERT_EQ(view->type_name(), "tarot_view");
  // Nothing drawn: the form, and six closed slots that cannot be tapped.
  ASSERT_NE(d.by_name("TarotQuestion"), nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(d.by_name("TarotCard_" + std::to_string(i))->is_disabled()) << i;
  EXPECT_TRUE(d.by_name("DrawTarot")->is_disabled()) << "an empty question";
  EXPECT_EQ(text_of(d, "DrawTarot"), "抽取今日六张");

  // The blanks around the question are deliberate; the stored question below has lost them.
  ASSERT_TRUE(t.draw("  我该继续画画吗？ "));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); })) << t.shell().status();
  EXPECT_EQ(d.by_name("TarotQuestion"), nullptr) << "the form goes once the reading stands";
  EXPECT_EQ(t.shell().status(), tarot_text::READY);
  EXPECT_EQ(t.today()["question"], "我该继续画画吗？");
  EXPECT_EQ(attempts(t), 1);
  EXPECT_EQ(t.view(), view) << "the kept view synchronised in place";
  // The cards turn over some frames after the reading is ready, so this needs a wait of its own.
  ASSERT_TRUE(t.step_until([&] { return all_face_up(*view); }));
  EXPECT_NE(d.by_name("TarotTitle"), nullptr);
  EXPECT_NE(d.by_name("TarotClosingNote"), nullptr);
  EXPECT_EQ(text_of(d, "TarotHeading"), "今天的六块记忆");

  // A second draw of the day is the server's to refuse.
  ASSERT_TRUE(t.rig().run(_tarot_run(t.shell(), "draw")));
  // The refusal reaches the player as a status line and leaves the stored question as it was.
  EXPECT_EQ(t.shell().status(), "今天已经抽过牌了，明天再来吧。");
  EXPECT_EQ(t.today()["question"], "我该继续画画吗？");
}

// The counter shows what was typed, while the button judges the question without its outer white
// space. Both limits are tested at the edge: 300 characters may be drawn, 301 may not.
TEST(TarotPage, TheQuestionFormCountsAsTypedAndDrawsOneTo300Characters) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  auto& field = *dynamic_cast<TextEdit*>(d.by_name("TarotQuestion"));
  Control& draw = *d.by_name("DrawTarot");
  // Emits text_changed by hand so that the page hears of the edit, then runs a step before the
  // counter and the button are read.
  const auto typed = [&](const std::string& text) {
    field.set_text(text);
    field.text_changed.emit(field.text());
    t.rig().step();
  };
  // Three blanks count as 3 on the counter and yet are an empty question to the button.
  typed("   ");
  EXPECT_EQ(text_of(d, "TarotCounter"), "3 / 300 字");
  EXPECT_TRUE(draw.is_disabled()) << "white space alone";
  std::string long_question;
  // Each of these characters takes three bytes in UTF-8, so a count of 300 rather than 900 proves
  // that characters are counted.
  for (int i = 0; i < 300; ++i) long_question += "问";
  typed(long_question);
  EXPECT_EQ(text_of(d, "TarotCounter"), "300 / 300 字");
  EXPECT_FALSE(draw.is_disabled());
  typed(long_question + "问");
  EXPECT_EQ(text_of(d, "TarotCounter"), "301 / 300 字");
  EXPECT_TRUE(draw.is_disabled());
  EXPECT_EQ(t.shell().tarot_question, long_question + "问") << "the field itself takes it";
  // Until a reply says whether today was drawn, no draw.
  t.shell().cloud->tarot_needs_sync = true;
  // Goes back to the 300 characters accepted above, so the pending sync alone can be what disables
  // the button.
  typed(long_question);
  EXPECT_TRUE(draw.is_disabled());
  EXPECT_EQ(text_of(d, "DrawTarot"), "请先同步，确认上次结果");
}

// Two limits are at work: the client makes at most three requests for a reading in one run, and
// the server allows max_attempts. The server's is raised to 5 here, so the pause after the third
// request can only come from the client, and a fourth request by hand is still allowed.
TEST(TarotPage, ANetworkFailureIsRetriedByItselfThreeTimesAtMostAndNeverBeforeRetryAfter) {
  const std::string closed = closed_address();
  tarot_page_rig t(PORTRAIT, [&](vaq::server::Settings& s) {
    vaq::server::tarot::testing::chat_at(closed)(s);
    s.tarot.max_attempts = 5;
  });
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  ASSERT_TRUE(t.draw("网络会好吗？"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "failed" && t.idle(); })) << t.shell().status();
  EXPECT_EQ(t.today()["error_code"], "network");
  // The client counts its requests under a key made for this reading; the server's attempts are
  // read separately from its reply, and the test expects the two to agree.
  const std::string key = tarot_retry_key(t.shell(), t.today()["id"]);
  EXPECT_EQ(tarot_requests(t.shell(), key), 1) << "the draw's own request counts";
  EXPECT_NE(d.by_name("TarotRetryNote"), nullptr);
  EXPECT_EQ(text_of(d, "RetryTarot"), "稍等 20 秒再解读");

  // The next overview, with the server still before retry_after: no request.
  ASSERT_TRUE(next_overview(t));
  EXPECT_EQ(attempts(t), 1);
  EXPECT_EQ(tarot_requests(t.shell(), key), 1);

  // Each round needs both clocks: 20 s on the server's brings it to retry_after, and the shell's
  // next poll fetches the overview that lets the runner ask again.
  for (int request = 2; request <= 3; ++request) {
    t.server().clock().advance(20);
    ASSERT_TRUE(next_overview(t));
    // The status is "failed" before the retry as well as after it, so only the attempt count tells
    // the new failure from the old one.
    ASSERT_TRUE(t.step_until([&] { return attempts(t) == request && t.today_status() == "failed" && t.idle(); }))
        << "request " << request << ": " << t.today().dump();
    EXPECT_EQ(tarot_requests(t.shell(), key), request);
  }
  // Three requests in this run: the rule pauses, whatever the clocks say; the button stays.
  t.server().clock().advance(600);
  // Two polls, each a chance for a fourth automatic request, long after retry_after.
  ASSERT_TRUE(next_overview(t));
  ASSERT_TRUE(next_overview(t));
  EXPECT_EQ(attempts(t), 3);
  EXPECT_EQ(Driver::text_of(*d.by_name("TarotRetryNote")), "本次自动重试已暂停。网络恢复后，可以手动继续解读这六张牌。");
  Control* retry = d.by_name("RetryTarot");
  ASSERT_NE(retry, nullptr);
  // The button may lag behind the reply by some steps, so its release is waited for rather than
  // expected at once.
  ASSERT_TRUE(t.step_until([&] { return !retry->is_disabled(); }));
  EXPECT_EQ(Driver::text_of(*retry), "继续解读这六张牌");
  ASSERT_TRUE(t.press("RetryTarot"));
  // The fourth attempt comes from the player's press, which the automatic limit of three does not
  // stop.
  ASSERT_TRUE(t.step_until([&] { return attempts(t) == 4 && t.today_status() == "failed" && t.idle(); }));
}

// The server's clock stands still throughout. The countdown must therefore run on the shell's
// clock, from the moment the last reply was received.
TEST(TarotPage, TheRetryButtonCountsDownToTheServersRetryAfter) {
  const std::string closed = closed_address();
  tarot_page_rig t(LANDSCAPE, vaq::server::tarot::testing::chat_at(closed));
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  ASSERT_TRUE(t.draw("等一等"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "failed" && t.idle(); }));
  Control* retry = d.by_name("RetryTarot");
  ASSERT_NE(retry, nullptr);
  // retry_after lies 20 s past the reply's server_time; 7.7 s on, 12.3 s are left: 13 shown.
  const double received = t.shell().tarot_received;
  // Measured from the receipt, so the steps already spent since then are taken off the jump.
  t.rig().jump(received + 7.7 - t.shell().now());
  EXPECT_EQ(Driver::text_of(*retry), "稍等 13 秒再解读");
  EXPECT_TRUE(retry->is_disabled());
  // At exactly 20 s the wait is over: the boundary itself belongs to the enabled side.
  t.rig().jump(received + 20.0 - t.shell().now());
  EXPECT_EQ(Driver::text_of(*retry), "继续解读这六张牌");
  EXPECT_FALSE(retry->is_disabled());
  // The same receipt time proves that the button was released by the countdown alone and not by a
  // fresh overview.
  EXPECT_EQ(t.shell().tarot_received, received) << "no poll came between";
}

// The automatic retry depends on which day the page shows. The test makes a ready first day, a
// failed second one, and then switches between them.
TEST(TarotPage, WhileAPastDayIsOnViewTodaysFailedReadingWaits) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  ASSERT_TRUE(t.draw("第一天"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); }));
  // Copied now, because today's reading is gone from the reply once the server's day changes.
  const std::string first_day = t.today()["day"];
  // The next day the writer is out of reach.
  t.server().clock().advance(86400);
  const std::string closed = closed_address();
  // The restart changes only the writer's address; the first day's reading is still there to be
  // selected below.
  t.server().start(vaq::server::tarot::testing::chat_at(closed));
  ASSERT_TRUE(next_overview(t));
  // With no reading for the new day the form is back, which the second draw needs.
  ASSERT_TRUE(t.today().is_null());
  ASSERT_TRUE(t.draw("第二天"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "failed" && t.idle(); }));
  const std::string key = tarot_retry_key(t.shell(), t.today()["id"]);
  ASSERT_EQ(tarot_requests(t.shell(), key), 1);

  t.view()->select_day(first_day);
  ASSERT_TRUE(t.step_until([&] { return text_of(d, "TarotHeading") == "那天留下的牌"; }));
  // 60 s is well past the 20 s of retry_after, so time no longer holds the retry back and only the
  // day on view can.
  t.server().clock().advance(60);
  ASSERT_TRUE(next_overview(t));
  ASSERT_TRUE(next_overview(t));
  EXPECT_EQ(tarot_requests(t.shell(), key), 1) << "a past day on view holds today's retry";
  EXPECT_EQ(attempts(t), 1);

  // An empty day stands for today. The server's clock is already past retry_after, so the next
  // overview is enough to start the second request.
  t.view()->select_day("");
  ASSERT_TRUE(next_overview(t));
  ASSERT_TRUE(t.step_until([&] { return attempts(t) == 2 && t.today_status() == "failed" && t.idle(); }));
  EXPECT_EQ(tarot_requests(t.shell(), key), 2);
}

// The reading was finished before the sign-in, so the client sees no change from pending to ready;
// the first overview alone has to bring the message.
TEST(TarotPage, ASignInWhoseFirstOverviewHoldsAReadyReadingSaysItIsWritten) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(t.draw("写好了吗"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); }));
  // A draft and a chosen day are planted so that the checks after signing out have something to
  // find cleared.
  t.shell().tarot_question = "还没送出的问题";
  t.view()->select_day("2025-01-01");

  t.shell()._cloud_logout();
  EXPECT_TRUE(t.shell().tarot_question.empty());
  EXPECT_TRUE(t.shell().tarot_selected_day.empty());
  EXPECT_TRUE(t.shell().cloud->tarot_data.empty());
  ASSERT_TRUE(t.rig().run(t.shell()._cloud_auth(t.email, vaq::shell::testing::PASSWORD, false)));
  ASSERT_TRUE(t.rig().settle());
  // Emptied after the sign-in has settled; otherwise a text left from before could pass for the
  // one expected below.
  t.shell().set_status("");
  t.shell()._go_to(vaq::shell::titles::TAROT);
  ASSERT_TRUE(t.overview_arrived());
  EXPECT_EQ(t.today_status(), "ready");
  EXPECT_EQ(t.shell().status(), tarot_text::READY);
}

TEST(TarotPage, AnAuthorisationFailureIsNeverRetriedByItself) {
  scripted_server stand_in;
  stand_in.always(scripted_server::reply(401, R"({"error":{"message":"bad key"}})"));
  tarot_page_rig t(LANDSCAPE, vaq::server::tarot::testing::chat_at(stand_in.url()));
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  EXPECT_EQ(t.view()->type_name(), "tarot_mobile_view");
  ASSERT_TRUE(t.draw("钥匙还好用吗？"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "failed" && t.idle(); }));
  EXPECT_EQ(t.today()["error_code"], "provider_auth");
  // Each round gives the server 120 s and the client a new overview, so neither clock can be the
  // reason that no retry comes.
  for (int poll = 0; poll < 3; ++poll) {
    t.server().clock().advance(120);
    ASSERT_TRUE(next_overview(t));
  }
  // Counted at the writer's end, and once more below in the reading's own attempts.
  EXPECT_EQ(stand_in.requests().size(), 1u);
  EXPECT_EQ(attempts(t), 1);
  EXPECT_EQ(text_of(d, "TarotFailure"), "解牌服务暂时无法连接，请稍后再来。");
  // The note announcing automatic retries is absent although the button is there: the two follow
  // different rules.
  EXPECT_EQ(d.by_name("TarotRetryNote"), nullptr);
  EXPECT_NE(d.by_name("RetryTarot"), nullptr) << "attempts are left: the player may ask";
}

TEST(TarotPage, EachRefusalOfTheWriterShowsItsOwnTextAndOnlyPassingOnesPromiseARetry) {
  // The first two fields are what the writer answers; the other three are what must come of it:
  // the stored error code, the text on the page, and whether an automatic retry is announced.
  struct refusal {
    int status;
    const char* body;
    const char* code;
    const char* text;
    bool transient;
  };
  // The last row is a successful HTTP reply whose content is no usable reading; it fails like the
  // others and counts as passing.
  const refusal cases[] = {
      {402, R"({"error":{"message":"no balance"}})", "provider_balance", "解牌服务暂时不可用，牌阵已保留。", false},
      {429, R"({"error":{"message":"slow down"}})", "provider_rate", "解牌的人有些忙，稍后可再试。", true},
      {503, R"({"error":{"message":"down"}})", "provider_error", "六张牌已保存，可以继续解读。", true},
      {200, R"({"choices":[{"message":{"content":"no record here"}}]})", "invalid_response",
       "这次解读没能完整写好，牌阵已保留。", true},
  };
  for (const refusal& c : cases) {
    // The same lines run for every row, so a failure needs the code to say which one it was.
    SCOPED_TRACE(c.code);
    scripted_server stand_in;
    stand_in.always(scripted_server::reply(c.status, c.body));
    tarot_page_rig t(LANDSCAPE, vaq::server::tarot::testing::chat_at(stand_in.url()));
    ASSERT_TRUE(t.open());
    Driver& d = t.driver();
    ASSERT_TRUE(t.draw("这次会怎样？"));
    ASSERT_TRUE(t.step_until([&] { return t.today_status() == "failed" && t.idle(); })) << t.shell().status();
    EXPECT_EQ(t.today()["error_code"], c.code);
    EXPECT_EQ(text_of(d, "TarotFailure"), c.text);
    EXPECT_EQ(d.by_name("TarotRetryNote") != nullptr, c.transient);
    EXPECT_NE(d.by_name("RetryTarot"), nullptr) << "attempts are left";
  }
}

// Tests the limit twice: the page takes the button away, and the server refuses when the runner is
// called without it.
TEST(TarotPage, TheServerRefusesAnAttemptPastMaxAttempts) {
  const std::string closed = closed_address();
  tarot_page_rig t(PORTRAIT, [&](vaq::server::Settings& s) {
    vaq::server::tarot::testing::chat_at(closed)(s);
    s.tarot.max_attempts = 1;
  });
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  ASSERT_TRUE(t.draw("只有一次机会"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "failed" && t.idle(); }));
  EXPECT_EQ(text_of(d, "TarotAttemptsUsed"), "今天的解读重试次数已用完，六张牌仍留在这里。");
  EXPECT_EQ(d.by_name("RetryTarot"), nullptr);
  // A client that asks all the same is refused by the server itself.
  t.server().clock().advance(3600);
  ASSERT_TRUE(t.rig().run(_tarot_interpret(t.shell(), t.today()["id"])));
  ASSERT_TRUE(t.step_until([&] { return t.idle(); }));
  EXPECT_EQ(attempts(t), 1);
  EXPECT_EQ(t.today_status(), "failed");
  // The second call ends with the request to sync first, and not with another round of the same
  // refusal.
  ASSERT_TRUE(t.rig().run(_tarot_interpret(t.shell(), t.today()["id"])));
  EXPECT_EQ(t.shell().status(), "请先同步占卜记录，再尝试解牌。");
}

// One long walk through the history: choose yesterday, open a single card, return to the full
// reading, then select a day that has no record.
TEST(TarotPage, APastDayIsChosenFromTheDropDownAndShowsItsCardsAndReading) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  ASSERT_TRUE(t.draw("昨天的问题"));
  // Waits for the cards as well, because the check further down relies on their having been turned
  // before the day changed.
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle() && all_face_up(*t.view()); }));
  const std::string yesterday = t.today()["day"];

  // 86400 s is one whole day, so the reading moves from today into the history.
  t.server().clock().advance(86400);
  ASSERT_TRUE(next_overview(t));
  EXPECT_TRUE(t.today().is_null());
  EXPECT_EQ(text_of(d, "TarotHeading"), "今天的六块记忆");
  auto* menu = dynamic_cast<OptionButton*>(d.by_name("TarotDayMenu"));
  ASSERT_NE(menu, nullptr);
  // Entry 0 is today and entry 1 the only past day.
  ASSERT_EQ(menu->item_count(), 2);
  EXPECT_EQ(menu->item_text(1), yesterday + " · 昨天的问题");
  t.reveal(*menu);
  ASSERT_TRUE(d.select(*menu, 1));
  ASSERT_TRUE(t.step_until([&] { return text_of(d, "TarotHeading") == "那天留下的牌"; }));
  EXPECT_EQ(t.shell().tarot_selected_day, yesterday);
  // The cards turned before show turned at once; the reading is there.
  EXPECT_TRUE(all_face_up(*t.view()));
  EXPECT_EQ(text_of(d, "TarotStoredQuestion"), "「昨天的问题」");
  EXPECT_NE(d.by_name("TarotTitle"), nullptr);

  // A chosen card reads its own position only.
  ASSERT_TRUE(t.press("TarotCard_2"));
  ASSERT_TRUE(t.step_until([&] { return d.by_name("TarotChosenHeading") != nullptr; }));
  // The control's number counts from 0 and the heading's from 1, so card 2 is headed 03.
  EXPECT_EQ(text_of(d, "TarotChosenHeading"), "03 · 阻碍");
  // A chosen card takes the place of the full reading, so the title must go and come back with the
  // button below.
  EXPECT_EQ(d.by_name("TarotTitle"), nullptr);
  ASSERT_TRUE(t.press("TarotFullReading"));
  ASSERT_TRUE(t.step_until([&] { return d.by_name("TarotTitle") != nullptr; }));

  // A day that left the history: the way back to today.
  t.view()->select_day("2025-01-01");
  // One step is enough here: the page learns from the history it already holds that the day is not
  // in it.
  t.rig().step();
  EXPECT_EQ(text_of(d, "TarotNoRecord"), "这次记录暂时无法读取");
  ASSERT_TRUE(t.press("TarotBackToToday"));
  ASSERT_TRUE(t.step_until([&] { return text_of(d, "TarotHeading") == "今天的六块记忆"; }));
  EXPECT_NE(d.by_name("TarotQuestion"), nullptr);
}

// The choice must survive in a file, as signing out clears the one in the shell. A restart is
// imitated by signing out, loading the memo again and signing in.
TEST(TarotPage, ThePastDayChosenInTheDropDownComesBackAfterARestart) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  ASSERT_TRUE(t.draw("明天还记得吗"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); }));
  const std::string yesterday = t.today()["day"];
  t.server().clock().advance(86400);
  ASSERT_TRUE(next_overview(t));
  auto* menu = dynamic_cast<OptionButton*>(d.by_name("TarotDayMenu"));
  ASSERT_NE(menu, nullptr);
  t.reveal(*menu);
  ASSERT_TRUE(d.select(*menu, 1));
  ASSERT_TRUE(t.step_until([&] { return text_of(d, "TarotHeading") == "那天留下的牌"; }));

  // Signed out, the memo read again from its file as a new run reads it, and back on the page.
  t.shell()._cloud_logout();
  // Makes sure the day found later was restored and not merely left over.
  ASSERT_TRUE(t.shell().tarot_selected_day.empty());
  // Has to come between signing out and signing in: the page takes the remembered day from what is
  // loaded here.
  vaq::shell::selection_memory::use_file(vaq::engine::Paths::user_file(vaq::shell::selection_memory::FILE_NAME));
  ASSERT_TRUE(t.rig().run(t.shell()._cloud_auth(t.email, vaq::shell::testing::PASSWORD, false)));
  ASSERT_TRUE(t.rig().settle());
  t.shell()._go_to(vaq::shell::titles::TAROT);
  ASSERT_TRUE(t.overview_arrived());
  // The day is restored first and its reading shown after it, hence two waits.
  ASSERT_TRUE(t.step_until([&] { return t.shell().tarot_selected_day == yesterday; }));
  ASSERT_TRUE(t.step_until([&] { return text_of(d, "TarotStoredQuestion") == "「明天还记得吗」"; }));
  EXPECT_EQ(text_of(d, "TarotHeading"), "那天留下的牌");
}

// Builds a reading of four cards by shortening the stored spread on the server, then checks that
// slots 0 to 3 behave as cards and 4 and 5 as closed places.
TEST(TarotPage, SlotsWithoutASpreadEntryStayClosedAndCannotBeTapped) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  ASSERT_TRUE(t.draw("只剩四张"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); }));
  Json spread = t.today()["spread"];
  // Keeps entries 0 to 3 of the copy; nothing changes for the page until the copy is stored and
  // polled.
  spread.erase(spread.begin() + 4, spread.end());
  t.server().store_spread(t.today()["id"], spread);
  ASSERT_TRUE(next_overview(t));
  ASSERT_EQ(t.today()["spread"].size(), 4u);
  // Another day and back: the page is built anew for the stored reading.
  t.view()->select_day("2025-01-01");
  t.view()->select_day("");
  tarot_view& view = *t.view();
  ASSERT_TRUE(t.step_until([&] { return all_face_up(view); }));
  for (int i = 0; i < 6; ++i) {
    const bool entry = i < 4;
    const std::string slot = std::to_string(i);
    EXPECT_EQ(view.slots[i].face_up, entry) << i;
    EXPECT_EQ(d.by_name("TarotCard_" + slot)->is_disabled(), !entry) << i;
    // Compares two truths: the waiting caption must be there for a slot without an entry and must
    // not be there for one with an entry.
    EXPECT_EQ(text_of(d, ("TarotCaption_" + slot).c_str()) == "等待揭晓", !entry) << i;
  }
  // The press has to report failure, and the slot must not have begun to turn either.
  ASSERT_FALSE(t.press("TarotCard_5"));
  EXPECT_FALSE(view.slots[5].turning);
}

// In landscape the past days are listed in a window instead of a drop-down. It is opened once with
// an empty history and once with a single day.
TEST(TarotPage, TheLandscapePastReadingsWindowChoosesADay) {
  tarot_page_rig t(LANDSCAPE);
  ASSERT_TRUE(t.open());
  Driver& d = t.driver();
  d.press(*d.by_name("TarotPast"));
  EXPECT_NE(d.by_text("还没有往日的记录。"), nullptr);
  // The window is closed before drawing, as the form lies on the page behind it.
  t.view()->close_modal();
  ASSERT_TRUE(t.draw("窗外的问题"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); }));
  t.server().clock().advance(86400);
  ASSERT_TRUE(next_overview(t));
  d.press(*d.by_name("TarotPast"));
  Control* day = d.by_name("TarotPastDay_0");
  ASSERT_NE(day, nullptr);
  // Only the part after the date is compared, so the test does not depend on how the day is
  // written.
  EXPECT_NE(Driver::text_of(*day).find("  ·  窗外的问题"), std::string::npos);
  d.press(*day);
  ASSERT_TRUE(t.step_until([&] { return text_of(d, "TarotHeading") == "那天留下的牌"; }));
  EXPECT_EQ(text_of(d, "TarotStoredQuestion"), "「窗外的问题」");
}

// A writer that never answers holds the reading in "reading" for as long as needed. The cards can
// then finish turning before the status changes, and any rebuild would show.
TEST(TarotPage, AStatusChangeOfTheSameReadingKeepsTheTurnedCards) {
  scripted_server stand_in;
  stand_in.always(scripted_server::reply::stalled());
  tarot_page_rig t(PORTRAIT, vaq::server::tarot::testing::chat_at(stand_in.url()));
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(t.draw("慢慢来"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "reading" && t.idle(); }));
  tarot_view& view = *t.view();
  ASSERT_TRUE(t.step_until([&] { return all_face_up(view); }));
  EXPECT_EQ(t.driver().by_name("RetryTarot"), nullptr) << "while it is written, only the two writing lines";
  // The address of the first card's holder is kept only for comparison: a rebuilt page would have
  // a new one.
  const Control* holder = view.slots[0].holder.get();
  const std::string layout = view.layout_key;
  EXPECT_EQ(t.shell().tarot_next, t.shell().tarot_received + 3.0) << "a reading being written is polled every 3 s";
  // The server restarts with the writer it has: the reading is interrupted, the cards stay.
  t.server().start();
  ASSERT_TRUE(next_overview(t));
  ASSERT_EQ(t.today_status(), "failed") << t.today().dump();
  // The same layout key together with the same holder shows that the page was updated in place, so
  // no card turns a second time.
  EXPECT_EQ(view.layout_key, layout);
  EXPECT_EQ(view.slots[0].holder.get(), holder);
  EXPECT_TRUE(all_face_up(view));
  EXPECT_EQ(Driver::text_of(*t.driver().by_name("TarotFailure")), "上次解读中断了，可以继续解读同一副牌。");
}

// The preference is set before the draw so that it already holds when the cards arrive.
TEST(TarotPage, WithReducedMotionEveryCardIsFaceUpAtOnce) {
  tarot_page_rig t(PORTRAIT);
  ASSERT_TRUE(t.open());
  ASSERT_EQ(t.shell().preferences->change("reduced", true), "");
  ASSERT_TRUE(t.draw("快一点"));
  // Waits for the last slot to get its entry, because empty slots would satisfy the next check too
  // early.
  ASSERT_TRUE(t.step_until([&] { return t.today().is_object() && !t.view()->slots[5].entry.is_null(); }));
  EXPECT_TRUE(all_face_up(*t.view()));
  // Face up without turning: the animation is skipped, not just finished quickly.
  EXPECT_FALSE(t.view()->slots[0].turning);
  t.shell().preferences->change("reduced", false);
}

// The page at every window shape: the question form before the draw, then the reading with its
// interpretation beside or under the spread, and the landscape past-readings window.
TEST(TarotPage, TheLayoutHoldsAtEveryWindowShapeBeforeAndAfterTheDraw) {
  using vaq::shell::testing::holds_at_every_shape;
  using vaq::shell::testing::shape_options;
  using vaq::shell::testing::window_shape;
  tarot_page_rig t(PORTRAIT);
  // With motion reduced the cards stand still, so the layout is not measured halfway through a
  // turn.
  ASSERT_EQ(t.shell().preferences->change("reduced", true), "");
  ASSERT_TRUE(t.open());
  EXPECT_TRUE(holds_at_every_shape(t.rig(), vaq::shell::titles::TAROT));

  // The check above has gone through other shapes, so the page is opened again at a known size
  // before the draw.
  ASSERT_NE(t.rig().open(vaq::shell::titles::TAROT, PORTRAIT), nullptr);
  ASSERT_TRUE(t.draw("这周的画还能画完吗？"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); }));
  // A second day gives the page both a reading of today and a past one, which the past-readings
  // window needs for a row.
  t.server().clock().advance(86400);
  ASSERT_TRUE(next_overview(t));
  ASSERT_TRUE(t.draw("第二天的问题"));
  ASSERT_TRUE(t.step_until([&] { return t.today_status() == "ready" && t.idle(); }));
  shape_options reading;
  // Runs at each shape before it is measured; without the wait the check could see the page before
  // its interpretation is there.
  reading.before_check = [&](vaq::shell::testing::shell_rig&, const window_shape&) -> const Node* {
    EXPECT_TRUE(t.step_until([&] { return t.idle() && t.driver().by_name("TarotTitle"); }));
    return nullptr;
  };
  EXPECT_TRUE(holds_at_every_shape(t.rig(), vaq::shell::titles::TAROT, reading));

  shape_options past;
  // Only wide shapes, because the window belongs to the landscape view.
  for (const window_shape& shape : vaq::shell::testing::window_shapes())
    if (shape.wide()) past.shapes.push_back(shape);
  past.before_check = [&](vaq::shell::testing::shell_rig&, const window_shape&) -> const Node* {
    // The view is asked for afresh at every shape, since a change of shape can put the other class
    // in its place; an older pointer might no longer be the view shown.
    auto* page = dynamic_cast<tarot_mobile_view*>(t.view());
    if (!page) return nullptr;
    page->open_past_readings();
    t.rig().step();
    // Hands over the window itself as the node for the check.
    return page->overlay.get();
  };
  EXPECT_TRUE(holds_at_every_shape(t.rig(), vaq::shell::titles::TAROT, past));
  // Puts the preference back so that it does not stay reduced after this test.
  t.shell().preferences->change("reduced", false);
}

}  // namespace
}  // namespace vaq::features
