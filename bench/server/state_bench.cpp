// The server's side of one vaq_game sync at 340 cards (the packaged content) and at 5,000 (the
// grown benchmark content), in process on the SQLite store, for a well-stocked player (every card
// held, each acquisition numbered):
//   state/round_trip   the stored state text parsed, read with the model's reading rules, brought
//                      up to the clock (read again when that changed it), and printed: what a
//                      sync does to the state
//   state/sync         the whole sync through the change pipeline: the row read, the round trip
//                      and the game record printed with the catalog spliced in
// The closing lines give each figure's min / median / max and the growth from 340 to 5,000 cards
// (×14.7 cards: linear is about ×15) from the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/support/spread_reporter.h"
#include "model/daily_clock.h"
#include "model/game_rules.h"
#include "model/player_state.h"
#include "server/app/server_app.h"
#include "server/content/release.h"
#include "server/core/clock.h"
#include "server/game/game_store.h"

using namespace vaq::server;

namespace {

namespace fs = std::filesystem;
constexpr std::int64_t NOW = 1767225600;  // 2026-01-01T00:00:00Z

// A server on its own SQLite file with one release published and one player stored.
struct Served {
    std::string dir;
    FakeClock clock{NOW};
    std::unique_ptr<ServerApp> app;
    std::shared_ptr<const GameContent> content;
    std::string state_text;
    std::string player;
    std::string error;

    explicit Served(const std::string& release_dir)
    {
        dir = (fs::temp_directory_path() / ("vaq-state-bench-" + std::to_string(::getpid()) + "-" +
                                            fs::path(release_dir).parent_path().filename().string()))
                  .string();
        fs::remove_all(dir);
        auto opened = open_data_dir(dir);
        if (!opened.error.empty()) {
            error = opened.error;
            return;
        }
        Settings s = opened.settings;
        s.public_url = "http://127.0.0.1:54321";
        s.argon2_opslimit = 1;
        s.argon2_memlimit = 8192;
        app = std::make_unique<ServerApp>(s, clock);
        Release release;
        if (auto e = read_release_dir(release_dir, release); !e.empty()) {
            error = e;
            return;
        }
        if (auto e = ContentService::publish(app->db(), s.files_root(), release, release_dir, NOW); !e.empty()) {
            error = e;
            return;
        }
        content = app->game().current_content();
        AuthReply account = app->auth().sign_up("bench@example.com", "secret12", "127.0.0.1");
        if (account.refusal || !account.body.contains("id")) {
            error = "sign-up failed: " + account.body.dump();
            return;
        }
        player = account.body["id"].get<std::string>();
        state_text = vaq::model::dump_json(stocked_state());
        auto lease = app->db().acquire();
        GameStore::write(*lease, player, std::nullopt, {1, state_text}, NOW);
    }
    ~Served()
    {
        app.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    Json stocked_state() const
    {
        Json state = vaq::model::make_fresh_state(content->cards, content->economy, vaq::model::daily_clock::day(NOW));
        Json acquired = Json::object();
        std::int64_t serial = 0;
        for (auto& [id, count] : state["inventory"].items()) {
            count = 1 + serial % 5;
            acquired[id] = ++serial;
        }
        state["card_acquired"] = std::move(acquired);
        state["acquisition_serial"] = serial;
        return state;
    }
};

Served& served(const std::string& release_dir)
{
    static std::map<std::string, std::unique_ptr<Served>> made;
    auto& s = made[release_dir];
    if (!s) s = std::make_unique<Served>(release_dir);
    return *s;
}

void BM_RoundTrip(benchmark::State& state, std::string release_dir)
{
    Served& s = served(release_dir);
    if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
    const std::int64_t today = vaq::model::daily_clock::day(NOW);
    for (auto _ : state) {
        auto parsed = vaq::model::parse_json(s.state_text);
        auto read = vaq::model::read_player_state(std::move(*parsed), s.content->cards, today);
        // As the pipeline does: a state the clock moved is read again; one it left alone is not copied.
        auto moved = vaq::model::game_rules::refresh(*read, NOW);
        if (moved.write) read = vaq::model::read_player_state(std::move(moved.state), s.content->cards, today);
        benchmark::DoNotOptimize(vaq::model::dump_json(*read).size());
    }
    state.counters["cards"] = static_cast<double>(s.content->cards.size());
    state.counters["state_kib"] = static_cast<double>(s.state_text.size()) / 1024.0;
}

void BM_Sync(benchmark::State& state, std::string release_dir)
{
    Served& s = served(release_dir);
    if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
    const ChangePlan plan = s.app->game().plan(GameRequest{});
    std::size_t bytes = 0;
    for (auto _ : state) {
        RoutineReply reply = s.app->pipeline().run(s.player, plan, {});
        if (reply.refusal) return state.SkipWithError("the sync was refused");
        bytes = reply.pieces.empty() ? reply.body.size() : reply.pieces.size();
    }
    state.counters["cards"] = static_cast<double>(s.content->cards.size());
    state.counters["record_kib"] = static_cast<double>(bytes) / 1024.0;
}

}  // namespace

int main(int argc, char** argv)
{
    vaq::bench::spread_reporter reporter;
    const std::pair<const char*, std::string> sizes[] = {{"340", VAQ_CONTENT_RELEASE_DIR},
                                                         {"5000", VAQ_CONTENT_FIXTURE_DIR}};
    using Bench = void (*)(benchmark::State&, std::string);
    const std::pair<const char*, Bench> benches[] = {{"state/round_trip/", BM_RoundTrip}, {"state/sync/", BM_Sync}};
    for (const auto& [name, fn] : benches) {
        const std::string base = name;
        for (const auto& [cards, dir] : sizes)
            benchmark::RegisterBenchmark((base + cards).c_str(), fn, dir)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5)
                ->Repetitions(3);
        reporter.add_ratio("growth ×14.7 cards, " + base, {base + "5000/min_time:0.500"}, {base + "340/min_time:0.500"});
    }
    return vaq::bench::run_with_spread(argc, argv, reporter);
}
