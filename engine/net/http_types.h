#pragma once
// An HTTP exchange as the client sees it: what to send and what came back.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vaq::engine {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value", sent in this order
  std::string body;                  // sent for every method but GET and HEAD
  double timeout_seconds = 15.0;     // the exchange's own time-out, connection included
  std::int64_t max_body_bytes = 2 * 1024 * 1024;  // a longer reply fails while it arrives
  std::string body_file;  // when set, the reply body goes to this file instead of memory
  // The body file is flushed to the disk before the exchange ends. A caller that checks every
  // file it reads back (the card art cache, by digest) can do without the wait.
  bool sync_body_file = true;
  // The reply's body_sha256 is the SHA-256 of the body as it arrived (no need to read it again).
  bool digest_body = false;
  bool allow_plain_http = false;  // http:// is refused unless the caller allows it
  std::string ca_file;  // extra trust root (tests); the system's certificates otherwise
  // Exchanges naming the same lane are in flight at most lane_limit at a time; the others wait
  // in the lane in the order they were started and go out from the network thread the moment
  // one ends, without waiting for a frame. Time spent in the lane counts toward no limit.
  std::string lane;
  int lane_limit = 1;
};

enum class HttpResultCode {
  ok,
  invalid_request,    // bad address, unsupported scheme, plain http not allowed
  cant_resolve,
  cant_connect,
  connection_error,   // dropped mid-exchange, not HTTP
  tls_error,
  timeout,            // the exchange's own time-out
  redirect_refused,   // a 3xx reply: redirects are never followed
  body_too_large,
  write_failed,       // the body file could not be written
  cancelled,
  no_completion,      // an awaiting task's wait limit passed first
};

const char* to_string(HttpResultCode code);

struct HttpResponse {
  HttpResultCode code = HttpResultCode::no_completion;
  int status = 0;  // 0 when no status line arrived
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // empty when streamed into body_file
  std::string body_sha256;  // lower-case hex, when the request asked for it and it succeeded
  std::int64_t body_bytes = 0;  // the body's length, also when streamed into body_file
  std::string error;  // detail for logs, never shown to players

  bool ok() const { return code == HttpResultCode::ok; }
  // First header of that name (case-insensitive), empty when absent.
  std::string header(const std::string& name) const;
};

}  // namespace vaq::engine
