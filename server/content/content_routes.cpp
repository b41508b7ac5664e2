/*
 * Connects the content and manifest services to the gateway, as three routines, and to the router,
 * as one GET prefix for card art. The bootstrap answer is text ContentService printed beforehand,
 * while art is read from disk on each request. The handlers hold the services by reference, so
 * both must outlive the gateway and the router.
 */
#include "server/content/content_routes.h"

#include <fstream>
#include <sstream>

#include "server/rpc/params.h"

namespace vaq::server {

namespace {
// ContentService builds artwork addresses with this same path, so the two must change together or
// the addresses it hands out lead nowhere.
const char* kArtPrefix = "/storage/v1/object/public/card-art/";

std::string content_type_of(const std::string& name)
{
    // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole name is compared.
    std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "png") return "image/png";
    if (ext == "webp") return "image/webp";
    return "image/jpeg";
}

HttpResponse serve_art(const ContentService& content, const HttpRequest& request)
{
    std::string path = content.art_path(request.path.substr(std::string(kArtPrefix).size()));
    if (path.empty()) return HttpResponse::json(404, R"({"statusCode":"404","error":"not_found","message":"Object not found"})");
    std::ifstream in(path, std::ios::binary);
    // The file can vanish between the check in art_path and this open; the answer is then the same
    // 404.
    if (!in) return HttpResponse::json(404, R"({"statusCode":"404","error":"not_found","message":"Object not found"})");
    std::stringstream s;
    s << in.rdbuf();
    HttpResponse r;
    r.status = 200;
    r.content_type = content_type_of(path);
    r.body = s.str();
    // The name is the digest of the bytes, so the file never changes.
    r.headers.push_back({"Cache-Control", "public, max-age=31536000, immutable"});
    return r;
}
}  // namespace

void install_content_routes(Gateway& gateway, Router& router, ContentService& content, ManifestService& manifests)
{
    gateway.add_routine("vaq_content_bootstrap", RoutineAccess::publishable_key, [&content](const Caller&, const Json&) {
        // The shared pointer keeps this release alive while its text is copied, even if another
        // thread makes a newer one current meanwhile.
        auto cur = content.current();
        if (!cur) return RoutineReply::refuse(Refusal::rule("卡牌数据尚未发布。"));
        return RoutineReply{std::nullopt, cur->bootstrap_text};
    });
    gateway.add_routine("vaq_content_resources", RoutineAccess::publishable_key, [&content](const Caller&, const Json& body) {
        Params p(body);
        std::string version = p.text("p_content_version");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        auto text = content.resources(version);
        if (!text) return RoutineReply::refuse(Refusal::rule("卡牌数据版本不存在。"));
        return RoutineReply{std::nullopt, *text};
    });
    gateway.add_routine("vaq_client_update", RoutineAccess::publishable_key, [&manifests](const Caller&, const Json& body) {
        Params p(body);
        std::string platform = p.text("p_platform");
        std::string channel = p.text("p_channel", "stable");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        // A platform or channel without a manifest isn't refused here: manifest() answers with an
        // empty object.
        return RoutineReply::ok(manifests.manifest(platform, channel));
    });
    router.prefix("GET", kArtPrefix, [&content](const HttpRequest& request) { return serve_art(content, request); });
}

}  // namespace vaq::server
