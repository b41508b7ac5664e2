// A card_art/*.bin file as the card art cache finds it on disk. The first byte picks the case:
// the file under its digest's name, under the older name (the digest of its address), or under a
// name it does not match (it is then dropped and the download, to a closed loopback port, fails);
// and whether a card asks for the picture or a list only for the file.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "services/card_art_cache.h"

namespace {

using vaq::engine::Crypto;
using vaq::engine::Json;
using vaq::services::card_art_cache;

// One cache for the whole run, as in the program: its workers live as long as it does (SDL keeps
// a per-thread error text that a worker leaving would leak).
struct Rig {
    std::string dir = "/tmp/fuzz-card-art-" + std::to_string(getpid());
    vaq::engine::FakeClock clock;
    vaq::engine::SceneTree tree{clock};
    vaq::engine::HttpClient http;
    card_art_cache* art = nullptr;
    Rig() {
        art = &tree.root().add<card_art_cache>(http, dir);
        art->timings.second_try_after = 0;
        art->timings.third_try_after = 0;
        art->set_project_url("http://127.0.0.1:9");
    }
    // Forgets what earlier inputs left.
    void reset() {
        art->textures.clear();
        art->pending.clear();
        art->batch.clear();
        art->failures.clear();
        art->completed.clear();
        art->expected_sizes.clear();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    // Never destroyed: the workers stay to the end of the run.
    static Rig& rig = *new Rig;
    std::filesystem::remove_all(rig.dir);
    std::filesystem::create_directories(rig.dir + "/card_art");
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int where = data[0] % 3;
    const bool picture = data[0] & 0x10;

    card_art_cache& art = *rig.art;
    rig.reset();
    // Named by a digest the file does not have, in the third case.
    const std::string digest = Crypto::sha256_hex(where == 2 ? bytes + "x" : bytes);
    const std::string url = art.public_prefix() + digest + (data[0] & 0x20 ? ".webp" : ".png");
    const std::string name = where == 1 ? Crypto::sha256_hex(url) : digest;
    vaq::engine::Files::write(art.disk_path(name), bytes);

    if (picture) {
        art.request_art(url);
    } else {
        art.prefetch(Json::array({Json{{"url", url}, {"sha256", digest}, {"size", bytes.size()}}}));
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (art.busy() && std::chrono::steady_clock::now() < give_up) rig.tree.frame();
    (void)art.progress_text();
    std::filesystem::remove_all(rig.dir);
    return 0;
}
