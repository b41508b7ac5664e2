#pragma once
// Splits a ws://, wss://, http:// or https:// address into its parts.
#include <optional>
#include <string>

namespace vaq::engine {

struct WebAddress {
  bool secure = false;
  std::string host;    // without brackets for IPv6
  std::string port;    // decimal text
  std::string target;  // path and query, "/" at least

  // Nothing for another scheme, an empty host, a bad port or characters that do not belong.
  static std::optional<WebAddress> parse(const std::string& url);
  // The Host header's value: the host, with ":port" unless it is the scheme's default.
  std::string host_header() const;
};

}  // namespace vaq::engine
