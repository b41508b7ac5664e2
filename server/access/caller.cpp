/*
 * Takes a caller's publishable key and bearer token from the request headers; a missing header
 * counts as a failed key check or an empty token.
 */
#include "server/access/caller.h"

#include <cctype>

#include "server/core/crypto.h"

namespace vaq::server {

bool apikey_ok(const HttpRequest& request, const Settings& settings)
{
    const std::string* key = request.header("apikey");
    return key && crypto::equal_constant_time(*key, settings.publishable_key);
}

std::string bearer_token(const HttpRequest& request)
{
    const std::string* h = request.header("authorization");
    // Seven is the length of "bearer " with its space, so "BEARER abc" gives "abc".
    if (!h || h->size() < 7) return {};
    std::string scheme = h->substr(0, 7);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "bearer " ? h->substr(7) : std::string();
}

}  // namespace vaq::server
