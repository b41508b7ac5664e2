#pragma once
// vaq_profile (view, save, clear) and the edge function vaq-profile-upload. A space is read by
// anyone signed in, in its public fields; only its owner changes it, and only at the revision
// the owner last saw: the signature and showcase carry `space_revision`, the pictures
// `media_revision` (stale: 40001 on the routine, profile_sync_required on the upload). No SQL here.
#include <cstdint>
#include <string>

#include "server/core/clock.h"
#include "server/core/settings.h"
#include "server/game/game_service.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

struct ProfileRequest {
    std::string code;    // whose space; empty: the caller's
    std::string action = "view";
    std::string kind;    // save: the draft as JSON text; clear: "avatar" or "background"
    std::int64_t expected = -1;
};

class ProfileService {
public:
    ProfileService(Database& db, const Clock& clock, const Settings& settings, GameService& game)
        : db_(db), clock_(clock), settings_(settings), game_(game)
    {
    }

    RoutineReply run(const std::string& user_id, const ProfileRequest& request);
    // {kind, revision, image}: the Base64 JPEG checked, stored and shown.
    RoutineReply upload(const std::string& user_id, const std::string& kind, std::int64_t revision,
                        const std::string& image);
    // The stored picture a served name points at; empty when there is none.
    std::string media_path(const std::string& name) const;

private:
    RoutineReply view(const std::string& user_id, const std::string& owner_id);
    RoutineReply save(const std::string& user_id, const ProfileRequest& request);
    RoutineReply clear(const std::string& user_id, const ProfileRequest& request);
    Json space(Connection& c, const std::string& viewer_id, const std::string& owner_id);

    Database& db_;
    const Clock& clock_;
    const Settings& settings_;
    GameService& game_;
};

}  // namespace vaq::server
