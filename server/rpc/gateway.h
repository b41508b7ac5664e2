#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/access/caller.h"
#include "server/access/refusal.h"
#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/http/router.h"

namespace vaq::server {

// A routine's answer: the JSON text of the reply, or a refusal.
struct RoutineReply {
    std::optional<Refusal> refusal;
    std::string body;
    BodyPieces pieces;  // when not empty, the body instead of `body` (a large record, sent as it is)

    static RoutineReply ok(const Json& j) { return {std::nullopt, j.dump(), {}}; }
    static RoutineReply refuse(Refusal r) { return {std::move(r), {}, {}}; }
};

using RoutineFn = std::function<RoutineReply(const Caller&, const Json& params)>;
// The oldest build still allowed for a platform on channel "stable", when a manifest names one.
using MinBuildFn = std::function<std::optional<std::int64_t>(const std::string& platform)>;

// Who may call a routine: anyone with the publishable key (the content and update routines), or
// only a signed-in player, whose bearer token is checked before the routine runs.
enum class RoutineAccess { publishable_key, signed_in };

// The middleware of /rest/v1/rpc/ and /functions/v1/: key, build gate, token, body, dispatch.
class Gateway {
public:
    Gateway(const Settings& settings, Authenticator& auth, MinBuildFn min_build);
    void add_routine(const std::string& name, RoutineAccess access, RoutineFn fn);
    void add_function(const std::string& name, RoutineAccess access, RoutineFn fn);
    void install(Router& router);

private:
    struct Entry {
        RoutineAccess access;
        RoutineFn fn;
    };
    using Table = std::map<std::string, Entry>;
    HttpResponse handle(const HttpRequest& request, const std::string& prefix, const Table& table);

    const Settings& settings_;
    Authenticator& auth_;
    MinBuildFn min_build_;
    Table routines_;
    Table functions_;
};

}  // namespace vaq::server
