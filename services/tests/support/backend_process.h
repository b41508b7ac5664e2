#pragma once
// The real backend service, started as its own process on a free loopback port with a fresh data
// folder, and stopped when the test ends.
#include <string>
#include <vector>

#include "engine/io/json.h"
#include "services/tests/support/temp_folder.h"

namespace vaq::services::testing {

class backend_process {
 public:
  // `settings` are written to the data folder's settings file before the first start.
  explicit backend_process(const vaq::engine::Json& settings = vaq::engine::Json::object());
  ~backend_process();
  backend_process(const backend_process&) = delete;
  backend_process& operator=(const backend_process&) = delete;

  // False when the service is not part of this build.
  static bool available();

  // Runs a one-off command of the service on the same data folder ("publish DIR", "release …").
  // Returns its exit status.
  int command(const std::vector<std::string>& arguments) const;
  // Publishes the backend's small fixture content release (before start); false when this
  // build has no fixture or publishing failed.
  bool publish_fixture_release() const;
  // Starts serving; false when it did not answer within a few seconds.
  bool start();
  void stop();
  // Stops and continues the process (SIGSTOP, SIGCONT): connections are taken, nothing answers.
  void suspend();
  void resume();

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string publishable_key() const;
  const std::string& data_dir() const { return data_.path(); }

 private:
  bool wait_until_serving();

  temp_folder data_;
  int port_ = 0;
  int pid_ = -1;
};

// The publishable key the test services are given (the anonymous-key form).
std::string test_publishable_key();
// Settings that keep password hashing fast in tests; `extra` members are added.
vaq::engine::Json test_settings(const vaq::engine::Json& extra = vaq::engine::Json::object());
// One running service shared by every test of the program that needs no special settings.
backend_process& shared_backend();

}  // namespace vaq::services::testing
