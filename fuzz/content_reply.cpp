// The start-up content reply as the content step checks it before anything is downloaded: its
// outline, the content itself on a throw-away model built from the packaged data, and the list
// of pictures the cards name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/json.h"
#include "model/seed_source.h"
#include "services/content_bootstrap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = "/tmp/fuzz-content-reply-" + std::to_string(getpid());
    static vaq::model::DiskStore store;
    static vaq::model::FixedClock clock(1767225600.0);
    static vaq::model::FixedSeedSource seeds;
    std::filesystem::create_directories(dir);
    {
        auto reply = vaq::model::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
        vaq::model::game_state scratch(
            vaq::model::ModelDeps{&store, &clock, &seeds, VAQ_SOURCE_DIR "/model/tests/fixtures", dir});
        if (scratch.initialize(dir + "/content-validation-unused.json").empty())
            vaq::services::content_bootstrap::reply_defect(reply, scratch);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
