#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/auth/auth_service.h"
#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/http/router.h"
#include "server/rpc/refusal.h"

namespace vaq::server {

// Who is calling; user_id is empty for the public routines.
struct Caller {
    std::string user_id;
    std::string session_id;
    std::string remote_address;
    std::string platform;
};

// A routine's answer: the JSON text of the reply, or a refusal.
struct RoutineReply {
    std::optional<Refusal> refusal;
    std::string body;

    static RoutineReply ok(const Json& j) { return {std::nullopt, j.dump()}; }
    static RoutineReply refuse(Refusal r) { return {std::move(r), {}}; }
};

using RoutineFn = std::function<RoutineReply(const Caller&, const Json& params)>;
// The oldest build still allowed for a platform on channel "stable", when a manifest names one.
using MinBuildFn = std::function<std::optional<std::int64_t>(const std::string& platform)>;

// The middleware of /rest/v1/rpc/ and /functions/v1/: key, build gate, token, body, dispatch.
class Gateway {
public:
    Gateway(const Settings& settings, AuthService& auth, MinBuildFn min_build);
    void add_routine(const std::string& name, bool needs_user, RoutineFn fn);
    void add_function(const std::string& name, bool needs_user, RoutineFn fn);
    void install(Router& router);

    HttpResponse handle(const HttpRequest& request, const std::string& prefix,
                        const std::map<std::string, std::pair<bool, RoutineFn>>& table);

private:
    const Settings& settings_;
    AuthService& auth_;
    MinBuildFn min_build_;
    std::map<std::string, std::pair<bool, RoutineFn>> routines_;
    std::map<std::string, std::pair<bool, RoutineFn>> functions_;
};

// The publishable key, from the apikey header.
bool apikey_ok(const HttpRequest& request, const Settings& settings);
// The bearer token of the Authorization header, empty when none.
std::string bearer_token(const HttpRequest& request);

}  // namespace vaq::server
