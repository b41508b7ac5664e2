#include "server/http/router.h"

namespace vaq::server {

void Router::exact(std::string method, std::string path, HttpHandler handler)
{
    routes_.push_back({std::move(method), std::move(path), false, std::move(handler)});
}

void Router::prefix(std::string method, std::string path_prefix, HttpHandler handler)
{
    routes_.push_back({std::move(method), std::move(path_prefix), true, std::move(handler)});
}

HttpResponse Router::handle(const HttpRequest& request) const
{
    const Route* best = nullptr;
    bool path_known = false;
    for (const Route& r : routes_) {
        bool match = r.is_prefix ? request.path.rfind(r.path, 0) == 0 : request.path == r.path;
        if (!match) continue;
        path_known = true;
        if (r.method != request.method && !(r.method == "GET" && request.method == "HEAD")) continue;
        if (!best || (!r.is_prefix && best->is_prefix) ||
            (r.is_prefix && best->is_prefix && r.path.size() > best->path.size()))
            best = &r;
    }
    if (!best) {
        if (path_known) return HttpResponse::json(405, R"({"code":"405","message":"method not allowed"})");
        return HttpResponse::json(404, R"({"code":"404","message":"not found"})");
    }
    return best->handler(request);
}

}  // namespace vaq::server
