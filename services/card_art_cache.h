#pragma once
// The card art cache: the root child "CardArtCache". Pictures come from memory, a packaged copy,
// the disk cache or a download, in that order; every file is checked against the digest its
// address names (and the listed size) before it is decoded or kept. At most four downloads run
// at once, each with three attempts. Reading, checking and decoding files run on a small worker
// pool, never on the frame thread; decoded pictures are kept at the largest size a card draws
// them and handed out a few per frame. A list (prefetch) only makes sure every file is here and
// whole: its pictures are decoded when a card asks for them.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/work_pool.h"
#include "engine/io/json.h"
#include "engine/net/http_client.h"
#include "engine/render/texture.h"

namespace vaq::engine {
class SceneTree;
}

namespace vaq::services {

class card_art_cache : public vaq::engine::Node {
 public:
  static constexpr std::int64_t MAX_BYTES = 8'388'608;
  static constexpr std::size_t MAX_FILES = 5'000;
  static constexpr std::size_t MEMORY_PICTURES = 128;
  static constexpr int MAX_SIDE = 4096;
  static constexpr int MAX_RUNNING = 4;
  // The largest a card draws a picture: the art frame of the card component's 360 × 640 face
  // (0.86 × 0.65 of it), which the picture covers. Larger pictures are kept at the size that
  // covers this frame.
  static constexpr int DRAWN_WIDTH = 310;
  static constexpr int DRAWN_HEIGHT = 416;
  // Decoded pictures handed out (and so uploaded by the cards that show them) per frame.
  static constexpr int PICTURES_PER_FRAME = 4;
  static constexpr int WORKERS = 4;
  // Queued downloads handed to the network ahead of their slot (see ahead_): enough that the
  // network never waits for a frame between files, few enough to keep open files bounded.
  static constexpr int SENT_AHEAD = 32;
  // A list's addresses looked for on disk by one job of the worker pool.
  static constexpr std::size_t LIST_LOOK_CHUNK = 16;

  // Download timing; tests may shorten the pauses between attempts.
  struct timing {
    double attempt_seconds = 20.0;
    std::int64_t attempt_wait_ms = 22'000;
    double second_try_after = 2.0;
    double third_try_after = 4.0;
  };

  // `data_dir` holds card_art/; empty means the per-user data folder.
  card_art_cache(vaq::engine::HttpClient& http, std::string data_dir = {});
  ~card_art_cache() override;
  std::string_view type_name() const override { return "card_art_cache"; }

  // The one cache of the program; created as the root child "CardArtCache" on first use (the
  // HTTP client is needed then). Nullptr when it does not exist and no client was given.
  static card_art_cache* service(vaq::engine::SceneTree& tree, vaq::engine::HttpClient* http = nullptr);

  // The backend's project address; picture addresses start with it.
  void set_project_url(std::string url);
  const std::string& project_url() const { return project_url_; }
  std::string public_prefix() const;

  void request_art(const std::string& url);
  bool prefetch(const vaq::engine::Json& files);
  // Takes back the last accepted list, for a caller that handed it over before the content
  // naming it was known to be good: the list before it is the batch again, and the addresses it
  // set on their way (that no card asked for since) stop without counting as failed. Files
  // already kept stay: every file is checked whenever it is read.
  void withdraw_list();
  std::string progress_text() const;
  std::string content_hash(std::string_view url) const;
  bool verified(std::string_view url, std::string_view bytes, std::int64_t expected = 0) const;
  static vaq::engine::TextureRef decode(std::string_view bytes);
  // The decoded picture at the size cards keep it (see DRAWN_WIDTH), or nothing; any thread.
  static std::optional<vaq::engine::RgbaPixels> decode_for_cards(std::string_view bytes);

  // Whether a picture address is fetched from the network (a card component then asks this
  // cache for it): secure web addresses, and addresses under the loopback project address.
  static bool counts_as_remote(std::string_view url, std::string_view project_url);

  // The decoded picture of an address held in memory, or null.
  vaq::engine::TextureRef texture(const std::string& url) const;
  // Downloads running or queued, or files being looked for on disk or checked.
  bool busy() const { return running > 0 || !queue.empty() || looking_ > 0; }
  // A list's files are still being looked for on disk (those missing are then queued and sent).
  bool looking_at_list() const { return list_looks_ > 0; }
  std::string disk_path(std::string_view digest) const;

  vaq::engine::Signal<std::string, vaq::engine::TextureRef> loaded;
  vaq::engine::Signal<> progress_changed;

  // Fields as the content step reads them.
  std::vector<std::pair<std::string, vaq::engine::TextureRef>> textures;  // insertion order
  std::set<std::string> pending;
  std::deque<std::string> queue;
  int running = 0;
  std::map<std::string, std::int64_t> expected_sizes;
  std::vector<std::pair<std::string, std::int64_t>> batch;  // list order
  std::set<std::string> failures;
  // Loaded at least once in this run; for a list's files, found whole on disk or packaged
  // (they are decoded only when shown).
  std::set<std::string> completed;
  timing timings;
  // Attempts that reached the network, for the tests and the benchmark.
  std::int64_t downloads_started = 0;

  // What a look on disk or a download left (the worker pool's answer).
  struct Found;

 private:
  void ask(const std::string& url, bool picture);
  bool begin_look(const std::string& url, bool picture);
  void start_downloads();
  void queue_or_drop(const std::string& url);
  void send_ahead();
  void wake_when_idle();
  vaq::engine::HttpRequest download_request(const std::string& url) const;
  vaq::engine::Task<void> look_locally(std::string url, std::vector<std::string> packaged);
  vaq::engine::Task<void> look_list(std::vector<std::pair<std::string, std::vector<std::string>>> looks);
  vaq::engine::Task<void> fetch(std::string url);
  vaq::engine::Task<Found> download(std::string url);
  vaq::engine::Task<void> download_slot();
  void release_download_slot();
  vaq::engine::Task<void> settle(std::string url, std::optional<vaq::engine::RgbaPixels> picture);
  vaq::engine::Task<void> picture_turn();
  std::vector<std::string> packaged_copies(const std::string& url, const std::string& digest) const;
  void remember(const std::string& url, vaq::engine::TextureRef picture);
  std::int64_t expected_size(const std::string& url) const;
  std::string art_dir() const;

  vaq::engine::HttpClient& http_;
  std::string data_dir_;
  std::string project_url_;
  // Addresses a card asked for while they were only being checked: decoded once they are here.
  std::set<std::string> wanted_;
  // What the last accepted list replaced, and the addresses it set on their way.
  std::vector<std::pair<std::string, std::int64_t>> earlier_batch_;
  std::map<std::string, std::int64_t> earlier_sizes_;
  std::set<std::string> listed_new_;
  // Withdrawn while still pending: looked for on disk still, never fetched from the network.
  std::set<std::string> withdrawn_;
  // The first attempts of the next queued addresses, already handed to the network's lane for
  // picture downloads: one goes out the moment a running download ends there, not a frame later.
  // The fetch that takes the address from the queue takes its exchange from here.
  std::map<std::string, vaq::engine::HttpExchange> ahead_;
  int looking_ = 0;
  int list_looks_ = 0;
  std::uint64_t picture_frame_ = 0;
  int pictures_this_frame_ = 0;
  vaq::engine::WorkPool pool_{WORKERS};
};

}  // namespace vaq::services
