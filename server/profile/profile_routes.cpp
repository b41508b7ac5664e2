/*
 * Connects the profile service to the outside: one routine, one upload function and one GET prefix
 * for pictures. The handlers only read parameters and shape refusals; the rules are in the
 * service. All three capture the service by reference, so it has to live as long as the gateway
 * and router can call them.
 */
#include "server/profile/profile_routes.h"

#include <fstream>
#include <sstream>

#include "server/profile/profile_media.h"
#include "server/rpc/params.h"
#include "server/social/friend_directory.h"

namespace vaq::server {

namespace {

HttpResponse serve_picture(const ProfileService& service, const HttpRequest& request)
{
    // What follows the route prefix is the whole name; media_path turns anything but a digest name
    // into an empty path.
    const std::string name = request.path.substr(std::string(profile_media::ROUTE).size());
    const std::string path = service.media_path(name);
    std::ifstream in(path, std::ios::binary);
    // A malformed name and a picture that can't be opened get the same 404.
    if (path.empty() || !in)
        return HttpResponse::json(404, R"({"statusCode":"404","error":"not_found","message":"Object not found"})");
    std::stringstream s;
    s << in.rdbuf();
    HttpResponse r;
    r.status = 200;
    r.content_type = "image/jpeg";
    r.body = s.str();
    // Named by the digest of its bytes: a new picture is a new address.
    r.headers.push_back({"Cache-Control", "public, max-age=31536000, immutable"});
    return r;
}

}  // namespace

void install_profile_routes(Gateway& gateway, Router& router, ProfileService& service)
{
    gateway.add_routine("vaq_profile", RoutineAccess::signed_in, [&service](const Caller& caller, const Json& body) {
        Params p(body);
        ProfileRequest r;
        r.code = p.text("p_code");
        r.action = p.text("p_action", "view");
        r.kind = p.text("p_kind");
        r.expected = p.integer("p_expected", -1);
        // Checked once, after all the fields are read and before any is used.
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (!r.code.empty()) {
            // An empty result means the text can't be a code. It is refused here, because an empty
            // code further on would mean the caller's own space.
            r.code = FriendDirectory::normalized(r.code);
            if (r.code.empty()) return RoutineReply::refuse(Refusal::rule("找不到这位造梦师，请检查好友编号。"));
        }
        return service.run(caller.user_id, r);
    });
    gateway.add_function("vaq-profile-upload", RoutineAccess::signed_in, [&service](const Caller& caller, const Json& body) {
        Params p(body);
        const std::string kind = p.text("kind");
        const std::int64_t revision = p.integer("revision", -1);
        const std::string image = p.text("image");
        // Whatever parameter was wrong, the upload answers with its one image error rather than
        // the routine's refusal.
        if (p.refusal()) return RoutineReply::refuse(Refusal::custom(400, "profile_image_invalid", "profile_image_invalid"));
        return service.upload(caller.user_id, kind, revision, image);
    });
    router.prefix("GET", profile_media::ROUTE, [&service](const HttpRequest& r) { return serve_picture(service, r); });
}

}  // namespace vaq::server
