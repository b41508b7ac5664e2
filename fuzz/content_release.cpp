// A content release as `vaq-server publish` reads it: the input is release.json, beside the art
// files of the small test release; a release that passes is published into a real SQLite store
// and the service's content routine then reads it back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/service_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    using namespace vaq::server;
    static vaq::fuzz::ServiceApp service;
    static const std::string dir = [] {
        std::string d = service.dir + "/input";
        fs::create_directories(d);
        fs::create_directory_symlink(fs::absolute(service.release_dir + "/files"), d + "/files");
        return d;
    }();
    {
        std::ofstream out(dir + "/release.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Release release;
    if (!read_release_dir(dir, release).empty()) return 0;
    auto& app = *service.app;
    if (!ContentService::publish(app.db(), app.settings().files_root(), release, dir, service.clock.unix_seconds()).empty())
        return 0;
    auto reply = service.call("POST", "/rest/v1/rpc/vaq_content_bootstrap", "{}");
    vaq::fuzz::ServiceApp::check(reply, "vaq_content_bootstrap after a publish");
    return 0;
}
