// The feature routines' replies as the client checks their shape and reads their numbers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/json.h"
#include "services/feature_reply.h"

// Parses the input as JSON and hands whatever parses to the reply helpers, with member names and
// kinds fixed here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vaq::services::member_kind;
    auto reply = vaq::engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply) return 0;
    vaq::services::reply_has(*reply, {{"items", member_kind::list}, {"state", member_kind::object},
                                      {"name", member_kind::text}, {"ok", member_kind::flag},
                                      {"count", member_kind::number}});
    vaq::services::with_whole_numbers(*reply, {"count", "coins", "price", "id"});
    // The object test comes first because looking up a member needs an object, and
    // get<std::string>() needs a string. Filters go in whatever their JSON type; a missing one
    // becomes an empty array.
    if (reply->is_object() && reply->contains("name") && (*reply)["name"].is_string())
        vaq::services::name_matches((*reply)["name"].get<std::string>(),
                                    reply->contains("filters") ? (*reply)["filters"] : vaq::engine::Json::array());
    return 0;
}
