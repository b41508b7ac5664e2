// The project address and publishable key every exchange checks (first line, the rest).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/connection_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t cut = text.find('\n');
    std::string_view url = text.substr(0, cut);
    std::string_view key = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    vaq::services::is_loopback_project(url);
    vaq::services::validate_config(url, key);
    return 0;
}
