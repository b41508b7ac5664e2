// Addresses the client reads from replies and files (project address, art and release downloads).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/net/web_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vaq::engine::WebAddress::parse(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
