// The card art cache's fetches: a packaged copy or the disk cache under both names, then up to
// three downloads that stream into a ".part" file, which is only renamed into the cache once it
// verifies. Every file is read, checked and decoded on the worker pool; the frame thread only
// hands the results on, a few pictures per frame.
//
// Sections: work on the pool · looking locally · downloads · handing out. Tasks are awaited by
// name: g++ 12 destroys some temporaries of a co_await expression twice. Cache files are written
// and renamed without waiting for the disk: each is checked against its digest whenever it is
// read, so one a crash left torn is deleted and fetched again.
#include "engine/core/task_scheduler.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "services/card_art_cache.h"
#include "services/connection_check.h"

namespace vaq::services {

using vaq::engine::Files;
using vaq::engine::RgbaPixels;
using vaq::engine::Task;

// What a look on disk or a download left: a whole copy in the cache (or packaged), and the
// picture when one was asked for.
struct card_art_cache::Found {
  bool here = false;
  std::optional<RgbaPixels> picture;
};

namespace {

// --- Work on the pool: plain values in and out, nothing of the cache ---

bool whole(std::string_view bytes, const std::string& digest, std::int64_t expected) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  if (bytes.empty() || length > card_art_cache::MAX_BYTES) return false;
  if (expected > 0 && length != expected) return false;
  return !digest.empty() && vaq::engine::Crypto::sha256_hex(bytes) == digest;
}

struct Place {
  std::vector<std::string> packaged;  // in the order tried
  std::string current;                // the disk cache name
  std::string older;                  // the older disk cache name
  std::string digest;
  std::int64_t expected = 0;
};

// Made outside the coroutines: g++ 12 mishandles braced initialisation in a coroutine frame.
Place place_of(std::vector<std::string> packaged, std::string current, std::string older, std::string digest,
               std::int64_t expected) {
  Place place;
  place.packaged = std::move(packaged);
  place.current = std::move(current);
  place.older = std::move(older);
  place.digest = std::move(digest);
  place.expected = expected;
  return place;
}

// A packaged copy counts when it decodes (or, when only the file is asked for, when it is the
// listed file); a disk copy must verify first, and one that does not is deleted. A copy that
// decodes under the older name moves to the current one.
card_art_cache::Found find_locally(const Place& place, bool picture) {
  card_art_cache::Found found;
  for (const std::string& path : place.packaged) {
    auto bytes = Files::read(path, card_art_cache::MAX_BYTES);
    if (!bytes.ok()) continue;
    if (picture) found.picture = card_art_cache::decode_for_cards(bytes.value);
    found.here = picture ? found.picture.has_value() : whole(bytes.value, place.digest, place.expected);
    if (found.here) return found;
  }
  for (const std::string& path : {place.current, place.older}) {
    if (!Files::exists(path)) continue;
    auto bytes = Files::read(path, card_art_cache::MAX_BYTES);
    if (!bytes.ok() || !whole(bytes.value, place.digest, place.expected)) {
      // A damaged or foreign file is dropped so a download replaces it.
      Files::remove(path);
      continue;
    }
    if (picture && !(found.picture = card_art_cache::decode_for_cards(bytes.value))) continue;
    if (path == place.older) Files::rename_over(place.older, place.current);
    found.here = true;
    return found;
  }
  return found;
}

// A downloaded ".part" file becomes the cache file when it verifies (and decodes, when the
// picture is asked for); otherwise it is removed.
card_art_cache::Found keep_download(const std::string& part, const Place& place, bool picture) {
  card_art_cache::Found found;
  auto bytes = Files::read(part, card_art_cache::MAX_BYTES);
  bool good = bytes.ok() && whole(bytes.value, place.digest, place.expected);
  if (good && picture) good = (found.picture = card_art_cache::decode_for_cards(bytes.value)).has_value();
  if (good && Files::rename_over(part, place.current).empty()) {
    found.here = true;
    return found;
  }
  Files::remove(part);
  // A picture that verified but could not be kept on disk still shows for this run.
  found.here = found.picture.has_value();
  return found;
}

// The pool's tasks, made outside the coroutines that await them.
Task<card_art_cache::Found> look_on(vaq::engine::WorkPool& pool, Place place, bool picture) {
  return pool.run<card_art_cache::Found>([place = std::move(place), picture] { return find_locally(place, picture); });
}

Task<card_art_cache::Found> keep_on(vaq::engine::WorkPool& pool, std::string part, Place place, bool picture) {
  return pool.run<card_art_cache::Found>(
      [part = std::move(part), place = std::move(place), picture] { return keep_download(part, place, picture); });
}

// Several files of a list, only the file wanted (no picture), in order.
Task<std::vector<card_art_cache::Found>> looks_on(vaq::engine::WorkPool& pool, std::vector<Place> places) {
  return pool.run<std::vector<card_art_cache::Found>>([places = std::move(places)] {
    std::vector<card_art_cache::Found> found;
    found.reserve(places.size());
    for (const Place& place : places) found.push_back(find_locally(place, false));
    return found;
  });
}

// Which of several places hold their file at all, packaged or on disk, before any is read.
Task<std::vector<bool>> held_on(vaq::engine::WorkPool& pool, std::vector<Place> places) {
  return pool.run<std::vector<bool>>([places = std::move(places)] {
    std::vector<bool> held;
    held.reserve(places.size());
    for (const Place& place : places) {
      bool any = Files::exists(place.current) || Files::exists(place.older);
      for (const std::string& path : place.packaged) any = any || Files::exists(path);
      held.push_back(any);
    }
    return held;
  });
}

}  // namespace

// --- Looking locally ---

Task<void> card_art_cache::look_locally(std::string url, std::vector<std::string> packaged) {
  const std::string digest = content_hash(url);
  Place place = place_of(std::move(packaged), disk_path(digest), disk_path(vaq::engine::Crypto::sha256_hex(url)),
                         digest, expected_size(url));
  for (;;) {
    const bool picture = wanted_.contains(url);
    Task<Found> look = look_on(pool_, place, picture);
    Found found = co_await std::move(look);
    // A card asked for the picture while only the file was looked for: look again, decoding.
    if (found.here && !picture && wanted_.contains(url)) continue;
    if (found.here) {
      Task<void> settling = settle(url, std::move(found.picture));
      co_await std::move(settling);
    } else if (withdrawn_.erase(url)) {
      pending.erase(url);
    } else {
      queue.push_back(url);
      start_downloads();
    }
    withdrawn_.erase(url);
    --looking_;
    wake_when_idle();
    co_return;
  }
}

// A chunk of a list: as look_locally for each address, with one job for the chunk.
Task<void> card_art_cache::look_list(std::vector<std::pair<std::string, std::vector<std::string>>> looks) {
  std::vector<Place> places;
  places.reserve(looks.size());
  for (auto& [url, packaged] : looks) {
    const std::string digest = content_hash(url);
    places.push_back(place_of(packaged, disk_path(digest), disk_path(vaq::engine::Crypto::sha256_hex(url)), digest,
                              expected_size(url)));
  }
  // First only whether each file is there at all: those that are not go out at once, without
  // waiting for the others to be read and checked.
  Task<std::vector<bool>> seeing = held_on(pool_, places);
  const std::vector<bool> held = co_await std::move(seeing);
  std::vector<std::size_t> present;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    if (held[i]) present.push_back(i);
    else queue_or_drop(looks[i].first);
  }
  start_downloads();
  // Whoever waits for the list's downloads to be sent looks at once.
  if (--list_looks_ == 0)
    if (const vaq::engine::TaskScheduler* scheduler = vaq::engine::detail::current_scheduler())
      scheduler->wake_signal()->wake();
  if (!present.empty()) {
    std::vector<Place> reads;
    reads.reserve(present.size());
    for (const std::size_t i : present) reads.push_back(std::move(places[i]));
    Task<std::vector<Found>> looking = looks_on(pool_, std::move(reads));
    std::vector<Found> found = co_await std::move(looking);
    for (std::size_t k = 0; k < present.size(); ++k) {
      const std::string& url = looks[present[k]].first;
      // A card asked for the picture meanwhile: that address is looked for again, decoding.
      if (found[k].here && wanted_.contains(url)) {
        start(look_locally(url, std::move(looks[present[k]].second)));
        continue;
      }
      if (found[k].here) {
        Task<void> settling = settle(url, std::nullopt);
        co_await std::move(settling);
        withdrawn_.erase(url);
        --looking_;
      } else {
        queue_or_drop(url);
      }
    }
    start_downloads();
  }
  wake_when_idle();
}

// A listed file that is not here: queued for a download, unless its list was withdrawn.
void card_art_cache::queue_or_drop(const std::string& url) {
  if (withdrawn_.erase(url)) pending.erase(url);
  else queue.push_back(url);
  --looking_;
}

// --- Downloads ---

// Whoever waits for the cache to be idle looks at once, not at the next frame slot.
void card_art_cache::wake_when_idle() {
  if (busy()) return;
  if (const vaq::engine::TaskScheduler* scheduler = vaq::engine::detail::current_scheduler())
    scheduler->wake_signal()->wake();
}

void card_art_cache::start_downloads() {
  while (running < MAX_RUNNING && !queue.empty()) {
    std::string url = std::move(queue.front());
    queue.pop_front();
    ++running;
    start(fetch(std::move(url)));
  }
  send_ahead();
}

constexpr const char* DOWNLOAD_LANE = "card-art";

vaq::engine::HttpRequest card_art_cache::download_request(const std::string& url) const {
  vaq::engine::HttpRequest request;
  request.url = url;
  request.timeout_seconds = timings.attempt_seconds;
  request.max_body_bytes = MAX_BYTES;
  request.body_file = disk_path(content_hash(url)) + ".part";
  request.sync_body_file = false;
  request.digest_body = true;
  request.allow_plain_http = is_loopback_project(project_url());
  // At most MAX_RUNNING in flight on the network, whoever started them.
  request.lane = DOWNLOAD_LANE;
  request.lane_limit = MAX_RUNNING;
  return request;
}

// The first SENT_AHEAD queued addresses go ahead to the lane.
void card_art_cache::send_ahead() {
  std::size_t looked = 0;
  for (const std::string& url : queue) {
    if (looked++ >= static_cast<std::size_t>(SENT_AHEAD)) break;
    if (ahead_.contains(url)) continue;
    Files::make_dirs(art_dir());
    ahead_.emplace(url, http_.start(download_request(url)));
  }
}

card_art_cache::~card_art_cache() {
  for (auto& [url, exchange] : ahead_) exchange.cancel();
}

// Runs with a download slot taken (start_downloads); download() gives it back as soon as the
// network is done with, so checking a file never keeps the next download waiting.
Task<void> card_art_cache::fetch(std::string url) {
  ++looking_;
  Task<Found> downloading = download(url);
  Found found = co_await std::move(downloading);
  if (found.here) {
    Task<void> settling = settle(url, std::move(found.picture));
    co_await std::move(settling);
  } else {
    // A withdrawn address stops without having failed.
    if (!withdrawn_.contains(url)) failures.insert(url);
    pending.erase(url);
    wanted_.erase(url);
  }
  withdrawn_.erase(url);
  --looking_;
  progress_changed.emit();
  wake_when_idle();
}

Task<void> card_art_cache::download_slot() {
  co_await vaq::engine::until_woken([this] { return running < MAX_RUNNING; });
  ++running;
}

void card_art_cache::release_download_slot() {
  --running;
  start_downloads();
}

Task<card_art_cache::Found> card_art_cache::download(std::string url) {
  const std::string digest = content_hash(url);
  Place place = place_of({}, disk_path(digest), {}, digest, expected_size(url));
  const std::string part = place.current + ".part";
  const double pauses[] = {0.0, timings.second_try_after, timings.third_try_after};
  for (double pause : pauses) {
    if (pause > 0) {
      co_await vaq::engine::seconds(pause);
      if (withdrawn_.contains(url)) co_return Found{};
      Task<void> slot = download_slot();
      co_await std::move(slot);
    }
    vaq::engine::HttpResponse reply;
    bool given_up = false;
    for (;;) {
      vaq::engine::HttpExchange exchange;
      ++downloads_started;
      if (auto sent = ahead_.find(url); pause == 0 && sent != ahead_.end()) {
        exchange = std::move(sent->second);
        ahead_.erase(sent);
      } else {
        Files::make_dirs(art_dir());
        exchange = http_.start(download_request(url));
      }
      given_up = false;
      Task<vaq::engine::HttpResponse> waiting =
          http_.wait(exchange, static_cast<double>(timings.attempt_wait_ms) / 1000.0,
                     [this, &url, &given_up] { return given_up = withdrawn_.contains(url); });
      reply = co_await std::move(waiting);
      exchange.cancel();
      // Asked for again while it was giving up: the attempt goes out again, in the same slot.
      if (!given_up || withdrawn_.contains(url)) break;
    }
    release_download_slot();
    if (given_up) co_return Found{};
    if (!reply.ok() || reply.status != 200) continue;
    const bool picture = wanted_.contains(url);
    Found found;
    if (!picture) {
      // Only the file is wanted: the digest taken as it arrived settles it, without reading it back.
      const bool whole_file = reply.body_sha256 == digest && reply.body_bytes > 0 &&
                              (place.expected <= 0 || reply.body_bytes == place.expected);
      found.here = whole_file && Files::rename_over(part, place.current).empty();
      if (!found.here) Files::remove(part);
    } else {
      Task<Found> keep = keep_on(pool_, part, place, picture);
      found = co_await std::move(keep);
    }
    // Asked for while it was being checked: decoded from the cache file it now is.
    if (found.here && !found.picture && wanted_.contains(url)) {
      Task<Found> look = look_on(pool_, place, true);
      found = co_await std::move(look);
    }
    if (found.here) co_return found;
  }
  co_return Found{};
}

// --- Handing out ---

// A file that is here ends its request: with a picture it is remembered (and loaded is heard),
// without one it counts as completed.
Task<void> card_art_cache::settle(std::string url, std::optional<RgbaPixels> picture) {
  if (picture) {
    Task<void> turn = picture_turn();
    co_await std::move(turn);
    remember(url, vaq::engine::Texture::from_pixels(std::move(*picture)));
  } else {
    completed.insert(url);
    failures.erase(url);
  }
  pending.erase(url);
  wanted_.erase(url);
  progress_changed.emit();
}

// At most PICTURES_PER_FRAME pictures per frame, so a page of new cards spreads their uploads.
Task<void> card_art_cache::picture_turn() {
  const vaq::engine::TaskScheduler* scheduler = vaq::engine::detail::current_scheduler();
  if (!scheduler) co_return;
  co_await vaq::engine::until_woken([this, scheduler] {
    if (scheduler->frame() != picture_frame_) {
      picture_frame_ = scheduler->frame();
      pictures_this_frame_ = 0;
    }
    if (pictures_this_frame_ >= PICTURES_PER_FRAME) return false;
    ++pictures_this_frame_;
    return true;
  });
}

}  // namespace vaq::services
