/*
 * Answers POSTs under two prefixes, each with its own table of named routines. handle runs fixed
 * steps in order: key, build gate, name, size, JSON body, then the token if the entry requires
 * one, and last the routine. The first step that fails decides the refusal. Exceptions are turned
 * into responses here, so none reaches the router.
 */
#include "server/rpc/gateway.h"

#include <cstdio>

#include "model/json.h"
#include "server/store/database.h"

namespace vaq::server {

Gateway::Gateway(const Settings& settings, Authenticator& auth, MinBuildFn min_build)
    : settings_(settings), auth_(auth), min_build_(std::move(min_build))
{
}

void Gateway::add_routine(const std::string& name, RoutineAccess access, RoutineFn fn)
{
    // Adding a name again replaces the earlier routine.
    routines_[name] = {access, std::move(fn)};
}

void Gateway::add_function(const std::string& name, RoutineAccess access, RoutineFn fn)
{
    functions_[name] = {access, std::move(fn)};
}

void Gateway::install(Router& router)
{
    // The handlers capture this, so the gateway must outlive the router's use of them. The tables
    // are read on each request without a lock, so routines are to be added before serving starts.
    router.prefix("POST", "/rest/v1/rpc/",
                  [this](const HttpRequest& r) { return handle(r, "/rest/v1/rpc/", routines_); });
    router.prefix("POST", "/functions/v1/",
                  [this](const HttpRequest& r) { return handle(r, "/functions/v1/", functions_); });
}

static std::optional<Refusal> build_gate(const HttpRequest& request, const MinBuildFn& min_build)
{
    const std::string* build = request.header("x-vaq-build");
    // A request without the header skips the gate altogether.
    if (!build) return std::nullopt;
    std::int64_t value = 0;
    // Nine digits reach at most 999999999, so the sum below cannot overflow. "407" builds up as 4,
    // 40, 407.
    if (build->empty() || build->size() > 9) return Refusal::bad_param("X-Vaq-Build");
    for (char c : *build) {
        if (c < '0' || c > '9') return Refusal::bad_param("X-Vaq-Build");
        value = value * 10 + (c - '0');
    }
    const std::string* platform = request.header("x-vaq-platform");
    auto minimum = min_build(platform ? *platform : std::string());
    // The minimum itself is allowed: with 120, build 119 is refused and 120 passes.
    if (minimum && value < *minimum) return Refusal::old_build();
    return std::nullopt;
}

HttpResponse Gateway::handle(const HttpRequest& request, const std::string& prefix, const Table& table)
{
    try {
        if (!apikey_ok(request, settings_)) return refusal_response(Refusal::unauthorized());
        if (auto r = build_gate(request, min_build_)) return refusal_response(*r);
        std::string name = request.path.substr(prefix.size());
        auto it = table.find(name);
        if (it == table.end()) return refusal_response(Refusal::not_found("unknown routine"));
        // The limit applies to the rpc prefix only and comes before parsing, so an oversized body
        // costs no parse.
        if (request.body.size() > settings_.rpc_body_bytes && prefix == "/rest/v1/rpc/")
            return refusal_response(Refusal::too_large());

        // The model's nesting limit holds before anything copies the body.
        auto parsed = request.body.empty() ? std::optional<Json>(Json::object()) : model::parse_json(request.body);
        // An empty body has already become {}, while an array or a bare value is refused.
        if (!parsed || !parsed->is_object()) return refusal_response(Refusal::bad_param("body"));
        const Json& params = *parsed;

        Caller caller;
        caller.remote_address = request.remote_address;
        if (const std::string* p = request.header("x-vaq-platform")) caller.platform = *p;
        // For publishable_key routines no token is read, so user_id and session_id keep their
        // defaults even if one was sent.
        if (it->second.access == RoutineAccess::signed_in) {
            auto claims = auth_.authenticate(bearer_token(request));
            if (!claims) return refusal_response(Refusal::unauthorized());
            caller.user_id = claims->user_id;
            caller.session_id = claims->session_id;
        }
        RoutineReply reply = it->second.fn(caller, params);
        if (reply.refusal) return refusal_response(*reply.refusal);
        HttpResponse response = HttpResponse::json(200, std::move(reply.body));
        // The routine's pieces travel beside the body and take its place when not empty.
        response.pieces = std::move(reply.pieces);
        return response;
    } catch (const StoreConflict&) {
        // Other transactions kept getting in the way after every retry: the change did not apply.
        return refusal_response(Refusal::stale());
    } catch (const std::exception& e) {
        // Internals go to the operator's log, never to the caller.
        std::fprintf(stderr, "vaq-server: %s failed: %s\n", request.path.c_str(), e.what());
        return internal_error_response();
    } catch (...) {
        return internal_error_response();
    }
}

}  // namespace vaq::server
