// The saved sign-in through the platform's sign-in store: the switch, writing, and the restore on
// a later start, against the real backend service.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/tests/support/backend_process.h"
#include "services/tests/support/client_rig.h"

namespace vaq::services {
namespace {

using vaq::engine::Json;
using testing::backend_process;
using testing::client_rig;

// The diagnostics test also searches every log line for this text, so it must not be a word that
// an event could contain.
constexpr const char* PASSWORD = "river-stone-42";
// The text restore_session returns for a record that was read but refused. A failed read and a
// session the service rejects have texts of their own.
constexpr const char* INVALID_RECORD = "保存的登录状态已失效，请重新登录。";

// Each test has its own rig, but the backend is shared by the whole program and keeps its
// accounts, so every sign-up needs a fresh e-mail.
class SavedSignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so no test runs
    // against a rig that was never connected.
    if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
    url = testing::shared_backend().url();
    rig.connect(url, testing::test_publishable_key());
  }
  // Signs a new account in with the saved sign-in switched on; returns its e-mail.
  std::string signed_in_with_saving() {
    const std::string email = testing::fresh_email();
    EXPECT_EQ(rig.run(rig.cloud->sign_up(email, PASSWORD)), "");
    // Switched on while nobody is signed in, so nothing is saved yet; the sign-in on the next step
    // is what writes the record.
    EXPECT_EQ(rig.cloud->set_auto_login(true), "");
    EXPECT_EQ(rig.run(rig.cloud->sign_in(email, PASSWORD)), "");
    return email;
  }
  // A second start of the client on the same device: same store, nobody signed in.
  std::unique_ptr<client_rig> next_start() {
    // The stored text is copied, so from here on the two stores are independent: a record that the
    // second client erases or rotates stays as it was in rig.store.
    auto next = std::make_unique<client_rig>();
    next->store.stored = rig.store.stored;
    next->connect(url, testing::test_publishable_key());
    // Set directly instead of through set_auto_login, which would also add its own preference and
    // persist steps.
    next->cloud->auto_login = true;
    return next;
  }

  std::string url;
  client_rig rig;
};

TEST_F(SavedSignInTest, SignInSavesOnlyTheRefreshTokenAndARestoreSignsInAgain) {
  const std::string email = signed_in_with_saving();
  const Json saved = testing::saved_record(rig.store);
  // The whole object is compared, so an extra member such as the access token or the password
  // fails the test just as a missing one does.
  EXPECT_EQ(saved, Json({{"version", 1},
                         {"project", url},
                         {"user_id", rig.cloud->user_id},
                         {"email", email},
                         {"refresh_token", rig.cloud->refresh_token}}));
  EXPECT_EQ(rig.cloud->session_warning, "");

  auto next = next_start();
  std::vector<std::string> stages;
  // Connected before the restore begins, as the first stage is reported while the store is being
  // read.
  next->cloud->login_restore_stage.connect([&](std::string stage) { stages.push_back(stage); });
  // Kept as a starting value because the check below is relative: one restore must raise the
  // generation by exactly one.
  const auto generation = next->cloud->session_generation;
  EXPECT_EQ(next->run(next->cloud->restore_session()), "");
  EXPECT_EQ(stages, (std::vector<std::string>{"正在读取已保存的登录状态…", "正在验证登录状态…"}));
  EXPECT_EQ(next->cloud->user_id, rig.cloud->user_id);
  EXPECT_EQ(next->cloud->user_email, email);
  EXPECT_FALSE(next->cloud->token.empty());
  EXPECT_EQ(next->cloud->session_generation, generation + 1);
  // The rotated refresh token replaced the one that was used.
  EXPECT_NE(testing::saved_record(next->store)["refresh_token"], saved["refresh_token"]);
  // The client and its record must hold the same new token, since a later start has only the
  // record to go by.
  EXPECT_EQ(testing::saved_record(next->store)["refresh_token"], next->cloud->refresh_token);
}

TEST_F(SavedSignInTest, ARevokedSessionSignsOutAndErasesTheRecord) {
  signed_in_with_saving();
  // The logout goes straight to the service, past sign_out, so the session ends there while
  // rig.store keeps its record for next_start to copy.
  ASSERT_EQ(rig.run(rig.cloud->_request("/auth/v1/logout?scope=local", "POST")).error, "");
  auto next = next_start();
  EXPECT_EQ(next->run(next->cloud->restore_session()), "登录状态已失效，请重新登录。");
  EXPECT_EQ(next->cloud->user_id, "");
  EXPECT_EQ(next->store.stored, "");
}

TEST_F(SavedSignInTest, RecordsOfAnotherProjectVersionOrIncompleteAreErased) {
  signed_in_with_saving();
  const Json good = testing::saved_record(rig.store);
  // Five copies of a record that would be accepted, each then given a single fault, so a refusal
  // can only come from that fault: another project, another version, an empty token, a missing
  // user id, and a user id that is a number.
  std::vector<Json> bad(5, good);
  bad[0]["project"] = "http://127.0.0.1:1";
  bad[1]["version"] = 2;
  bad[2]["refresh_token"] = "";
  bad[3].erase("user_id");
  bad[4]["user_id"] = 7;
  for (const auto& record : bad) {
    auto next = next_start();
    next->store.stored = record.dump();
    EXPECT_EQ(next->run(next->cloud->restore_session()), INVALID_RECORD) << record.dump();
    EXPECT_EQ(next->store.stored, "");
    EXPECT_EQ(next->cloud->user_id, "");
  }
  // A version written as 1.0 is still version 1.
  auto next = next_start();
  Json as_real = good;
  // The JSON library keeps 1.0 as a floating-point number, also after the dump and parse, so a
  // check that accepts integer types alone would refuse this record.
  as_real["version"] = 1.0;
  next->store.stored = as_real.dump();
  EXPECT_EQ(next->run(next->cloud->restore_session()), "");
}

TEST_F(SavedSignInTest, TheDiagnosticsLogNamesEveryStepAndHoldsNoSecret) {
  const std::string email = signed_in_with_saving();
  // An expiry time of 0 is long past, so _refresh_if_needed really refreshes, and the new refresh
  // token is saved again.
  rig.cloud->token_expires_at = 0;
  ASSERT_EQ(rig.run(rig.cloud->_refresh_if_needed()), "");
  // From here the store refuses to save. The refresh itself must still succeed: the failure shows
  // in the log, not in the returned text.
  rig.store.save_error = "存储已满";
  rig.cloud->token_expires_at = 0;
  ASSERT_EQ(rig.run(rig.cloud->_refresh_if_needed()), "");
  // Both tokens are read before sign_out, because an empty string is found at position 0 of any
  // text and would fail the search below.
  const std::string refresh_token = rig.cloud->refresh_token;
  const std::string access_token = rig.cloud->token;
  rig.cloud->sign_out();
  // sign_out has emptied the store, so this restore finds no record and ends without an error; it
  // is here for the last two log lines.
  ASSERT_EQ(rig.run(rig.cloud->restore_session()), "");

  const auto lines = vaq::engine::parse_json(rig.diagnostics.report());
  ASSERT_TRUE(lines && lines->is_array());
  std::vector<std::string> events;
  for (const auto& line : *lines) {
    const std::string text = line.get<std::string>();
    // A line is a 19-character time, a space and the event: in YYYY-MM-DDTHH:MM:SS the T is at
    // index 10, the space follows at 19 and the event starts at 20. The length is asserted first
    // because the fixed indexes below rely on it.
    ASSERT_GT(text.size(), 20u);
    EXPECT_EQ(text[10], 'T');
    EXPECT_EQ(text[19], ' ');
    for (const std::string& secret : {email, refresh_token, access_token, std::string(PASSWORD)}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    events.push_back(text.substr(20));
  }
  // Order and number both count. The three persist steps with a refresh token are the sign-in and
  // the two forced refreshes, and the last of them meets the full store.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "preference enabled=true",
                        "persist enabled=true refresh_present=false native=true",
                        "password_login begin enabled=true",
                        "persist enabled=true refresh_present=true native=true",
                        "persist_result ok=true",
                        "persist enabled=true refresh_present=true native=true",
                        "persist_result ok=true",
                        "persist enabled=true refresh_present=true native=true",
                        "native_save_failure 存储已满",
                        "persist_result ok=false",
                        "sign_out clears_session",
                        "restore enabled=true native=true",
                        "read empty=true error=false",
                    }));
}

// A platform store that answers what the test tells it to, garbage and silence included.
class scripted_store : public vaq::engine::VaqSessionStore {
 public:
  // The same answer is given to every poll, so a silent store stays silent for the whole test.
  explicit scripted_store(std::string answer) : answer_(std::move(answer)) {}
  std::string saveSession(const std::string&) override { return ""; }
  void beginLoad() override {}
  std::string pollLoad() override {
    ++polls;
    return answer_;
  }
  void clearSession() override {}
  std::string diagnostics() override { return "scripted"; }
  // Lets a test tell a store that was never asked from one that was asked repeatedly.
  int polls = 0;

 private:
  std::string answer_;
};

TEST(SavedSignInStoreTest, StoreAnswersAreReadWithTheirOwnTexts) {
  struct Case {
    std::string answer;
    std::string message;
  };
  // An error with text is passed on as it is, even beside a record (third case). An empty data
  // object means nothing was saved and gives no message. Anything else that is not an object with
  // an object under data counts as a failed read.
  const Case cases[] = {
      {R"({"data":{}})", ""},
      {R"({"data":{},"error":"密钥库已锁定"})", "密钥库已锁定"},
      {R"({"data":{"version":1,"user_id":"u","refresh_token":"r"},"error":"部分读取"})", "部分读取"},
      {"[1]", "登录状态读取失败，请重新登录。"},
      {"not json", "登录状态读取失败，请重新登录。"},
      {R"({"data":"x","error":""})", "登录状态读取失败，请重新登录。"},
      {R"({"error":""})", "登录状态读取失败，请重新登录。"},
      // Nested far deeper than any record: copying the record out overflowed the stack.
      {R"({"data":{"version":1,"x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}}",
       "登录状态读取失败，请重新登录。"},
  };
  for (const auto& c : cases) {
    // Declared before the rig, which keeps its address, so the store is destroyed after the client
    // that uses it.
    scripted_store store(c.answer);
    client_rig rig(store);
    rig.cloud->auto_login = true;
    EXPECT_EQ(rig.run(rig.cloud->restore_session()), c.message) << c.answer;
    EXPECT_EQ(rig.cloud->user_id, "") << c.answer;
  }
}

TEST(SavedSignInStoreTest, AnAnswerAfterAFewFramesIsWaitedFor) {
  client_rig rig;
  rig.cloud->auto_login = true;
  // The rig is never connected, so this project cannot match and the test needs no backend.
  rig.store.stored = R"({"version":1,"project":"http://127.0.0.1:1","user_id":"u","refresh_token":"r"})";
  rig.store.load_polls = 3;
  // Read after three empty polls, then refused for naming another project.
  EXPECT_EQ(rig.run(rig.cloud->restore_session()), INVALID_RECORD);
  // The refused record is erased exactly once.
  EXPECT_EQ(rig.store.clears, 1);
}

TEST(SavedSignInStoreTest, ASilentStoreTimesOutAfterFiveSeconds) {
  scripted_store silent("");
  client_rig rig(silent);
  rig.cloud->auto_login = true;
  // begin leaves the restore pending, where run would drive it to its end, so the test can look at
  // it on both sides of the limit.
  auto restore = rig.begin(rig.cloud->restore_session());
  rig.advance(4.9);
  EXPECT_FALSE(restore.done());
  // 4.9 + 0.2 = 5.1 seconds, just past the limit of five.
  rig.advance(0.2);
  rig.step();
  ASSERT_TRUE(restore.done());
  EXPECT_EQ(restore.get(), "读取登录状态超时，请重新登录。");
  EXPECT_GT(silent.polls, 1);
}

TEST(SavedSignInStoreTest, WithoutTheSwitchOrTheStoreNothingIsRestored) {
  scripted_store store(R"({"data":{"version":1}})");
  client_rig off(store);
  EXPECT_EQ(off.run(off.cloud->restore_session()), "");
  // The count matters more than the empty result: with the switch off the store is not even asked.
  EXPECT_EQ(store.polls, 0);

  client_rig desktop(client_rig::no_store);
  // The switch is on here, so the missing store alone must be enough to end the restore quietly.
  desktop.cloud->auto_login = true;
  EXPECT_FALSE(desktop.cloud->session_store.supported());
  EXPECT_EQ(desktop.run(desktop.cloud->restore_session()), "");
  EXPECT_EQ(desktop.cloud->session_store.diagnostics(), "");
}

TEST(SavedSignInSwitchTest, TheSwitchNeedsTheStoreAndRevertsWhenSavingFails) {
  client_rig desktop(client_rig::no_store);
  EXPECT_EQ(desktop.cloud->set_auto_login(true), "自动登录目前支持 Android 端。");
  EXPECT_FALSE(desktop.cloud->auto_login);
  EXPECT_EQ(desktop.cloud->session_store.save_session(Json::object()), "自动登录安全存储不可用，请安装最新安卓版。");

  client_rig rig;
  // Signed out, turning it on only logs; turning it off erases the record even then.
  EXPECT_EQ(rig.cloud->set_auto_login(true), "");
  EXPECT_EQ(rig.store.saves, 0);
  // Put in place by hand, since nothing has been saved, to give the switch a record to erase.
  rig.store.stored = R"({"version":1})";
  EXPECT_EQ(rig.cloud->set_auto_login(false), "");
  EXPECT_EQ(rig.store.stored, "");

  // Filling in the two members makes the client count as signed in without a backend, so turning
  // the switch on now has to save.
  rig.cloud->user_id = "0f0e0d0c-0b0a-4900-8800-aabbccddeeff";
  rig.cloud->refresh_token = "refresh";
  rig.store.save_error = "存储已满";
  EXPECT_EQ(rig.cloud->set_auto_login(true), "存储已满");
  // A failed save takes the switch back, so it never reads as on while no record exists. The error
  // is returned and also kept in both members checked below.
  EXPECT_FALSE(rig.cloud->auto_login);
  EXPECT_EQ(rig.cloud->session_warning, "存储已满");
  EXPECT_EQ(rig.cloud->session_store.last_error, "存储已满");

  rig.store.save_error.clear();
  // The failed attempt left the user and the token in place, so the same call succeeds once the
  // store accepts it.
  EXPECT_EQ(rig.cloud->set_auto_login(true), "");
  EXPECT_TRUE(rig.cloud->auto_login);
  EXPECT_EQ(testing::saved_record(rig.store)["refresh_token"], "refresh");
}

}  // namespace
}  // namespace vaq::services
