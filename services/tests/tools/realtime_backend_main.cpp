// The backend service in a process of its own for the realtime client's tests, with a control
// line on stdin: each line {"table": …, "record": {…}} publishes one row change and answers the
// number of notices queued. The first output line gives the address, the key and two accounts.
// (The service's transport and the client's websocket cannot share one program: each builds
// the same network library with its own settings.)
#include <iostream>
#include <string>

#include "server/tests/support/test_server.h"

int main() {
  vaq::server::testing::TestServer server({}, false);
  const auto first = server.new_account();
  const auto second = server.new_account();
  vaq::server::Json hello = {{"url", server.base_url()},
                             {"key", server.settings().publishable_key},
                             {"accounts",
                              {{{"user_id", first.user_id}, {"token", first.access_token}},
                               {{"user_id", second.user_id}, {"token", second.access_token}}}}};
  std::cout << hello.dump() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto command = vaq::server::Json::parse(line, nullptr, false);
    if (command.is_discarded() || !command.is_object()) {
      std::cout << -1 << std::endl;
      continue;
    }
    std::cout << server.app().hub().publish(command.value("table", ""), command.value("record", vaq::server::Json::object()))
              << std::endl;
  }
  return 0;
}
