#pragma once
// An image view for avatars and space covers: the default avatar, a round mask, and a remote JPEG
// loaded into a process-wide cache. A remote picture is taken only from an https address or from
// the local service's loopback project address, only with status 200, as a JPEG within the size
// limits and never through a redirect; anything else leaves the picture the view had.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "engine/gui/texture_rect.h"
#include "engine/render/texture.h"

namespace vaq::engine {
class HttpClient;
}

namespace vaq::ui {

class profile_image : public vaq::engine::TextureRect {
 public:
  static constexpr std::size_t CACHE_LIMIT = 32;
  static constexpr std::int64_t MAX_BODY_BYTES = 3145728;
  static constexpr int MAX_SIDE = 2048;
  static constexpr double TIMEOUT_SECONDS = 12.0;
  static constexpr const char* AVATAR_PICTURE = "res://assets/presentation/鱼的标志.png";

  profile_image();
  std::string_view type_name() const override { return "profile_image"; }

  // The packaged default avatar (a 400 × 400 region of the fish emblem); null when missing.
  static vaq::engine::TextureRef default_avatar();
  // Draws the view through the round mask.
  void make_round();
  // Loads and shows a remote picture; the request belongs to this view.
  void show_url(const std::string& url);

  // --- Process-wide set-up (the shell, at start) ---
  static void set_http(vaq::engine::HttpClient* http);
  // The backend's project address; its loopback form lets pictures come from the local service.
  static void set_project_url(std::string url);
  // Whether an address may be fetched at all.
  static bool accepts(const std::string& url);
  static bool cached(const std::string& url);
  static std::size_t cache_size();
  static void clear_cache();

 private:
  vaq::engine::Task<void> fetch(std::string url);
};

}  // namespace vaq::ui
