#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

// A body in pieces, some of them shared with what stays (a release's catalog text): sent as they
// are, so a large answer is neither joined nor copied.
class DeflateMemo;

struct BodyPieces {
    std::vector<std::string_view> pieces;
    std::vector<std::shared_ptr<const void>> owners;  // keep the pieces alive
    std::vector<const DeflateMemo*> memos;             // a piece's deflated form kept by its owner, or null

    // A piece owned by `owner`, with the memo of its deflated form that the owner keeps.
    void add(std::string_view piece, std::shared_ptr<const void> owner, const DeflateMemo* memo = nullptr);
    // A piece of its own.
    void add(std::string piece);
    std::size_t size() const;
    bool empty() const { return pieces.empty(); }
    std::string joined() const;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    BodyPieces pieces;  // when not empty, the body instead of `body`
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpResponse json(int status, std::string body);
    static HttpResponse empty(int status);
};

std::string percent_decode(const std::string& text);

}  // namespace vaq::server
