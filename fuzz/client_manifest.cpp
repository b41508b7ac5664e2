// The release manifest: as client_updates.json left by an earlier run (read when the update
// service is attached), then as the release check's reply, which is adopted and cached again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "services/client_updates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = "/tmp/fuzz-client-manifest-" + std::to_string(getpid());
    static vaq::engine::HttpClient http;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string text(reinterpret_cast<const char*>(data), size);
    vaq::engine::Files::write(dir + "/" + vaq::services::client_updates::CACHE_FILE, text);
    {
        vaq::services::client_updates updates;
        updates.attach(http, nullptr, nullptr, dir);
        vaq::engine::HttpResponse reply;
        reply.code = vaq::engine::HttpResultCode::ok;
        reply.status = 200;
        reply.body = text;
        updates.take_release_reply(reply);
        (void)updates.summary();
    }
    // What the check cached must be read back the next run.
    vaq::services::client_updates next;
    next.attach(http, nullptr, nullptr, dir);
    std::filesystem::remove_all(dir);
    return 0;
}
