// Sections: the one instance · addresses and checks · lists and requests · fetching · memory.
#include "services/card_art_cache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/scene_tree.h"
#include "engine/core/task_scheduler.h"
#include "engine/image/image_codec.h"
#include "engine/image/image_ops.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"
#include "services/connection_check.h"

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::TextureRef;

namespace {

constexpr std::string_view BUCKET_PATH = "/storage/v1/object/public/card-art/";

bool is_hex_digest(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A whole number of bytes from 1 to MAX_BYTES, as a list entry gives it.
std::int64_t listed_size(const Json& value) {
  if (value.is_number_unsigned() || value.is_number_integer()) {
    const auto size = value.get<std::int64_t>();
    return size >= 1 && size <= card_art_cache::MAX_BYTES ? size : 0;
  }
  if (value.is_number_float()) {
    const double size = value.get<double>();
    if (size >= 1.0 && size <= static_cast<double>(card_art_cache::MAX_BYTES) && size == static_cast<std::int64_t>(size))
      return static_cast<std::int64_t>(size);
  }
  return 0;
}

}  // namespace

// --- The one instance ---

card_art_cache::card_art_cache(vaq::engine::HttpClient& http, std::string data_dir)
    : vaq::engine::Node("CardArtCache"), http_(http), data_dir_(std::move(data_dir)) {}

card_art_cache* card_art_cache::service(vaq::engine::SceneTree& tree, vaq::engine::HttpClient* http) {
  if (auto* found = dynamic_cast<card_art_cache*>(tree.root().find_child("CardArtCache", false))) return found;
  if (!http) return nullptr;
  return &tree.root().add<card_art_cache>(*http);
}

void card_art_cache::set_project_url(std::string url) { project_url_ = std::move(url); }

std::string card_art_cache::public_prefix() const { return project_url_ + std::string(BUCKET_PATH); }

std::string card_art_cache::art_dir() const {
  return (data_dir_.empty() ? vaq::engine::Paths::data_dir() : data_dir_) + "/card_art";
}

std::string card_art_cache::disk_path(std::string_view digest) const {
  return art_dir() + "/" + std::string(digest) + ".bin";
}

// --- Addresses and checks ---

std::string card_art_cache::content_hash(std::string_view url) const {
  if (project_url_.empty()) return {};
  const std::string prefix = public_prefix();
  if (!url.starts_with(prefix)) return {};
  const std::string_view name = url.substr(prefix.size());
  const auto dot = name.find('.');
  if (name.find('/') != std::string_view::npos || dot == std::string_view::npos) return {};
  const std::string_view extension = name.substr(dot + 1);
  if (extension != "png" && extension != "jpg" && extension != "jpeg" && extension != "webp") return {};
  if (!is_hex_digest(name.substr(0, dot))) return {};
  return lower(name.substr(0, dot));
}

bool card_art_cache::verified(std::string_view url, std::string_view bytes, std::int64_t expected) const {
  const auto length = static_cast<std::int64_t>(bytes.size());
  if (bytes.empty() || length > MAX_BYTES) return false;
  if (expected > 0 && length != expected) return false;
  const std::string digest = content_hash(url);
  return !digest.empty() && vaq::engine::Crypto::sha256_hex(bytes) == digest;
}

namespace {

std::optional<vaq::engine::Image> decode_image(std::string_view bytes) {
  if (static_cast<std::int64_t>(bytes.size()) > card_art_cache::MAX_BYTES) return std::nullopt;
  vaq::engine::ImageLimits limits;
  limits.max_bytes = card_art_cache::MAX_BYTES;
  limits.max_width = card_art_cache::MAX_SIDE;
  limits.max_height = card_art_cache::MAX_SIDE;
  limits.max_pixels = static_cast<std::int64_t>(card_art_cache::MAX_SIDE) * card_art_cache::MAX_SIDE;
  auto image = vaq::engine::ImageCodec::decode(bytes, limits);
  if (!image.ok() || image.value.empty()) return std::nullopt;
  return std::move(image.value);
}

}  // namespace

TextureRef card_art_cache::decode(std::string_view bytes) {
  auto picture = decode_image(bytes);
  if (!picture) return nullptr;
  return vaq::engine::Texture::from_pixels(vaq::engine::RgbaPixels(picture->width(), picture->height(), picture->data()));
}

std::optional<vaq::engine::RgbaPixels> card_art_cache::decode_for_cards(std::string_view bytes) {
  auto picture = decode_image(bytes);
  if (!picture) return std::nullopt;
  // Scaled down to cover the largest frame a card draws it in; never up.
  const double scale = std::max(static_cast<double>(DRAWN_WIDTH) / picture->width(),
                                static_cast<double>(DRAWN_HEIGHT) / picture->height());
  if (scale < 1.0) {
    // Rounded up, less a hair so the side that meets the frame exactly stays at the frame's size.
    const int width = std::max(1, static_cast<int>(std::ceil(picture->width() * scale - 1e-6)));
    const int height = std::max(1, static_cast<int>(std::ceil(picture->height() * scale - 1e-6)));
    *picture = vaq::engine::ImageOps::resize_lanczos3(*picture, width, height);
  }
  return vaq::engine::RgbaPixels(picture->width(), picture->height(), picture->data());
}

bool card_art_cache::counts_as_remote(std::string_view url, std::string_view project_url) {
  if (url.starts_with("https://")) return true;
  return is_loopback_project(project_url) && url.size() > project_url.size() + 1 && url.starts_with(project_url) &&
         url[project_url.size()] == '/';
}

// --- Lists and requests ---

bool card_art_cache::prefetch(const Json& files) {
  if (!files.is_array() || files.size() > MAX_FILES) return false;
  std::vector<std::pair<std::string, std::int64_t>> accepted;
  accepted.reserve(files.size());
  for (const Json& entry : files) {
    if (!entry.is_object()) return false;
    const auto url = entry.find("url");
    const auto sha = entry.find("sha256");
    const auto size = entry.find("size");
    if (url == entry.end() || !url->is_string() || sha == entry.end() || !sha->is_string() || size == entry.end())
      return false;
    const std::string digest = content_hash(url->get<std::string>());
    const std::int64_t bytes = listed_size(*size);
    if (digest.empty() || sha->get<std::string>() != digest || bytes == 0) return false;
    accepted.emplace_back(url->get<std::string>(), bytes);
  }
  earlier_batch_ = std::exchange(batch, std::move(accepted));
  earlier_sizes_ = expected_sizes;
  listed_new_.clear();
  for (const auto& [url, size] : batch) expected_sizes[url] = size;
  // Copied: a picture that loads at once may make a listener hand over another list.
  const auto listed = batch;
  // The list's files are looked for on disk a chunk per job, not one job each.
  std::vector<std::pair<std::string, std::vector<std::string>>> looks;
  for (const auto& entry : listed) {
    if (!begin_look(entry.first, false)) continue;
    listed_new_.insert(entry.first);
    looks.emplace_back(entry.first, packaged_copies(entry.first, content_hash(entry.first)));
    if (looks.size() == LIST_LOOK_CHUNK) {
      ++list_looks_;
      start(look_list(std::exchange(looks, {})));
    }
  }
  if (!looks.empty()) {
    ++list_looks_;
    start(look_list(std::move(looks)));
  }
  progress_changed.emit();
  return true;
}

void card_art_cache::withdraw_list() {
  batch = std::move(earlier_batch_);
  expected_sizes = std::move(earlier_sizes_);
  earlier_batch_ = batch;
  earlier_sizes_ = expected_sizes;
  for (const std::string& url : std::exchange(listed_new_, {})) {
    if (!pending.contains(url) || wanted_.contains(url)) continue;
    if (const auto queued = std::find(queue.begin(), queue.end(), url); queued != queue.end()) {
      queue.erase(queued);
      pending.erase(url);
      if (const auto sent = ahead_.find(url); sent != ahead_.end()) {
        sent->second.cancel();
        ahead_.erase(sent);
      }
      continue;
    }
    // Being looked for or downloaded: it ends where it is (see look_list and download).
    withdrawn_.insert(url);
  }
  progress_changed.emit();
  // A download in flight gives up in the next frame that runs; one is made to run.
  if (const vaq::engine::TaskScheduler* scheduler = vaq::engine::detail::current_scheduler())
    scheduler->wake_signal()->wake();
}

void card_art_cache::request_art(const std::string& url) { ask(url, true); }

// A card asks for the picture; a list only for the file. Either way the address is pending until
// the file is found, fetched or given up, and a card that asks meanwhile gets the picture then.
void card_art_cache::ask(const std::string& url, bool picture) {
  if (begin_look(url, picture)) start(look_locally(url, packaged_copies(url, content_hash(url))));
}

// True when the address must be looked for: it is pending from now on.
bool card_art_cache::begin_look(const std::string& url, bool picture) {
  if (auto held = texture(url)) {
    loaded.emit(url, held);
    return false;
  }
  if (pending.contains(url)) {
    if (picture) wanted_.insert(url);
    // Asked for again after its list was withdrawn: it is fetched after all.
    withdrawn_.erase(url);
    return false;
  }
  if (content_hash(url).empty()) return false;
  pending.insert(url);
  if (picture) wanted_.insert(url);
  ++looking_;
  return true;
}

// Where packaged copies of the file name would be, named now (the packaged root may change
// later); whether they exist is left to the worker that reads them, off the frame thread.
std::vector<std::string> card_art_cache::packaged_copies(const std::string& url, const std::string& digest) const {
  const std::string name = url.substr(public_prefix().size());
  const std::string extension = name.substr(name.find('.'));
  std::vector<std::string> paths;
  for (const std::string& candidate : {name, digest + extension}) {
    const std::string path = vaq::engine::Paths::resolve("res://assets/cards/content/" + candidate);
    if (!path.empty() && (paths.empty() || paths.back() != path)) paths.push_back(path);
  }
  return paths;
}

std::string card_art_cache::progress_text() const {
  int done = 0;
  int failed = 0;
  std::int64_t done_bytes = 0;
  std::int64_t total_bytes = 0;
  for (const auto& [url, size] : batch) {
    total_bytes += size;
    if (completed.contains(url)) {
      ++done;
      done_bytes += size;
    }
    if (failures.contains(url)) ++failed;
  }
  char retry[64] = "";
  if (failed > 0) std::snprintf(retry, sizeof retry, " · %d 张待重试", failed);
  char line[160];
  std::snprintf(line, sizeof line, "卡牌数据 %d / %d · %.1f / %.1f MB%s", done, static_cast<int>(batch.size()),
                static_cast<double>(done_bytes) / 1048576.0, static_cast<double>(total_bytes) / 1048576.0, retry);
  return line;
}

// --- Memory ---

TextureRef card_art_cache::texture(const std::string& url) const {
  for (const auto& [held, picture] : textures)
    if (held == url) return picture;
  return nullptr;
}

void card_art_cache::remember(const std::string& url, TextureRef picture) {
  std::erase_if(textures, [&](const auto& entry) { return entry.first == url; });
  // First in, first out: showing a picture again does not keep it longer.
  if (textures.size() >= MEMORY_PICTURES) textures.erase(textures.begin());
  textures.emplace_back(url, picture);
  completed.insert(url);
  failures.erase(url);
  loaded.emit(url, picture);
  progress_changed.emit();
}

std::int64_t card_art_cache::expected_size(const std::string& url) const {
  const auto found = expected_sizes.find(url);
  return found == expected_sizes.end() ? 0 : found->second;
}

}  // namespace vaq::services
