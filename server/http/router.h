#pragma once
#include <functional>
#include <string>
#include <vector>

#include "server/http/http_message.h"

namespace vaq::server {

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// Routes by method and path: exact paths first, then the longest matching prefix.
class Router {
public:
    void exact(std::string method, std::string path, HttpHandler handler);
    void prefix(std::string method, std::string path_prefix, HttpHandler handler);
    HttpResponse handle(const HttpRequest& request) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool is_prefix;
        HttpHandler handler;
    };
    std::vector<Route> routes_;
};

}  // namespace vaq::server
