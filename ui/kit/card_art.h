#pragma once
// The card art lookup the card component uses: `request_art(url)` and the `loaded` event, which
// is emitted for every picture obtained, for any caller's address, possibly at once from inside
// request_art; failures are never reported.
//
// Stand-in until the shared card art cache of the online services is wired in: it serves
// packaged pictures ("res://…" or a path under the packaged root) and never answers remote
// addresses.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/signal.h"
#include "engine/core/weak.h"
#include "engine/render/texture.h"

namespace vaq::ui {

class card_art {
 public:
  virtual ~card_art() = default;
  virtual void request_art(const std::string& url);
  // Addresses the card hands to request_art (the card art store), as opposed to packaged paths.
  virtual bool is_remote(std::string_view url) const;

  vaq::engine::Signal<std::string, vaq::engine::TextureRef> loaded;

  // Cards hold the lookup weakly: it may go before them when the program ends.
  std::weak_ptr<const void> lifetime() const { return m_life.lifetime(); }

 private:
  vaq::engine::LifetimeToken m_life;
};

// A packaged picture by its source ("res://x" or a path relative to the packaged root), decoded
// once and kept; null when the file is missing or not a picture.
vaq::engine::TextureRef packaged_picture(const std::string& source);
// The file path of a packaged source, empty when it is not a packaged form.
std::string packaged_path(std::string_view source);

}  // namespace vaq::ui
