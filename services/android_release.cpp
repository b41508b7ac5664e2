// The Android release lookup on the code-hosting service's release listing, and the updater
// plug-in's poll where the platform has it.
#include <algorithm>
#include <cctype>

#include "engine/platform/browser.h"
#include "engine/platform/plugins.h"
#include "services/client_updates.h"
#include "services/client_version.h"

#ifndef VAQ_RELEASE_API_BASE
#define VAQ_RELEASE_API_BASE "https://api.github.com"
#endif
#ifndef VAQ_RELEASE_OWNER
#define VAQ_RELEASE_OWNER "vaqcard"
#endif
#ifndef VAQ_RELEASE_REPOSITORY
#define VAQ_RELEASE_REPOSITORY "vaqcard"
#endif
#ifndef VAQ_RELEASE_WEB_BASE
#define VAQ_RELEASE_WEB_BASE "https://github.com/vaqcard/vaqcard"
#endif

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::Task;

release_listing release_listing::from_build() {
  // Filled by position, so the order must follow the members of release_listing.
  return {VAQ_RELEASE_API_BASE, VAQ_RELEASE_OWNER, VAQ_RELEASE_REPOSITORY, VAQ_RELEASE_WEB_BASE};
}

namespace {

// One to nine digits, so the largest value is 999999999 and the later std::stoll cannot overflow.
// The cast is needed because std::isdigit is undefined for negative char values.
bool digits(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The build number of "android-X.Y.Z-bN", or -1 for any other tag.
std::int64_t tag_build(std::string_view tag) {
  if (!tag.starts_with("android-")) return -1;
  // 8 is the length of "android-". From "android-1.4.2-b57" this leaves "1.4.2-b57"; the "-b" is
  // then found at 5, the version is "1.4.2" and the build 57.
  tag.remove_prefix(8);
  const auto b = tag.find("-b");
  if (b == std::string_view::npos || !digits(tag.substr(b + 2))) return -1;
  std::string_view version = tag.substr(0, b);
  for (int part = 0; part < 3; ++part) {
    const auto dot = version.find('.');
    const std::string_view number = part < 2 ? version.substr(0, dot) : version;
    if (!digits(number) || (part < 2 && dot == std::string_view::npos)) return -1;
    version = part < 2 ? version.substr(dot + 1) : std::string_view();
  }
  return std::stoll(std::string(tag.substr(b + 2)));
}

// The newest acceptable download above this build, empty when none.
std::string best_download(const Json& releases, const release_listing& listing) {
  // Starting from the running build means an equal or older release is never offered.
  std::int64_t best = client_version::BUILD;
  std::string chosen;
  for (const Json& release : releases) {
    if (!release.is_object() || release.value("draft", false) != false || release.value("prerelease", false) != false)
      continue;
    const Json tag = release.value("tag_name", Json());
    const std::int64_t build = tag.is_string() ? tag_build(tag.get<std::string>()) : -1;
    if (build <= best) continue;
    // The address is put together here and the asset must match it exactly, so an address from the
    // reply is never opened merely because it was listed.
    const std::string expected = listing.web_base + "/releases/download/" + tag.get<std::string>() + "/" +
                                 client_updates::PACKAGE_NAME;
    for (const Json& asset : release.value("assets", Json::array())) {
      if (asset.is_object() && asset.value("browser_download_url", Json()) == Json(expected) &&
          asset.value("name", Json()) == Json(client_updates::PACKAGE_NAME)) {
        // Raised only once the package is found. With build 60 lacking the package and build 58
        // having it, 58 is chosen, whatever order the listing has.
        best = build;
        chosen = expected;
        break;
      }
    }
  }
  return chosen;
}

std::vector<std::string> listing_headers() { return {"Accept: application/vnd.github+json", "User-Agent: VaqCard"}; }

}  // namespace

Task<void> client_updates::download_latest_apk() {
  // The flag stays set across the wait below, so a second call made meanwhile returns at once
  // without another request or message.
  if (checking_apk || !http_) co_return;
  checking_apk = true;
  content_message = "正在检查安卓新版…";
  changed.emit();
  const std::string url =
      listing.api_base + "/repos/" + listing.owner + "/" + listing.repository + "/releases?per_page=100";
  const auto reply = co_await content_bootstrap::request(*http_, url, listing_headers());
  // A failed request and a reply that is not a list both end in the same "try again" message; an
  // empty list counts as being up to date.
  if (reply && reply->is_array()) {
    const std::string download = best_download(*reply, listing);
    if (download.empty()) {
      content_message = "已经是最新版本了。";
    } else {
      content_message = "已打开新版 APK 下载，请在下载完成后确认安装。";
      // The success text is set first and replaced when there is no browser or open_url returns a
      // non-empty text.
      if (!browser_ || !browser_->open_url(download).empty()) content_message = "无法打开下载，请稍后重试。";
    }
  } else {
    content_message = "暂时无法检查新版，请检查网络后重试。";
  }
  checking_apk = false;
  changed.emit();
}

void client_updates::poll_installer(double delta, vaq::engine::VaqAppUpdater& updater) {
  // Gathers frame time so the plug-in is asked at intervals, not every frame. With a delta of 0.1
  // the third call polls at 0.3, and the surplus is dropped by the reset.
  installer_clock_ += delta;
  if (installer_clock_ < 0.25) return;
  installer_clock_ = 0;
  const auto state = vaq::engine::parse_json(updater.pollUpdate());
  // An unreadable answer or an unchanged state emits nothing, so listeners run only on a real
  // change.
  if (!state || !state->is_object() || *state == installer_state) return;
  installer_state = *state;
  changed.emit();
}

}  // namespace vaq::services
