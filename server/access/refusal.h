#pragma once
#include <string>

#include "server/http/http_message.h"

namespace vaq::server {

// A typed refusal: core code returns one, the transport turns it into status + {code, message}.
struct Refusal {
    int status = 400;
    std::string code;
    std::string message;
    std::string error_code;  // authentication paths also carry error_code

    static Refusal rule(std::string player_message);  // P0001, shown to the player
    static Refusal stale();                           // 40001: stale revision or content
    static Refusal bad_param(std::string what);       // 22P02: mistyped or fractional value
    static Refusal unauthorized();
    static Refusal forbidden(std::string what = "forbidden");
    static Refusal not_found(std::string what = "not found");
    static Refusal rate_limited();
    static Refusal old_build();
    static Refusal too_large();
    static Refusal auth(int status, std::string error_code, std::string message);
    static Refusal custom(int status, std::string code, std::string message);
};

HttpResponse refusal_response(const Refusal& refusal);

// Unknown failures: a fixed text, never the internals.
HttpResponse internal_error_response();

}  // namespace vaq::server
