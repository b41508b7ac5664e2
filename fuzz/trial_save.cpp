// The trial save and its backup as the model reads them at start-up. The first byte chooses where
// the rest goes: the main file, the backup with no main file, or both (a damaged main file).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/os_seed_source.h"

namespace {

void write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static const std::string dir = "/tmp/fuzz-trial-save-" + std::to_string(getpid());
    static vaq::model::DiskStore store;
    static vaq::model::FixedClock clock(1798718400.0, 1000);
    static vaq::model::OsSeedSource seeds;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string main = dir + "/progress.json", backup = main + ".bak";
    const int where = data[0] % 3;
    if (where != 1) write(main, data + 1, size - 1);
    if (where != 0) write(backup, data + 1, size - 1);
    if (where == 2) write(main, data + 1, (size - 1) / 2);
    vaq::model::game_state game(vaq::model::ModelDeps{&store, &clock, &seeds, VAQ_SOURCE_DIR, dir});
    game.initialize(main);
    std::filesystem::remove_all(dir);
    return 0;
}
