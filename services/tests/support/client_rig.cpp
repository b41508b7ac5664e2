/*
 * Puts a client into a small tree of its own with a temporary data folder, and steps it until a
 * condition holds. The constructors differ in the session store they hand to the client: the rig's
 * own, one from the test, or none. The data folder setting is shared by the whole process, so the
 * rig built last decides it.
 */
#include "services/tests/support/client_rig.h"

#include <unistd.h>

#include <atomic>

namespace vaq::services::testing {

// Only a reference to store is passed on; the member is constructed before the other constructor's
// body uses it.
client_rig::client_rig() : client_rig(store) {}

client_rig::client_rig(no_store_t) {
  vaq::engine::Paths::set_data_dir(folder.path());
  cloud = &tree.root().add<supabase_client>(clock, http, updates, diagnostics, nullptr);
}

client_rig::client_rig(vaq::engine::VaqSessionStore& other_store) {
  vaq::engine::Paths::set_data_dir(folder.path());
  cloud = &tree.root().add<supabase_client>(clock, http, updates, diagnostics, &other_store);
}

vaq::engine::Json saved_record(const vaq::engine::TestSessionStore& store) {
  auto parsed = vaq::engine::parse_json(store.stored);
  return parsed ? *parsed : vaq::engine::Json();
}

client_rig::~client_rig() {
  // Pending tasks are cancelled while the client and the members they use still exist.
  tree.tasks().cancel_all();
  vaq::engine::Paths::set_data_dir("");
}

bool client_rig::step_until(const std::function<bool()>& ready, double real_seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
  while (!ready()) {
    // Measured in real time, so a service that never answers cannot hang the test.
    if (std::chrono::steady_clock::now() >= give_up) return false;
    step();
  }
  return true;
}

::testing::AssertionResult client_rig::sign_up_and_in(const std::string& email, const std::string& password) {
  const std::string up = run(cloud->sign_up(email, password));
  if (!up.empty()) return ::testing::AssertionFailure() << "sign-up: " << up;
  const std::string in = run(cloud->sign_in(email, password));
  if (!in.empty()) return ::testing::AssertionFailure() << "sign-in: " << in;
  return ::testing::AssertionSuccess();
}

std::string fresh_email(const std::string& tag) {
  // The pid separates test programs and the counter separates calls, so no address repeats within
  // a run.
  static std::atomic<int> counter{0};
  return tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "@vaq.test";
}

}  // namespace vaq::services::testing
