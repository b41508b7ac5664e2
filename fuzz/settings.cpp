// settings.json as the service opens its data folder.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "server/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vaq::server::Json;
    Json j = Json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (!j.is_object()) return 0;
    try {
        vaq::server::Settings settings = vaq::server::Settings::from_json(j);
        vaq::server::Settings::from_json(settings.to_json());
    } catch (const std::exception&) {
        // Refused with its message, as the service refuses to start on it.
    }
    return 0;
}
