/*
 * Exposes the authentication service as three POST routes. guarded() wraps each handler with the
 * key check, a size limit and an exception barrier. The handler then takes its input from the JSON
 * body or the bearer token, calls AuthService, and to_response turns the reply into HTTP.
 */
#include "server/auth/auth_routes.h"

#include <cstdio>

#include "model/json.h"
#include "server/access/caller.h"
#include "server/access/refusal.h"
#include "server/auth/rate_limiter.h"

namespace vaq::server {

namespace {

HttpResponse to_response(const AuthReply& r)
{
    // The refusal brings its own status; r.status is ignored in that case.
    if (r.refusal) return refusal_response(*r.refusal);
    // A 204 has no body, and dumping the empty Json would send the text "null".
    if (r.status == 204) return HttpResponse::empty(204);
    return HttpResponse::json(r.status, r.body.dump());
}

// The body as an object with the named text members; false when it isn't one.
bool read_body(const HttpRequest& request, Json& body)
{
    auto parsed = model::parse_json(request.body);  // within the model's nesting limit
    if (!parsed || !parsed->is_object()) return false;
    body = std::move(*parsed);
    return true;
}

// A missing member and one of another type both read as empty text, so {"email": 5} reaches
// sign_in as an empty address instead of throwing.
std::string text_member(const Json& body, const char* name)
{
    auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <typename F>
HttpHandler guarded(const Settings& settings, F f)
{
    return [&settings, f](const HttpRequest& request) {
        try {
            if (!apikey_ok(request, settings)) return refusal_response(Refusal::auth(401, "no_api_key", "Invalid API key"));
            // The limit is 65536 bytes, and a body of exactly that size passes. It is tested
            // before the handler runs, so a larger body is never parsed.
            if (request.body.size() > 64 * 1024) return refusal_response(Refusal::too_large());
            return f(request);
        } catch (const std::exception& e) {
            // The details go to stderr only; the client gets the fixed text.
            std::fprintf(stderr, "vaq-server: %s failed: %s\n", request.path.c_str(), e.what());
            return internal_error_response();
        } catch (...) {
            return internal_error_response();
        }
    };
}

}  // namespace

// The handlers hold `auth` and `settings` by reference, so both must outlive the last request the
// router serves.
void install_auth_routes(Router& router, AuthService& auth, const Settings& settings)
{
    router.exact("POST", "/auth/v1/token", guarded(settings, [&auth, &settings](const HttpRequest& request) {
        Json body;
        if (!read_body(request, body)) return refusal_response(Refusal::auth(400, "bad_json", "Body must be a JSON object"));
        // The grant type comes from the query string and the credentials from the body, as in POST
        // /auth/v1/token?grant_type=password.
        std::string grant = request.query_param("grant_type");
        if (grant == "password")
            return to_response(auth.sign_in(text_member(body, "email"), text_member(body, "password"),
                                            client_address(request, settings.trusted_proxies)));
        if (grant == "refresh_token") return to_response(auth.refresh(text_member(body, "refresh_token")));
        return refusal_response(Refusal::auth(400, "unsupported_grant_type", "unsupported grant_type"));
    }));
    router.exact("POST", "/auth/v1/signup", guarded(settings, [&auth, &settings](const HttpRequest& request) {
        Json body;
        if (!read_body(request, body)) return refusal_response(Refusal::auth(400, "bad_json", "Body must be a JSON object"));
        return to_response(auth.sign_up(text_member(body, "email"), text_member(body, "password"),
                                        client_address(request, settings.trusted_proxies)));
    }));
    router.exact("POST", "/auth/v1/logout", guarded(settings, [&auth](const HttpRequest& request) {
        // The token alone names the session to end, so the request body is not read.
        return to_response(auth.logout(bearer_token(request)));
    }));
}

}  // namespace vaq::server
