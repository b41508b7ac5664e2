/*
 * Turns the parameters of a vaq_game call into one GameRequest, from which both the pipeline's
 * plan and its rule are made.
 */
#include "server/game/game_routes.h"

#include "server/core/crypto.h"
#include "server/rpc/params.h"

namespace vaq::server {

void install_game_routes(Gateway& gateway, GameService& game, ChangePipeline& pipeline)
{
    gateway.add_routine("vaq_game", RoutineAccess::signed_in, [&game, &pipeline](const Caller& caller, const Json& body) {
        Params p(body);
        GameRequest r;
        r.action = p.text("p_action", "sync");
        r.args = p.object("p_args");
        r.request_id = p.text("p_request");
        // Left out, this becomes -1, so any action but sync is refused as stale.
        r.expected = p.integer("p_expected", -1);
        r.content_version = p.text("p_content");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        // An empty id passes: the change then runs without a stored reply to repeat.
        if (!r.request_id.empty() && !crypto::is_uuid(r.request_id))
            return RoutineReply::refuse(Refusal::bad_param("p_request"));
        return pipeline.run(caller.user_id, game.plan(r), game.action_rule(r));
    });
}

}  // namespace vaq::server
