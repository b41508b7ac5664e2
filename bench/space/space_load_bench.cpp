// The player space's routines against a real vaq-server process on loopback, beside vaq_game on
// the same server in the same run, with 100,000 players in the store (written straight into it,
// beside the bench's own signed-up clients). 64 clients (threads, one keep-alive connection and
// one player each) run, for VAQ_BENCH_SECONDS each:
//   top     page 0 of the coins or the level board (every other request), with the caller's row
//   deep    a random page of the 10,000, the deepest offsets included
//   sync    vaq_game sync, the reference of a read
//   trip    vaq_game open_pack 1, the reference of a change
// and then VAQ_BENCH_UPLOADS (4) each of
//   upload  a 1920×640 cover of exactly 2 MiB, a different picture every time (each is stored)
// on SQLite and on a throwaway PostgreSQL cluster. VAQ_BENCH_ENGINES ("sqlite", "postgresql")
// narrows the run, VAQ_BENCH_PLAYERS changes the 100,000.
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <map>
#include <random>

#include <sodium.h>

#include "bench/support/load_harness.h"
#include "server/core/crypto.h"
#include "server/store/database.h"

using namespace vaq::bench::load;

namespace {

// Sets the number of threads and of per-thread result slots, and the count the start gate waits
// for. The report title in main spells out 64 as text, so a change here needs one there.
constexpr int CLIENTS = 64;

// A 1920×640 JPEG padded to exactly `size` bytes with comment segments after its start marker,
// in Base64; the offset of the padding's first character in the text.
std::pair<std::string, std::size_t> cover_of_size(std::size_t size)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long length = 0;
    // With a null buffer and zero length the library allocates the output itself and enlarges it
    // as needed. The pointer and length are final only after jpeg_finish_compress, so the bytes
    // are copied after it and the buffer is then released with free.
    jpeg_mem_dest(&info, &out, &length);
    info.image_width = 1920;
    info.image_height = 640;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the input description has to be set before this
    // call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> line(1920 * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 1920; ++x) {
            line[x * 3] = static_cast<unsigned char>(x ^ info.next_scanline);
            line[x * 3 + 1] = static_cast<unsigned char>(x * 7);
            line[x * 3 + 2] = static_cast<unsigned char>(info.next_scanline * 3);
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), length);
    std::free(out);
    jpeg_destroy_compress(&info);
    std::string comments;
    while (bytes.size() + comments.size() < size) {
        const std::size_t left = size - bytes.size() - comments.size();
        // A comment segment is a two-byte marker, a two-byte length that counts itself, and the
        // body. The length field tops out at 65535, so the largest whole segment is 65537 bytes.
        std::size_t segment = std::min<std::size_t>(65537, left);
        // A rest of 1 to 4 bytes is too small for the next segment, so this one gives up 5 bytes.
        // With 65540 left, 65537 would leave 3; 65532 leaves 8, which becomes a segment with a
        // 4-byte body.
        if (left - segment > 0 && left - segment < 5) segment -= 5;
        const std::size_t body = segment - 4;
        comments += std::string("\xFF\xFE", 2) + static_cast<char>((body + 2) >> 8) + static_cast<char>((body + 2) & 0xFF);
        comments += std::string(body, 'x');
    }
    // The first two bytes are the start-of-image marker, which must stay in front.
    bytes.insert(2, comments);
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The encoded length from libsodium includes the terminating zero, which must not end up in
    // the JSON string.
    text.pop_back();
    // Four Base64 characters carry three bytes, so character 16 begins at byte 12. The first
    // comment's body starts at byte 6, after the start marker and the segment's 4-byte head, so
    // text replaced from here changes comment bytes and leaves the picture data alone.
    return {text, 16};
}

// Keyed "engine/kind", for example "sqlite/top". run_kind writes an entry, replacing an earlier
// one of the same key; count_kinds and the final report take the whole map.
Figures figures;

// The sign-up's status is not looked at; the token request decides. Without a token the client is
// still returned and still sends the sync, so callers check the shape of `record` before using it.
Client signed_in(const std::string& base, const std::string& email, Json* record = nullptr)
{
    Client c(base, kDefaultPublishableKey);
    Json cred = {{"email", email}, {"password", "secret12"}}, reply;
    c.post("/auth/v1/signup", cred.dump());
    c.post("/auth/v1/token?grant_type=password", cred.dump(), &reply);
    if (reply.is_object() && reply.contains("access_token")) c.set_token(reply["access_token"].get<std::string>());
    c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", record ? record : &reply);
    return c;
}

// `players` accounts and records like the template's, with spread coins, levels and investment.
std::string fill(const Setup& setup, int players, const Json& state_template)
{
    // Opens the store a second time from this process, beside the server's own connection, so no
    // request passes through the server.
    auto db = vaq::server::open_store(setup.store, setup.data_dir);
    // A fixed seed gives the same coins, levels and investments on every run; the ids are fresh
    // each time.
    std::mt19937 rng(7);
    const int batch = 5000;
    // One transaction per 5000 players: 100,000 make 20 commits, and std::min cuts the last batch
    // short when the count is not a multiple.
    for (int from = 0; from < players; from += batch)
        vaq::server::run_write(*db, [&](vaq::server::WriteTransaction& tx) {
            auto& c = tx.conn();
            for (int i = from; i < std::min(players, from + batch); ++i) {
                const std::string id = vaq::server::crypto::uuid_v4();
                Json state = state_template;
                state["coins"] = static_cast<std::int64_t>(rng() % 200000);  // many ties
                state["workshop"]["level"] = static_cast<std::int64_t>(rng() % 30) + 1;
                state["workshop"]["invested"] = static_cast<std::int64_t>(rng() % 50) * 10;
                state["player_name"] = "旅人" + std::to_string(i);
                c.prepare("INSERT INTO users (id, email, password_hash, confirmed, created_at) VALUES (?, ?, 'x', 1, 0)")
                    .bind(1, id)
                    .bind(2, "filled" + std::to_string(i) + "@example.com")
                    .run();
                c.prepare("INSERT INTO players (user_id, revision, state, updated_at) VALUES (?, 1, ?, 0)")
                    .bind(1, id)
                    .bind(2, state.dump())
                    .run();
            }
            tx.commit();
        });
    return {};
}

// Signs up 64 new players for this kind, holds them at a gate until all are ready, then runs them
// together and merges their samples into `figures`. Sign-up stays out of the recorded samples and
// seconds.
void run_kind(const std::string& base, const std::string& engine, const std::string& kind, int seconds, int pages)
{
    // Encoded once, on the first call, and shared by later kinds and engines; each upload thread
    // edits its own copy.
    static const auto cover = cover_of_size(2 * 1024 * 1024);
    const int uploads = env_int("VAQ_BENCH_UPLOADS", 4);
    std::vector<Kind> parts(CLIENTS);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // A plain value shared without a lock: it is written before `go` is set and read only after a
    // thread has seen `go`, and that order makes the reads valid.
    Clock_::time_point until;
    for (int i = 0; i < CLIENTS; ++i)
        threads.emplace_back([&, i] {
            Json record;
            Client c = signed_in(base, engine + kind + std::to_string(i) + "@example.com", &record);
            std::int64_t revision = record.is_object() ? record.value("revision", std::int64_t{0}) : 0;
            std::string content = record.is_object() ? record.value("content_version", "") : "";
            std::int64_t media_revision = 0;
            // The claim runs before the gate, so it is not measured, but it can move the record
            // on; the first open_pack must expect the revision from its reply.
            if (kind == "trip") {
                Json body = {{"p_action", "claim"}, {"p_args", Json::object()}, {"p_request", vaq::server::crypto::uuid_v4()},
                             {"p_expected", revision}, {"p_content", content}};
                std::string raw;
                if (c.post("/rest/v1/rpc/vaq_game", body.dump(), nullptr, &raw) == 200)
                    revision = std::atoll(raw.c_str() + raw.rfind("\"revision\":") + 11);
            }
            std::string picture = kind == "upload" ? cover.first : std::string();
            std::mt19937 pick(static_cast<unsigned>(i));
            ++ready;
            while (!go) std::this_thread::yield();
            Kind& k = parts[i];
            // Uploads are counted, the other kinds are timed. A request begun just before `until`
            // still finishes and is counted, and the elapsed time includes it.
            for (long n = 0; kind == "upload" ? n < uploads : Clock_::now() < until; ++n) {
                long s = 0;
                k.ms.push_back(timed([&] {
                    if (kind == "upload") {
                        // Another picture each time: the padding's text names the client and the try.
                        const std::string mark = "A" + std::to_string(i) + "B" + std::to_string(n) + "C";
                        picture.replace(cover.second, mark.size(), mark);
                        Json body = {{"kind", "background"}, {"revision", media_revision}, {"image", picture}};
                        s = c.post("/functions/v1/vaq-profile-upload", body.dump());
                        // The next upload must name the revision this one produced, so it advances
                        // only on success.
                        if (s == 200) ++media_revision;
                        return;
                    }
                    if (kind == "trip") {
                        Json body = {{"p_action", "open_pack"}, {"p_args", {{"count", 1}}}, {"p_request", vaq::server::crypto::uuid_v4()},
                                     {"p_expected", revision}, {"p_content", content}};
                        std::string raw;
                        s = c.post("/rest/v1/rpc/vaq_game", body.dump(), nullptr, &raw);
                        if (s == 200) revision = std::atoll(raw.c_str() + raw.rfind("\"revision\":") + 11);
                        return;
                    }
                    if (kind == "sync") {
                        s = c.post("/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})");
                        return;
                    }
                    // Even requests ask for coins, odd ones for level. With 10,000 pages the
                    // random page runs from 0 to 9,999; `pages` must be above zero for the
                    // remainder.
                    Json body = {{"p_kind", n % 2 ? "level" : "coins"},
                                 {"p_page", kind == "top" ? 0 : static_cast<int>(pick() % static_cast<unsigned>(pages))}};
                    s = c.post("/rest/v1/rpc/vaq_leaderboard", body.dump());
                }));
                ++k.requests;
                // A failed request also keeps its time in the samples.
                if (s != 200) ++k.errors;
            }
        });
    while (ready < CLIENTS) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    until = Clock_::now() + std::chrono::seconds(seconds);
    const auto t0 = Clock_::now();
    go = true;
    for (auto& t : threads) t.join();
    Kind all;
    all.seconds = std::chrono::duration<double>(Clock_::now() - t0).count();
    for (Kind& k : parts) {
        all.ms.insert(all.ms.end(), k.ms.begin(), k.ms.end());
        all.requests += k.requests;
        all.errors += k.errors;
    }
    figures[engine + "/" + kind] = std::move(all);
}

void BM_Space(benchmark::State& state, std::string engine)
{
    const int seconds = env_int("VAQ_BENCH_SECONDS", 10);
    const int players = env_int("VAQ_BENCH_PLAYERS", 100000);
    Setup setup(engine, 1, VAQ_SERVER_BINARY, [](Json& body) {
        body["station_config"]["daily_demo_packs"] = 1000000000;  // tickets never run out
    });
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    Json record;
    signed_in(setup.base, "template@example.com", &record);
    if (!record.is_object() || !record.contains("state")) {
        state.SkipWithError("no record to copy");
        return;
    }
    // timed gives milliseconds, hence the division. The fill happens once, outside the measured
    // loop, and is reported as its own counter.
    const double fill_seconds = timed([&] { fill(setup, players, record["state"]); }) / 1000;
    for (auto _ : state) {
        double took = 0;
        // This time also covers each kind's sign-ups, so it is longer than the seconds kept in
        // `figures`.
        for (const char* kind : {"top", "deep", "sync", "trip", "upload"})
            took += timed([&] { run_kind(setup.base, engine, kind, seconds, players / 10); });
        state.SetIterationTime(took / 1000);
    }
    count_kinds(state, figures, engine + "/", {"top", "deep", "sync", "trip", "upload"});
    state.counters["fill_s"] = fill_seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    // Each pair sets a kind against its reference: the two reads against sync, the upload against
    // trip.
    return run_per_engine(argc, argv, "BM_Space", BM_Space,
                          "the space beside vaq_game (same run, same server, 64 clients)", figures,
                          {{"top", "sync"}, {"deep", "sync"}, {"upload", "trip"}});
}
