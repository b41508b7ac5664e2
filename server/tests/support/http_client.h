#pragma once
#include <map>
#include <string>

#include "server/core/json.h"

namespace vaq::server::testing {

struct HttpResult {
    long status = 0;  // 0: no reply
    std::string body;
    Json json;  // null when the body is not JSON
    std::map<std::string, std::string> headers;
};

// A small blocking libcurl client that sends what the game client sends.
class HttpClient {
public:
    HttpClient(std::string base, std::string apikey) : base_(std::move(base)), apikey_(std::move(apikey)) {}
    // The same client toward a server that moved (a restart on another port).
    void set_base(std::string base) { base_ = std::move(base); }

    std::string token;                               // bearer token, when set
    std::map<std::string, std::string> extra;        // further headers (X-Vaq-Build, …)
    bool send_apikey = true;
    long timeout_ms = 30000;                         // the whole exchange
    std::string accept_encoding = "gzip";            // as the game client asks; empty: not asked
    bool decode = true;                              // false: the body as it came on the wire

    HttpResult post(const std::string& path, const Json& body, bool authenticated = true) const;
    HttpResult post_raw(const std::string& path, const std::string& body, bool authenticated = true) const;
    HttpResult get(const std::string& url_or_path) const;
    // vaq_game shortcuts
    HttpResult rpc(const std::string& routine, const Json& params) const { return post("/rest/v1/rpc/" + routine, params); }

private:
    HttpResult perform(const std::string& method, const std::string& path, const std::string* body,
                       bool authenticated) const;
    std::string base_;
    std::string apikey_;
};

}  // namespace vaq::server::testing
