// The card art cache's fetches: the disk cache under both names, then up to three downloads
// that stream into a ".part" file, which is only renamed into the cache once it verifies.
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "services/card_art_cache.h"
#include "services/connection_check.h"

namespace vaq::services {

using vaq::engine::Files;
using vaq::engine::Task;
using vaq::engine::TextureRef;

void card_art_cache::start_downloads() {
  while (running < MAX_RUNNING && !queue.empty()) {
    std::string url = std::move(queue.front());
    queue.pop_front();
    ++running;
    start(fetch(std::move(url)));
  }
}

Task<void> card_art_cache::fetch(std::string url) {
  const std::string digest = content_hash(url);
  TextureRef picture = from_disk(url, digest);
  if (!picture) picture = co_await download(url, digest);
  if (picture) remember(url, std::move(picture));
  else failures.insert(url);
  pending.erase(url);
  --running;
  start_downloads();
  progress_changed.emit();
}

TextureRef card_art_cache::from_disk(const std::string& url, const std::string& digest) {
  const std::string current = disk_path(digest);
  const std::string older = disk_path(vaq::engine::Crypto::sha256_hex(url));
  for (const std::string& path : {current, older}) {
    if (!Files::exists(path)) continue;
    auto bytes = Files::read(path, MAX_BYTES);
    if (!bytes.ok() || !verified(url, bytes.value, expected_size(url))) {
      // A damaged or foreign file is dropped so the download below replaces it.
      Files::remove(path);
      continue;
    }
    TextureRef picture = decode(bytes.value);
    if (!picture) continue;
    if (path == older) Files::move_replace(older, current);
    return picture;
  }
  return nullptr;
}

Task<TextureRef> card_art_cache::download(const std::string& url, const std::string& digest) {
  const std::string target = disk_path(digest);
  const std::string part = target + ".part";
  const double pauses[] = {0.0, timings.second_try_after, timings.third_try_after};
  for (double pause : pauses) {
    if (pause > 0) co_await vaq::engine::seconds(pause);
    Files::make_dirs(art_dir());
    vaq::engine::HttpRequest request;
    request.url = url;
    request.timeout_seconds = timings.attempt_seconds;
    request.max_body_bytes = MAX_BYTES;
    request.body_file = part;
    request.allow_plain_http = is_loopback_project(project_url());
    ++downloads_started;
    auto exchange = http_.start(std::move(request));
    const auto reply = co_await http_.wait(exchange, static_cast<double>(timings.attempt_wait_ms) / 1000.0);
    exchange.cancel();
    if (!reply.ok() || reply.status != 200) continue;
    auto bytes = Files::read(part, MAX_BYTES);
    TextureRef picture;
    if (bytes.ok() && verified(url, bytes.value, expected_size(url))) picture = decode(bytes.value);
    if (picture && Files::move_replace(part, target).empty()) co_return picture;
    Files::remove(part);
    // A picture that verified but could not be kept on disk still shows for this run.
    if (picture) co_return picture;
  }
  co_return nullptr;
}

}  // namespace vaq::services
