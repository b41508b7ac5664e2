// The game record from the service as the model checks it before adopting it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/server_record.h"
#include "model/os_seed_source.h"

namespace {

// A model started on the packaged data, as the client holds one before its first sync.
vaq::model::game_state& model()
{
    static vaq::model::DiskStore store;
    static vaq::model::FixedClock clock(1798718400.0, 1000);
    static vaq::model::OsSeedSource seeds;
    static std::unique_ptr<vaq::model::game_state> game = [] {
        auto g = std::make_unique<vaq::model::game_state>(
            vaq::model::ModelDeps{&store, &clock, &seeds, VAQ_SOURCE_DIR, "/nonexistent"});
        g->initialize("/nonexistent/progress.json");
        return g;
    }();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vaq::model::Json;
    auto& game = model();
    Json record = Json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (record.is_discarded()) return 0;
    vaq::model::server_record::check(record, game.cards, game.today());
    vaq::model::server_record::check(record, game.cards, game.today(), {&game.catalog, &game.cards});
    return 0;
}
