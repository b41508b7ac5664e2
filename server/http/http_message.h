#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vaq::server {

// Plain request/response values: nothing above the transport sees Beast.
struct HttpRequest {
    std::string method;
    std::string target;  // path + "?" + query, as sent
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
    std::string remote_address;

    const std::string* header(const std::string& lower_name) const;
    // The value of one query parameter, percent-decoded; empty when absent.
    std::string query_param(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpResponse json(int status, std::string body);
    static HttpResponse empty(int status);
};

std::string percent_decode(const std::string& text);

}  // namespace vaq::server
