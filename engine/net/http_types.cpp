/*
 * Turns result codes into short English text and finds a reply header by name; both only read
 * their input.
 */
#include "engine/net/http_types.h"

#include <strings.h>

namespace vaq::engine {

const char* to_string(HttpResultCode code) {
  switch (code) {
    case HttpResultCode::ok: return "ok";
    case HttpResultCode::invalid_request: return "invalid request";
    case HttpResultCode::cant_resolve: return "cannot resolve host";
    case HttpResultCode::cant_connect: return "cannot connect";
    case HttpResultCode::connection_error: return "connection error";
    case HttpResultCode::tls_error: return "TLS error";
    case HttpResultCode::timeout: return "timed out";
    case HttpResultCode::redirect_refused: return "redirect refused";
    case HttpResultCode::body_too_large: return "body too large";
    case HttpResultCode::write_failed: return "cannot write body file";
    case HttpResultCode::cancelled: return "cancelled";
    case HttpResultCode::no_completion: return "no completion";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new code has no text here.
  return "unknown";
}

std::string HttpResponse::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  // A header sent with an empty value gives this same result, so search headers directly to tell
  // the two apart.
  return {};
}

}  // namespace vaq::engine
