#pragma once
// A backend client as the shell holds it: in a scene tree on a fake clock, with the real HTTP
// client, the update service, the diagnostics log in a temporary data folder and the test
// sign-in store. Tasks run on the tree's frame loop; every frame also sleeps a millisecond of
// real time so loopback replies can arrive.
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "services/supabase_client.h"
#include "services/tests/support/temp_folder.h"
#include "engine/platform/plugins.h"

namespace vaq::services::testing {

template <typename T>
struct pending {
  std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
  vaq::engine::TaskHandle handle;
  bool done() const { return value->has_value(); }
  const T& get() const { return **value; }
};

inline constexpr const char* PASSWORD = "river-stone-42";

class client_rig {
 public:
  struct no_store_t {};
  static constexpr no_store_t no_store{};

  // With the platform's test sign-in store.
  client_rig();
  // With no protected sign-in store, as on the desktop build.
  explicit client_rig(no_store_t);
  // With a store of the test's own.
  explicit client_rig(vaq::engine::VaqSessionStore& other_store);
  ~client_rig();

  void connect(const std::string& url, const std::string& key) { cloud->start({url, key}); }

  template <typename T>
  pending<T> begin(vaq::engine::Task<T> task) {
    pending<T> p;
    p.handle = tree.tasks().spawn(store_into(std::move(task), p.value));
    return p;
  }
  // Steps frames until the task is done; fails the test after `real_seconds` of real time.
  template <typename T>
  T finish(pending<T>& p, double real_seconds = 20.0) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
    while (!p.done() && std::chrono::steady_clock::now() < give_up) step();
    if (!p.done()) {
      p.handle.cancel();
      step();
      ADD_FAILURE() << "task did not finish in time";
      return T{};
    }
    return p.get();
  }
  template <typename T>
  T run(vaq::engine::Task<T> task, double real_seconds = 20.0) {
    auto p = begin(std::move(task));
    return finish(p, real_seconds);
  }

  // One frame of the loop.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      tree.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Moves the fake clock on, then runs one frame.
  void advance(double seconds) {
    clock.advance_seconds(seconds);
    step();
  }
  // Steps frames until the predicate holds (or `real_seconds` pass).
  bool step_until(const std::function<bool()>& ready, double real_seconds = 20.0);
  // Signs a new account up and then in (connect first); a failure names the step and its text.
  ::testing::AssertionResult sign_up_and_in(const std::string& email, const std::string& password = PASSWORD);

  temp_folder folder;
  vaq::engine::FakeClock clock;
  vaq::engine::SceneTree tree{clock};
  vaq::engine::HttpClient http;
  client_updates updates;
  login_diagnostics diagnostics{folder.file("login_diagnostics.json"), clock};
  vaq::engine::TestSessionStore store;
  supabase_client* cloud = nullptr;

 private:
  template <typename T>
  static vaq::engine::Task<void> store_into(vaq::engine::Task<T> task, std::shared_ptr<std::optional<T>> into) {
    *into = co_await std::move(task);
  }
};

// The record the test store keeps, parsed (null when none).
vaq::engine::Json saved_record(const vaq::engine::TestSessionStore& store);
// A text that names an account no earlier test used.
std::string fresh_email(const std::string& tag = "player");

}  // namespace vaq::services::testing
