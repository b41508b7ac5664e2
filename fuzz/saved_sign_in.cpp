// The saved sign-in record as the protected store's bridge answers a read, and the restore that
// checks it (a record that holds up is refreshed against a closed loopback port).
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/platform/plugins.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "services/supabase_client.h"

namespace {

// The platform's side of the store: the read answers with the input after a few empty polls.
class AnsweringStore final : public vaq::engine::VaqSessionStore {
 public:
    std::string answer;
    int empty_polls = 0;
    std::string saveSession(const std::string&) override { return {}; }
    void beginLoad() override {}
    // With empty_polls at 2, two polls return nothing and the third gives the answer; the count
    // then runs on below zero and the answer is repeated.
    std::string pollLoad() override { return empty_polls-- > 0 ? std::string() : answer; }
    void clearSession() override {}
    std::string diagnostics() override { return "fuzz"; }
};

struct Rig {
    std::string dir = "/tmp/fuzz-saved-sign-in-" + std::to_string(getpid());
    vaq::engine::FakeClock clock;
    vaq::engine::SceneTree tree{clock};
    vaq::engine::HttpClient http;
    vaq::services::client_updates updates;
    std::unique_ptr<vaq::services::login_diagnostics> diagnostics;
    AnsweringStore store;
    Rig() {
        vaq::engine::Paths::set_data_dir(dir);
        diagnostics = std::make_unique<vaq::services::login_diagnostics>(dir + "/login_diagnostics.json", clock);
    }
};

// The shared_ptr is copied into the coroutine frame, so the result has a place to go even if the
// caller has stopped waiting. The client is a plain reference and must outlive the task.
vaq::engine::Task<void> restore(vaq::services::supabase_client& cloud, std::shared_ptr<std::optional<std::string>> into)
{
    *into = co_await cloud.restore_session();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static Rig rig;
    rig.store.answer.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A first byte of 5 gives two empty polls (5 % 3). A one-byte input leaves the answer empty,
    // so each poll returns an empty string.
    rig.store.empty_polls = data[0] % 3;
    // The client is new for each input but the rig is shared, so it has to leave the tree at the
    // end.
    auto& cloud = rig.tree.root().add<vaq::services::supabase_client>(rig.clock, rig.http, rig.updates,
                                                                      *rig.diagnostics, &rig.store);
    cloud.start(vaq::services::connection_settings{"http://127.0.0.1:9", "fuzz-public-key"});
    cloud.auto_login = true;
    auto into = std::make_shared<std::optional<std::string>>();
    auto handle = rig.tree.tasks().spawn(restore(cloud, into));
    // Real time, not the rig's FakeClock, bounds the wait, so a restore that never completes is
    // given up after 8 seconds.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!into->has_value() && std::chrono::steady_clock::now() < give_up) rig.tree.frame();
    // Tasks are cancelled before the client leaves the tree, since an unfinished restore still
    // refers to it.
    handle.cancel();
    rig.tree.tasks().cancel_all();
    rig.tree.root().remove_child(cloud);
    rig.tree.frame();
    return 0;
}
