// vaq_dream against a real vaq-server process on loopback (its SQLite store), in one run:
//   duel/2      a whole duel of two bots, over and over: the time of each round trip
//   rooms/100   100 rooms at once, 200 clients (a thread per room drives its two players): the
//               picks' throughput and p50 / p99
//   dream/64    64 clients dueling (view, pick), and game/64, 64 clients running vaq_game
//               (sync, trip) the same way: the routine beside vaq_game, same machine, same run
// VAQ_BENCH_SECONDS (10) and VAQ_BENCH_THREADS (server threads, half the cores) change the run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <mutex>
#include <numeric>

#include "bench/support/load_harness.h"
#include "server/core/crypto.h"
#include "server/dream/tests/duel_release.h"

namespace {

namespace load = vaq::bench::load;
using load::env_int;
using load::Json;
using load::timed;
using Clock_ = std::chrono::steady_clock;
namespace testing = vaq::server::testing;

double percentile(std::vector<double> samples, double p) { return load::percentile(samples, p); }

// One vaq-server on SQLite with the duel release, for the whole run.
load::Setup& service() {
  // Started by the first call and kept until the process exits, so all three benchmarks share one
  // server and one store, and accounts pile up across them. A failed start is left in `error`,
  // which each benchmark checks before it builds a bot.
  static load::Setup s("sqlite", 1, VAQ_SERVER_BINARY, [](Json& body) {
    testing::add_duel_sets(body);
    body["economy"]["initial_coins"] = 1000000;
    // BM_GameBeside claims once per client and then opens one pack a trip, so a single claim has
    // to outlast the whole timed loop.
    body["station_config"]["daily_demo_packs"] = 1000000000;
  });
  return s;
}

// Signs a fresh account up and in on `http`; false when the service refused.
bool sign_up(load::Client& http, const std::string& email) {
  // The sign-up's status is not read. Success is judged by the second reply alone, which has to
  // carry an access_token.
  Json credentials = {{"email", email}, {"password", "secret12"}}, reply;
  http.post("/auth/v1/signup", credentials.dump());
  http.post("/auth/v1/token?grant_type=password", credentials.dump(), &reply);
  if (!reply.is_object() || !reply.contains("access_token")) return false;
  http.set_token(reply["access_token"].get<std::string>());
  return true;
}

// Never reset, because the store outlives each benchmark: with the process id it gives every bot
// of the run its own email.
std::atomic<int> g_accounts{0};

// A signed-in player holding a deck, speaking vaq_game and vaq_dream.
struct bot {
  load::Client http;
  // The last revision the server reported, sent as p_expected by the next game(). It has no lock,
  // so one bot must be driven by one thread at a time.
  std::int64_t revision = 0;
  std::string content;
  Json deck;
  // Goes false when the sign-up or a purchase is refused, and stays false.
  bool ok = true;

  explicit bot(const Json& cards) : http(service().base, vaq::server::kDefaultPublishableKey), deck(cards) {
    ok = sign_up(http, "duel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++g_accounts) + "@example.com");
    Json reply;
    // Has to come before the purchases: game() sends the revision and content version read from
    // this reply.
    http.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", &reply);
    revision = reply.value("revision", std::int64_t{0});
    content = reply.value("content_version", "");
    // Stops sending purchases after the first refusal. An empty deck buys nothing, which is how
    // BM_GameBeside gets plain players.
    for (const Json& id : deck) ok = ok && game("buy", {{"id", id}}) == 200;
  }
  // Each call carries a fresh request id, so none repeats an earlier one. The revision moves only
  // on a 200, and keeps its value if the reply names none.
  long game(const char* action, const Json& args) {
    Json body = {{"p_action", action}, {"p_args", args}, {"p_request", vaq::server::crypto::uuid_v4()},
                 {"p_expected", revision}, {"p_content", content}}, reply;
    const long status = http.post("/rest/v1/rpc/vaq_game", body.dump(), &reply);
    if (status == 200) revision = reply.value("revision", revision);
    return status;
  }
  // Carries no revision, unlike game(). The reads (lobby, view) go without a request id, and an
  // empty `room` leaves p_room out, as create and join need.
  long dream(const std::string& action, const Json& args, const std::string& room, Json* reply) {
    Json body = {{"p_action", action}, {"p_args", args}};
    if (!room.empty()) body["p_room"] = room;
    if (action != "lobby" && action != "view") body["p_request"] = vaq::server::crypto::uuid_v4();
    return http.post("/rest/v1/rpc/vaq_dream", body.dump(), reply);
  }
};

// `all` takes every duel round trip, while `picks` and `views` hold subsets of it. BM_GameBeside
// reuses the type with its trips in `picks` and its syncs in `views`, leaving `all` empty.
struct samples {
  std::vector<double> all, picks, views;
  long errors = 0, duels = 0;
  void add(const samples& o) {
    all.insert(all.end(), o.all.begin(), o.all.end());
    picks.insert(picks.end(), o.picks.begin(), o.picks.end());
    views.insert(views.end(), o.views.begin(), o.views.end());
    errors += o.errors;
    duels += o.duels;
  }
};

// One whole duel of two bots, request by request; false on an error.
bool play_duel(bot& host, bot& guest, samples& out) {
  // Shared by all the calls below and overwritten by each, so whatever a later step needs must be
  // copied out first.
  Json reply;
  auto call = [&](bot& who, const std::string& action, const Json& args, const std::string& room, std::vector<double>* kind) {
    long status = 0;
    const double ms = timed([&] { status = who.dream(action, args, room, &reply); });
    out.all.push_back(ms);
    if (kind) kind->push_back(ms);
    if (status != 200) ++out.errors;
    return status == 200 && reply.is_object();
  };
  if (!call(host, "create", {{"mode", "collection"}}, "", nullptr)) return false;
  // Both values come from the create reply and must be taken before join replaces it: the guest
  // enters by code, and every later call names the room by id.
  const std::string room = reply["room"].value("id", "");
  const std::string code = reply["room"].value("code", "");
  if (!call(guest, "join", {{"code", code}}, "", nullptr)) return false;
  if (!call(host, "ready", {{"cards", host.deck}}, room, nullptr)) return false;
  if (!call(guest, "ready", {{"cards", guest.deck}}, room, nullptr)) return false;
  // Five rounds of a view and a pick for two players make 20 round trips. With create, join and
  // two readies a full duel is 24, of which 10 are picks.
  for (int round = 1; round <= 5; ++round)
    for (bot* who : {&host, &guest}) {
      if (!call(*who, "view", Json::object(), room, &out.views)) return false;
      // A copy, since the pick writes its answer into the same `reply`.
      const Json hand = reply["room"]["my_hand"];
      if (!hand.is_array() || hand.size() < 3) return false;
      if (!call(*who, "pick", {{"round", round}, {"cards", Json::array({hand[0], hand[1], hand[2]})}}, room, &out.picks))
        return false;
    }
  ++out.duels;
  // `reply` is now the answer to the guest's fifth pick, which must already show the room as
  // finished.
  return reply["room"].value("status", "") == "finished";
}

// Filled by report() and read by main() after the run, so the key strings must match in both
// places.
std::map<std::string, std::pair<double, double>> g_figures;  // name → (per second, p99 ms)

// `kind` is the group being measured and `s` supplies only the errors. `seconds` is the planned
// length of the run: 6400 picks over 10 give 640 per second.
void report(benchmark::State& state, const std::string& name, const std::vector<double>& kind, double seconds,
            const samples& s) {
  state.counters["per_s"] = static_cast<double>(kind.size()) / seconds;
  state.counters["p50_ms"] = percentile(kind, 0.50);
  state.counters["p99_ms"] = percentile(kind, 0.99);
  state.counters["errors"] = static_cast<double>(s.errors);
  g_figures[name] = {static_cast<double>(kind.size()) / seconds, percentile(kind, 0.99)};
}

void BM_DuelOfTwoBots(benchmark::State& state) {
  if (!service().error.empty()) return state.SkipWithError(service().error.c_str());
  bot host(testing::deck_one()), guest(testing::deck_two());
  if (!host.ok || !guest.ok) return state.SkipWithError("the bots could not sign in or mint");
  samples s;
  // The deadline is looked at between duels, so one that has begun is played to its end. The first
  // failed duel ends the loop.
  const auto until = Clock_::now() + std::chrono::seconds(env_int("VAQ_BENCH_SECONDS", 10));
  for (auto _ : state)
    while (Clock_::now() < until)
      if (!play_duel(host, guest, s)) break;
  state.counters["duels"] = static_cast<double>(s.duels);
  state.counters["round_trip_ms"] = s.all.empty() ? 0 : std::accumulate(s.all.begin(), s.all.end(), 0.0) / static_cast<double>(s.all.size());
  state.counters["p50_ms"] = percentile(s.all, 0.50);
  state.counters["p99_ms"] = percentile(s.all, 0.99);
  state.counters["errors"] = static_cast<double>(s.errors);
}

// `pairs` rooms at once, a thread per room playing duels back to back.
samples rooms_at_once(int pairs, int seconds, bool& ready) {
  std::vector<std::unique_ptr<bot>> bots;
  // Even places get deck one and odd ones deck two, so room p is played by bots 2p and 2p + 1,
  // always with different decks.
  for (int i = 0; i < pairs * 2; ++i) bots.push_back(std::make_unique<bot>(i % 2 ? testing::deck_two() : testing::deck_one()));
  ready = std::all_of(bots.begin(), bots.end(), [](const auto& b) { return b->ok; });
  samples total;
  if (!ready) return total;
  std::mutex merge;
  std::vector<std::thread> threads;
  const auto until = Clock_::now() + std::chrono::seconds(seconds);
  for (int p = 0; p < pairs; ++p)
    threads.emplace_back([&, p] {
      // Each thread collects on its own and takes the lock once, after its last duel, so merging
      // never delays a timed call.
      samples mine;
      while (Clock_::now() < until)
        if (!play_duel(*bots[static_cast<std::size_t>(2 * p)], *bots[static_cast<std::size_t>(2 * p + 1)], mine)) break;
      std::lock_guard lock(merge);
      total.add(mine);
    });
  // The threads hold references to the locals here, so they must all end before the function
  // returns.
  for (auto& t : threads) t.join();
  return total;
}

void BM_Rooms(benchmark::State& state) {
  if (!service().error.empty()) return state.SkipWithError(service().error.c_str());
  const int pairs = static_cast<int>(state.range(0));
  const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
  samples s;
  bool ready = false;
  // The bots are signed up inside this call, so the wall time the library prints includes that.
  // The counters cover only the duels.
  for (auto _ : state) s = rooms_at_once(pairs, seconds, ready);
  if (!ready) return state.SkipWithError("the bots could not sign in or mint");
  // Named by clients, not rooms: 32 pairs become "picks/64", the key main() compares with
  // "game/64".
  report(state, "picks/" + std::to_string(pairs * 2), s.picks, seconds, s);
  state.counters["view_p99_ms"] = percentile(s.views, 0.99);
  state.counters["dream_per_s"] = static_cast<double>(s.all.size()) / seconds;
}

// vaq_game at 64 clients, the same loop shape (sync, then a trip), for the comparison.
void BM_GameBeside(benchmark::State& state) {
  if (!service().error.empty()) return state.SkipWithError(service().error.c_str());
  const int clients = static_cast<int>(state.range(0));
  const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
  std::vector<std::unique_ptr<bot>> bots;
  for (int i = 0; i < clients; ++i) {
    bots.push_back(std::make_unique<bot>(Json::array()));
    // The day's packs, so every trip opens one.
    if (bots.back()->game("claim", Json::object()) != 200) return state.SkipWithError("a claim was refused");
  }
  samples total;
  std::mutex merge;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    const auto until = Clock_::now() + std::chrono::seconds(seconds);
    for (auto& b : bots)
      threads.emplace_back([&, who = b.get()] {
        samples mine;
        while (Clock_::now() < until) {
          long s1 = 0, s2 = 0;
          // Posted directly, not through game(), so the bot's revision stays as the last trip left
          // it.
          mine.views.push_back(timed([&] { s1 = who->http.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})"); }));
          mine.picks.push_back(timed([&] { s2 = who->game("open_pack", {{"count", 1}}); }));
          mine.errors += (s1 != 200) + (s2 != 200);
        }
        std::lock_guard lock(merge);
        total.add(mine);
      });
    for (auto& t : threads) t.join();
  }
  // Only the trips make up the rate, to stand against the picks of BM_Rooms; the syncs are left
  // out just as the views are there.
  report(state, "game/" + std::to_string(clients), total.picks, seconds, total);
  state.counters["sync_p99_ms"] = percentile(total.views, 0.99);
  state.counters["game_per_s"] = static_cast<double>(total.views.size() + total.picks.size()) / seconds;
}

BENCHMARK(BM_DuelOfTwoBots)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The argument counts rooms here but clients in BM_GameBeside, so 32 here matches 64 there. One
// iteration is enough, as each body runs for its own fixed time.
BENCHMARK(BM_Rooms)->Arg(32)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameBeside)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Done before any thread exists, because libcurl's global set-up is not thread-safe in every
  // build.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // A benchmark filter or a skipped run can leave either figure out, and then no ratio is printed.
  if (g_figures.contains("picks/64") && g_figures.contains("game/64")) {
    const auto& dream = g_figures["picks/64"];
    const auto& game = g_figures["game/64"];
    // 640 picks/s against 800 trips/s prints 0.80. In the second ratio a value above 1 means the
    // pick is the slower one.
    std::printf("\nsame run, 64 clients: dream picks/s ÷ game trips/s = %.2f, pick p99 ÷ trip p99 = %.2f\n",
                dream.first / std::max(game.first, 1e-9), dream.second / std::max(game.second, 1e-9));
  }
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
