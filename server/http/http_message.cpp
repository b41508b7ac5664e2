#include "server/http/http_message.h"

namespace vaq::server {

const std::string* HttpRequest::header(const std::string& lower_name) const
{
    auto it = headers.find(lower_name);
    return it == headers.end() ? nullptr : &it->second;
}

std::string HttpRequest::query_param(const std::string& name) const
{
    std::size_t pos = 0;
    while (pos <= query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(pos, end - pos);
        std::size_t eq = part.find('=');
        std::string key = percent_decode(part.substr(0, eq));
        if (key == name) return eq == std::string::npos ? std::string() : percent_decode(part.substr(eq + 1));
        pos = end + 1;
    }
    return {};
}

void BodyPieces::add(std::string_view piece, std::shared_ptr<const void> owner, const DeflateMemo* memo)
{
    if (memo) {
        memos.resize(pieces.size(), nullptr);
        memos.push_back(memo);
    }
    pieces.push_back(piece);
    owners.push_back(std::move(owner));
}

void BodyPieces::add(std::string piece)
{
    auto own = std::make_shared<const std::string>(std::move(piece));
    pieces.emplace_back(*own);
    owners.push_back(std::move(own));
}

std::size_t BodyPieces::size() const
{
    std::size_t n = 0;
    for (std::string_view p : pieces) n += p.size();
    return n;
}

std::string BodyPieces::joined() const
{
    std::string out;
    out.reserve(size());
    for (std::string_view p : pieces) out += p;
    return out;
}

HttpResponse HttpResponse::json(int status, std::string body)
{
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpResponse HttpResponse::empty(int status)
{
    HttpResponse r;
    r.status = status;
    r.content_type.clear();
    return r;
}

static int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hex_value(text[i + 1]);
            int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(c == '+' ? ' ' : c);
    }
    return out;
}

}  // namespace vaq::server
