/*
 * Builds the refusals that rules and routes return and renders them as JSON. Most of the named
 * constructors fix status and code together, so a caller supplies at most the varying text, and
 * refusal_response writes them all in one shape.
 */
#include "server/access/refusal.h"

#include "server/core/json.h"

namespace vaq::server {

Refusal Refusal::rule(std::string m) { return {400, "P0001", std::move(m), {}}; }
Refusal Refusal::stale() { return {409, "40001", "revision or content changed; sync first", {}}; }
Refusal Refusal::bad_param(std::string what) { return {400, "22P02", "invalid parameter: " + std::move(what), {}}; }
Refusal Refusal::unauthorized() { return {401, "401", "invalid or expired token", {}}; }
Refusal Refusal::forbidden(std::string what) { return {403, "403", std::move(what), {}}; }
Refusal Refusal::not_found(std::string what) { return {404, "404", std::move(what), {}}; }
Refusal Refusal::rate_limited() { return {429, "429", "too many requests", "over_request_rate_limit"}; }
Refusal Refusal::old_build() { return {426, "426", "client build too old", {}}; }
Refusal Refusal::too_large() { return {413, "413", "request body too large", {}}; }
// `ec` fills both code and error_code, so it is copied twice; only the message can be moved.
Refusal Refusal::auth(int status, std::string ec, std::string m) { return {status, ec, std::move(m), ec}; }
Refusal Refusal::custom(int status, std::string code, std::string m) { return {status, std::move(code), std::move(m), {}}; }

HttpResponse refusal_response(const Refusal& r)
{
    Json body = {{"code", r.code}, {"message", r.message}};
    // Left out rather than sent empty: a refusal made by rule() has just code and message.
    if (!r.error_code.empty()) body["error_code"] = r.error_code;
    return HttpResponse::json(r.status, body.dump());
}

HttpResponse internal_error_response()
{
    return HttpResponse::json(500, R"({"code":"500","message":"internal server error"})");
}

}  // namespace vaq::server
