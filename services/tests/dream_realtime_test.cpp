// The realtime channel client against the backend service's own realtime endpoint, run in a
// process of its own with a control line so a test can publish table changes: join, confirmation, change notices, filters,
// heartbeat, the silence time-out on the fake clock, refused joins and the 5 s retry rule.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "services/dream_realtime.h"
#include "services/tests/support/scripted_websocket.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace vaq::services {
namespace {

using vaq::engine::Json;

TEST(DreamRealtimeAddress, TheProjectAddressBecomesTheSocketAddressAndTheJoinNamesTheTable) {
  // The scheme is swapped, https for wss, and the key is percent-encoded so that it stays one
  // query value: its space becomes %20 and its slash %2F.
  EXPECT_EQ(dream_realtime::socket_url("https://abc.example.co", "sb key/1"),
            "wss://abc.example.co/realtime/v1/websocket?apikey=sb%20key%2F1&vsn=1.0.0");
  EXPECT_EQ(dream_realtime::socket_url("http://127.0.0.1:54321", "k"),
            "ws://127.0.0.1:54321/realtime/v1/websocket?apikey=k&vsn=1.0.0");

  // Built outside a scene tree and given no frame, so the checks read what configure() and
  // join_payload() work out and nothing waits for a server.
  dream_realtime live;
  live.configure("http://127.0.0.1:1", "k", "token-a", "");
  EXPECT_EQ(live.topic, "realtime:dream");
  const Json all = live.join_payload();
  // The scope is empty here, so the filter key must be absent altogether; with the last two
  // arguments left out, the table falls back to vaq_dream_events.
  EXPECT_FALSE(all["config"]["postgres_changes"][0].contains("filter"));
  EXPECT_EQ(all["config"]["postgres_changes"][0]["table"], "vaq_dream_events");
  EXPECT_EQ(all["access_token"], "token-a");

  // A scope adds both the topic suffix and the filter: column user_id and scope u1 give
  // "user_id=eq.u1".
  live.configure("http://127.0.0.1:1", "k", "token-a", "u1", "vaq_chat_events", "user_id");
  EXPECT_EQ(live.topic, "realtime:dream:u1");
  const Json mine = live.join_payload();
  EXPECT_EQ(mine["config"]["postgres_changes"][0]["filter"], "user_id=eq.u1");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(mine["config"]["presence"], (Json{{"enabled", false}}));
  EXPECT_EQ(mine["config"]["private"], false);
  live.stop();
  EXPECT_TRUE(live.scope.empty());
  EXPECT_EQ(live.status, "实时连接中");
}

// Messages the backend never sends, from a scripted socket.
class DreamRealtimeScripted : public ::testing::Test {
 protected:
  DreamRealtimeScripted() {
    // The node lives in the tree; live is a plain pointer to it and must not be used once the tree
    // is gone.
    live = &tree.root().add<dream_realtime>("dream_live");
    live->changed.connect([this] { ++notices; });
  }
  // One frame, then a millisecond of real time so the socket traffic can move. The fake clock
  // stands still here, so no time-out or retry comes due unless a test advances it.
  void step() {
    tree.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The deadline uses the real clock, because the fake one would never reach it. The condition is
  // tested before the first frame, so one that already holds costs no step; false means ten
  // seconds passed without it.
  bool step_until(const std::function<bool()>& ready) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= give_up) return false;
      step();
    }
    return true;
  }
  // For checks that something did not happen, where there is no condition to wait for: 40 frames,
  // at least 40 ms, give a wrong reaction time to show.
  void settle() {
    for (int i = 0; i < 40; ++i) step();
  }
  // A failed ASSERT here leaves send() alone and marks the test failed; the test body itself runs
  // on.
  void send(const Json& message) { ASSERT_TRUE(socket.send(message.dump())); }

  testing::scripted_websocket socket;
  vaq::engine::FakeClock clock;
  // Declared after the clock it is built on, so it is also destroyed before that clock.
  vaq::engine::SceneTree tree{clock};
  dream_realtime* live = nullptr;
  int notices = 0;
};

TEST_F(DreamRealtimeScripted, OnlyTheChannelsOwnMessagesCountAndBadPacketsAreDropped) {
  live->configure(socket.url(), "k", "tok", "room-7");
  ASSERT_TRUE(step_until([&] { return socket.received().size() == 1; }));
  const Json join = Json::parse(socket.received()[0]);
  EXPECT_EQ(join["topic"], "realtime:dream:room-7");
  EXPECT_EQ(join["event"], "phx_join");
  EXPECT_EQ(join["ref"], "1");
  // No column was passed to configure(), so the filter uses the default, room_id.
  EXPECT_EQ(join["payload"]["config"]["postgres_changes"][0]["filter"], "room_id=eq.room-7");
  EXPECT_EQ(join["payload"]["access_token"], "tok");

  // The join counts as confirmed on a system message with status ok under the channel's own topic,
  // and that confirmation is itself the first notice.
  send({{"topic", "realtime:dream:room-7"}, {"event", "system"}, {"payload", {{"status", "ok"}}}});
  ASSERT_TRUE(step_until([&] { return live->status == "实时已连接"; }));
  EXPECT_EQ(notices, 1);

  const std::string pad(70'000, 'x');
  // Topic and event are right here, so the size of over 70,000 characters is what gets this one
  // dropped; the small change sent further down is counted.
  send({{"topic", "realtime:dream:room-7"}, {"event", "postgres_changes"}, {"payload", {{"pad", pad}}}});
  ASSERT_TRUE(socket.send("not json"));
  // Valid JSON, but an array has no topic or event to look up.
  ASSERT_TRUE(socket.send("[1,2]"));
  // A close for another topic must leave this channel open, and the reply under "phoenix" must not
  // pass for a second confirmation.
  send({{"topic", "realtime:dream:other"}, {"event", "phx_close"}, {"payload", Json::object()}});
  send({{"topic", "phoenix"}, {"event", "phx_reply"}, {"payload", {{"status", "ok"}}}});
  settle();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(live->status, "实时已连接");
  EXPECT_EQ(socket.connections(), 1);

  send({{"topic", "realtime:dream:room-7"}, {"event", "postgres_changes"}, {"payload", {{"data", 1}}}});
  ASSERT_TRUE(step_until([&] { return notices == 2; }));
  // An error under the channel's own topic does end the connection, unlike the foreign close
  // above.
  send({{"topic", "realtime:dream:room-7"}, {"event", "phx_error"}, {"payload", Json::object()}});
  ASSERT_TRUE(step_until([&] { return live->status == "连接恢复中 · 定时同步可用"; }));
  clock.advance_seconds(5.1);
  // The received list holds the messages of the current connection, so the new join is again entry
  // 0 and the size is 1, not 2.
  ASSERT_TRUE(step_until([&] { return socket.connections() == 2 && socket.received().size() == 1; }));
  EXPECT_EQ(Json::parse(socket.received()[0])["ref"], "2");  // references keep counting
}

#ifdef VAQ_REALTIME_BACKEND_EXE

// The backend with its control line: publish() makes one row change.
class realtime_backend {
 public:
  struct account {
    std::string user_id, access_token;
  };
  // Starts the child and reads its greeting. Whatever goes wrong on the way leaves accounts empty,
  // so ready() is false and the fixture skips its tests instead of failing them.
  realtime_backend() {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    // Each side closes the pipe ends it does not use. If the parent kept the write end of
    // from_child, reading after the child's death would block instead of reporting the end of the
    // file.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 1);
      ::close(to_child[1]);
      ::close(from_child[0]);
      ::execl(VAQ_REALTIME_BACKEND_EXE, VAQ_REALTIME_BACKEND_EXE, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
    // A child that could not start gives an empty line; with exceptions turned off, parsing it
    // yields a discarded value instead of a throw.
    const auto hello = Json::parse(read_line(), nullptr, false);
    if (hello.is_discarded()) return;
    url = hello["url"];
    key = hello["key"];
    for (const auto& a : hello["accounts"]) accounts.push_back({a["user_id"], a["token"]});
  }
  ~realtime_backend() {
    // The end of its control line ends the backend cleanly, its data folder removed; a
    // terminated one would leave the folder behind.
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (pid_ <= 0) return;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With WNOHANG, 0 means the child is still running. After ten seconds it is terminated and
    // then waited for without a limit, so it does not stay behind as a zombie.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= give_up) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // One line out, one line back: dump() escapes line breaks inside the record, so a change always
  // fits one line. The answer is read before returning, which keeps later calls paired with their
  // own answers. An empty answer reads as 0.
  int publish(const std::string& table, const Json& record) {
    const std::string line = Json{{"table", table}, {"record", record}}.dump() + "\n";
    std::fputs(line.c_str(), in_);
    // The stream is buffered; without the flush the child would not see the line while this side
    // blocks waiting for the answer.
    std::fflush(in_);
    return std::atoi(read_line().c_str());
  }
  // Exactly two accounts are expected, since the tests index both 0 and 1.
  bool ready() const { return accounts.size() == 2; }

  std::string url, key;
  std::vector<account> accounts;

 private:
  // Returns at most 8191 characters with the line break still attached, or an empty string at the
  // end of the stream.
  std::string read_line() {
    char buffer[8192];
    if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return {};
    return buffer;
  }
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

// The process starts when the first fixture asks for it and is shared by the later tests, ending
// with the test program.
realtime_backend& backend() {
  static realtime_backend shared;
  return shared;
}

class DreamRealtimeTest : public ::testing::Test {
 protected:
  DreamRealtimeTest() { live = &tree.root().add<dream_realtime>("chat_live"); }
  // Runs while the tree and the node still exist, so no task is left to resume during their
  // destruction.
  ~DreamRealtimeTest() override { tree.tasks().cancel_all(); }

  void SetUp() override {
    // Skipping in SetUp() keeps the test body from running, so no test reads accounts that are
    // missing.
    if (!server.ready()) GTEST_SKIP() << "the realtime backend did not start";
    live->changed.connect([this] { ++notices; });
    account = server.accounts[0];
  }
  void step() {
    tree.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool step_until(const std::function<bool()>& ready, double real_seconds = 10.0) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= give_up) return false;
      step();
    }
    return true;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // The user id serves as the scope, so the topic and the user_id filter both follow from it.
  void configure_chat(const std::string& token, const std::string& user) {
    live->configure(server.url, server.key, token, user, "vaq_chat_events", "user_id");
  }
  bool subscribed() {
    return step_until([&] { return live->status == "实时已连接"; });
  }

  realtime_backend& server = backend();
  realtime_backend::account account;
  vaq::engine::FakeClock clock;
  vaq::engine::SceneTree tree{clock};
  dream_realtime* live = nullptr;
  int notices = 0;
};

TEST_F(DreamRealtimeTest, AJoinIsConfirmedAndOnlyTheFilteredRowsBringNotices) {
  configure_chat(account.access_token, account.user_id);
  step();
  EXPECT_EQ(live->status, "实时连接中 · 定时同步可用");
  ASSERT_TRUE(subscribed());
  EXPECT_EQ(notices, 1);  // the confirmation itself

  // The other user's row does not match the filter, hence 0, while the account's own row gives 1.
  EXPECT_EQ(server.publish("vaq_chat_events", {{"id", 1}, {"user_id", "someone-else"}}), 0);
  EXPECT_EQ(server.publish("vaq_chat_events", {{"id", 2}, {"user_id", account.user_id}}), 1);
  ASSERT_TRUE(step_until([&] { return notices == 2; }));
  // Further frames, so that a late notice for the first row or a double one for the second would
  // be noticed.
  steps(20);
  EXPECT_EQ(notices, 2);
}

TEST_F(DreamRealtimeTest, ConfiguringTheSameScopeEveryFrameKeepsOneConnection) {
  for (int i = 0; i < 50; ++i) {
    configure_chat(account.access_token, account.user_id);
    step();
  }
  ASSERT_TRUE(subscribed());
  // Repeated after the confirmation as well, since the same arguments must restart neither a
  // connection being made nor a finished one.
  for (int i = 0; i < 50; ++i) {
    configure_chat(account.access_token, account.user_id);
    step();
  }
  EXPECT_EQ(live->attempts, 1);
  EXPECT_EQ(live->sequence, 1);  // one join, nothing else sent
}

TEST_F(DreamRealtimeTest, ADuelRoomChannelHearsItsRoomAndAnEmptyRoomHearsEveryRoom) {
  live->configure(server.url, server.key, account.access_token, "");
  ASSERT_TRUE(subscribed());
  // Counted from here, because the confirmation has already raised the count.
  const int before = notices;
  // Room r9 was never named to the client; it gets through because an empty scope sends no filter.
  EXPECT_EQ(server.publish("vaq_dream_events", {{"room_id", "r9"}}), 1);
  ASSERT_TRUE(step_until([&] { return notices == before + 1; }));
}

TEST_F(DreamRealtimeTest, HeartbeatsKeepTheChannelAliveWithoutNoticesAndSilenceClosesIt) {
  configure_chat(account.access_token, account.user_id);
  ASSERT_TRUE(subscribed());
  const int before = notices;
  for (int i = 0; i < 4; ++i) {  // 104 s in steps of 26 s: a heartbeat each time, each answered
    clock.advance_seconds(26);
    const auto sent = live->sequence;
    step();
    EXPECT_EQ(live->sequence, sent + 1);
    const double heard = live->last_message;
    // The answer has to land before the next jump: without answers three jumps make 78 s of
    // silence, over the 60 s limit.
    ASSERT_TRUE(step_until([&] { return live->last_message > heard; }));
  }
  EXPECT_EQ(live->attempts, 1);
  EXPECT_EQ(notices, before);
  EXPECT_EQ(live->status, "实时已连接");

  // 61 s in one frame: the heartbeat goes out, but nothing was heard for over 60 s.
  clock.advance_seconds(61);
  // The clock does not move between closing and reconnecting, so the 5 s wait cannot start at the
  // close. The previous attempt is already 165 s old (4 × 26 + 61).
  step();
  step();
  EXPECT_EQ(live->attempts, 2);
  EXPECT_EQ(live->status, "实时连接中 · 定时同步可用");
  ASSERT_TRUE(subscribed());
}

TEST_F(DreamRealtimeTest, ARefusedJoinClosesAndTheNextAttemptWaitsFiveSeconds) {
  configure_chat(account.access_token, "someone-else");  // may not watch another player's chat
  ASSERT_TRUE(step_until([&] { return live->status == "连接恢复中 · 定时同步可用"; }));
  // The fake clock stands still, so twenty frames alone must not bring a retry.
  steps(20);
  EXPECT_EQ(live->attempts, 1);
  clock.advance_seconds(4.9);
  steps(5);
  EXPECT_EQ(live->attempts, 1);
  // Brings the total to 5.1 s, just past the wait that 4.9 s had not filled.
  clock.advance_seconds(0.2);
  step();
  EXPECT_EQ(live->attempts, 2);
  EXPECT_EQ(live->status, "实时连接中 · 定时同步可用");
}

TEST_F(DreamRealtimeTest, ANewTokenReconnectsWithItAndReferencesKeepCounting) {
  configure_chat(account.access_token, account.user_id);
  ASSERT_TRUE(subscribed());
  const auto ref_before = live->sequence;
  const auto other = server.accounts[1];
  configure_chat(other.access_token, other.user_id);
  // The status falls back inside configure() itself, before any frame has run.
  EXPECT_EQ(live->status, "实时连接中");
  EXPECT_EQ(live->access, other.access_token);
  ASSERT_TRUE(subscribed());
  // The clock was never advanced in this test, so a changed account reconnects without the 5 s
  // wait.
  EXPECT_EQ(live->attempts, 2);
  EXPECT_GT(live->sequence, ref_before);
  const int before = notices;
  EXPECT_EQ(server.publish("vaq_chat_events", {{"id", 3}, {"user_id", other.user_id}}), 1);
  ASSERT_TRUE(step_until([&] { return notices == before + 1; }));
}

TEST_F(DreamRealtimeTest, NoServerMeansAnAttemptEveryFiveSecondsAndNothingElse) {
  live->configure("http://127.0.0.1:1", "k", "t", "");
  step();
  // The attempt counts although no connection comes about; sequence stays 0 because no join could
  // be sent.
  ASSERT_TRUE(step_until([&] { return live->attempts == 1 && live->sequence == 0; }));
  steps(20);
  EXPECT_EQ(live->attempts, 1);
  clock.advance_seconds(5.1);
  steps(3);
  EXPECT_EQ(live->attempts, 2);
  live->stop();
  // Sixty seconds would leave room for many more retries, so an unchanged count shows that stop()
  // ended them.
  clock.advance_seconds(60);
  steps(3);
  EXPECT_EQ(live->attempts, 2);
  EXPECT_EQ(notices, 0);
}

#endif

}  // namespace
}  // namespace vaq::services
