// Query strings and percent decoding as the service reads them from a request target.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/http/http_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    vaq::server::percent_decode(text);
    vaq::server::HttpRequest request;
    request.query = text;
    // The first parameter's name is whatever precedes the first '='.
    std::size_t eq = text.find('=');
    request.query_param(text.substr(0, eq == std::string::npos ? text.size() : eq));
    for (const char* name : {"select", "id", "order", "limit", "p_kind", ""}) request.query_param(name);
    return 0;
}
