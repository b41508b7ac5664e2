// supabase_connection.json as the client reads it (the per-user copy over the packaged one).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "services/connection_file.h"

// Puts the input in a temporary file and reads it in both roles: per-user copy first, then
// packaged file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/fuzz-connection-" + std::to_string(getpid()) + ".json";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    vaq::services::read_connection_file(path, VAQ_SOURCE_DIR "/config/supabase.json");
    // The per-user path does not exist here, which leaves the packaged one.
    vaq::services::read_connection_file("/nonexistent/connection.json", path);
    std::remove(path.c_str());
    return 0;
}
