// The client's INI-like settings files (device_settings.cfg, selection_memory.cfg).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vaq::engine::ConfigFile file;
    if (!file.parse(std::string_view(reinterpret_cast<const char*>(data), size)).empty()) return 0;
    // What was read is written back the next time the player changes a setting; it must read again.
    vaq::engine::ConfigFile again;
    if (!again.parse(file.to_text()).empty()) std::abort();
    for (const auto& section : file.sections())
        for (const auto& key : file.keys(section)) file.get(section, key);
    return 0;
}
