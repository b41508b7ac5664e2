#pragma once
// The update service: whether this build may still play and the state of the game content.
// The request pipeline reads `required`; a 426 reply sets it; every accepted game record hands
// over its content version. Sources: client_updates.cpp (manifest, cache file, release check),
// client_update_content.cpp (artwork lists, content step, summary), android_release.cpp (the
// release-listing lookup and the updater plug-in).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/io/json.h"
#include "services/content_bootstrap.h"

namespace vaq::engine {
class Browser;
class HttpClient;
struct HttpResponse;
class VaqAppUpdater;
}  // namespace vaq::engine

namespace vaq::services {

class card_art_cache;
class supabase_client;

// Where the Android release packages are listed; build settings, replaced in tests.
struct release_listing {
  std::string api_base;    // the code-hosting service's REST address
  std::string owner;
  std::string repository;
  std::string web_base;    // the repository's web address (release downloads live under it)
  static release_listing from_build();
};

class client_updates {
 public:
  static constexpr const char* UPDATE_REQUIRED_TEXT = "请更新客户端后继续游戏。";
  static constexpr const char* CACHE_FILE = "client_updates.json";
  static constexpr const char* PACKAGE_NAME = "VaqCard-Android.apk";

  vaq::engine::Json manifest = vaq::engine::Json::object();
  bool checking = false;
  bool required = false;
  std::string message = "尚未检查更新。";
  std::string content_version;
  std::string content_message = "正在检查卡牌数据…";
  bool syncing_content = false;
  bool startup_ready = false;
  bool checking_apk = false;
  std::int64_t seen_sequence = 0;
  vaq::engine::Json installer_state = vaq::engine::Json::object();
  release_listing listing = release_listing::from_build();

  // Emitted after every change of the fields above that the screens show.
  vaq::engine::Signal<> changed;

  // Hands over what the network parts need and adopts the cached manifest of `data_dir`
  // (empty: the per-user data folder). The program does this once, at creation.
  void attach(vaq::engine::HttpClient& http, card_art_cache* art, vaq::engine::Browser* browser,
              std::string data_dir = {});

  // The server refused this build (426): routine and function calls stop for the rest of the run.
  void mark_update_required();
  // The release check, outside the request pipeline.
  vaq::engine::Task<void> check(supabase_client& cloud);
  // Takes the content version of an accepted game record.
  void accept_content(const vaq::engine::Json& data);
  // Fetches the artwork list of a content version for the card art cache (a task of `cloud`).
  void content_resources(supabase_client& cloud, const std::string& version);
  vaq::engine::Task<void> fetch_content_resources(supabase_client& cloud, std::string version);
  // Runs the content step again.
  vaq::engine::Task<bool> sync_content(content_host host);
  std::string summary() const;
  // Looks up the newest Android package and opens its download in the browser.
  vaq::engine::Task<void> download_latest_apk();
  // Per frame where the platform has the updater plug-in.
  void poll_installer(double delta, vaq::engine::VaqAppUpdater& updater);

  // The release check's reply: a valid manifest at least as new as the adopted one is adopted
  // and cached; `message` tells the outcome.
  void take_release_reply(const vaq::engine::HttpResponse& reply);
  // A manifest as this build accepts it.
  static bool valid_manifest(const vaq::engine::Json& value);
  std::string cache_path() const;

 private:
  void adopt(const vaq::engine::Json& valid);
  void write_cache() const;

  vaq::engine::HttpClient* http_ = nullptr;
  card_art_cache* art_ = nullptr;
  vaq::engine::Browser* browser_ = nullptr;
  std::string data_dir_;
  double installer_clock_ = 0;
};

}  // namespace vaq::services
