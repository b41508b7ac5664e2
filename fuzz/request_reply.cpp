// A backend reply as the request pipeline reads it: the status picks the error table or the
// foil-name cleaning of the body. The first byte picks the path, the next two the status.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/json.h"
#include "services/supabase_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    static constexpr std::string_view paths[] = {"/rest/v1/rpc/vaq_game", "/auth/v1/token?grant_type=password",
                                                 "/functions/v1/vaq-profile-upload", "/rest/v1/rpc/vaq_market_browse"};
    const std::string_view path = paths[data[0] % 4];
    vaq::engine::HttpResponse response;
    response.code = data[1] & 0x80 ? vaq::engine::HttpResultCode::ok : vaq::engine::HttpResultCode::no_completion;
    // Mostly 2xx, and now and then any status a server might send.
    const int raw = ((data[1] & 0x7F) << 8) | data[2];
    response.status = raw % 7 == 0 ? raw % 600 : 200 + raw % 100;
    response.body.assign(reinterpret_cast<const char*>(data) + 3, size - 3);
    auto result = vaq::services::read_reply(path, response);
    // Callers show the error and keep or forward the data as text.
    (void)vaq::engine::to_json_text(result.data);
    (void)result.error.size();
    return 0;
}
