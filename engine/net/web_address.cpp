/*
 * Splits an address from left to right: scheme, then authority up to the first "/" or "?", then
 * target. The authority is divided into host and port, with brackets marking an IPv6 host.
 * host_header() puts the parts together again.
 */
#include "engine/net/web_address.h"

#include <cctype>

namespace vaq::engine {

std::optional<WebAddress> WebAddress::parse(const std::string& url) {
  WebAddress a;
  std::string rest;
  for (auto [scheme, secure] : {std::pair{"wss://", true}, {"ws://", false}, {"https://", true}, {"http://", false}}) {
    std::string s = scheme;
    if (url.rfind(s, 0) == 0) {
      a.secure = secure;
      rest = url.substr(s.size());
      break;
    }
  }
  // Empty both for an unknown scheme and when nothing follows a known one.
  if (rest.empty()) return std::nullopt;
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return std::nullopt;
  std::size_t slash = rest.find_first_of("/?");
  std::string authority = rest.substr(0, slash);
  a.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (a.target.front() == '?') a.target = "/" + a.target;
  if (authority.find('@') != std::string::npos) return std::nullopt;
  std::string port;
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    a.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    auto colon = authority.find(':');
    a.host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
  }
  if (a.host.empty()) return std::nullopt;
  if (port.empty()) {
    a.port = a.secure ? "443" : "80";
  } else {
    // At most five digits, so stoi() cannot overflow; 99999 is left to the range check.
    if (port.size() > 5) return std::nullopt;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    int n = std::stoi(port);
    if (n < 1 || n > 65535) return std::nullopt;
    // Converting back drops leading zeros: "00080" becomes "80", which host_header() recognises as
    // the default port.
    a.port = std::to_string(n);
  }
  return a;
}

std::string WebAddress::host_header() const {
  // A colon inside host can only come from an IPv6 address, which needs its brackets back before a
  // port is added.
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != (secure ? "443" : "80")) h += ":" + port;
  return h;
}

}  // namespace vaq::engine
