// login_diagnostics.json as the sign-in log finds it: an event is appended to whatever the file
// holds, and the report shows the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/clock.h"
#include "services/login_diagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/fuzz-login-diagnostics-" + std::to_string(getpid()) + ".json";
    static vaq::engine::FakeClock clock;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    vaq::services::login_diagnostics log(path, clock);
    log.record("restore enabled=true native=true");
    log.record("read empty=false error=false");
    (void)log.report();
    std::remove(path.c_str());
    return 0;
}
