// The authentication service's session replies as the client reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/json.h"
#include "services/json_text.h"
#include "services/session_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The view carries its length, so input without a terminator is read no further than size.
    auto reply = vaq::engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply) return 0;
    vaq::services::expires_in_of(*reply);
    // Field lookups need an object. The calls outside this branch also run on arrays, strings and
    // numbers, so those roots are covered too.
    if (reply->is_object()) {
        for (const char* key : {"access_token", "refresh_token", "token_type"}) vaq::services::member_text(*reply, key);
        // Presence is tested before indexing, and a "user" of another type is skipped.
        if (reply->contains("user") && (*reply)["user"].is_object()) {
            const auto& user = (*reply)["user"];
            if (user.contains("id")) vaq::services::is_account_id(user["id"]);
            vaq::services::member_text(user, "email");
        }
    }
    vaq::services::first_code_points(vaq::services::text_of(*reply), 16);
    return 0;
}
