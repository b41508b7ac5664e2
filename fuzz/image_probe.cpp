// Picture headers as the client and the service read them before anything is decoded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/image/image_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vaq::engine::ImageProbe::sniff(bytes);
    vaq::engine::ImageProbe::read_header(bytes);
    return 0;
}
