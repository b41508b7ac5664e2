/*
 * Connects the interface kit to the running shell. Most calls pass straight to the shell, its
 * device settings or its motion service, and the host keeps no copy of their state. The exception
 * is card art, where an adapter around the shared cache is made on first use and then kept.
 */
#include "ui/kit/shell_host.h"

#include "services/card_art_cache.h"
#include "shell/device_settings.h"
#include "shell/main.h"
#include "shell/ui_motion.h"
#include "ui/kit/card_art.h"

namespace vaq::ui {

namespace {

constexpr const char* NODE_NAME = "KitHost";

// The card component's art lookup served by the shared cache of the online services.
class cache_art final : public card_art {
 public:
  // The connection captures this, so it must be undone in the destructor. The cache is held weakly
  // because it may go first; requests are then dropped.
  explicit cache_art(vaq::services::card_art_cache& cache) : m_cache(cache) {
    m_connection = cache.loaded.connect(
        [this](const std::string& url, vaq::engine::TextureRef picture) { loaded.emit(url, picture); });
  }
  ~cache_art() override {
    if (auto* cache = m_cache.get()) cache->loaded.disconnect(m_connection);
  }
  void request_art(const std::string& url) override {
    if (auto* cache = m_cache.get()) cache->request_art(url);
  }
  // The loopback project's own addresses count as remote too.
  bool is_remote(std::string_view url) const override {
    if (url.starts_with("https://")) return true;
    const auto* cache = m_cache.get();
    // The added slash makes the match end at a whole address, so a project on port 80 does not
    // claim one on port 8080.
    return cache && !cache->project_url().empty() && url.starts_with(cache->project_url() + "/");
  }

 private:
  vaq::engine::Weak<vaq::services::card_art_cache> m_cache;
  vaq::engine::ConnectionId m_connection = 0;
};

}  // namespace

shell_host::shell_host(vaq::shell::main& shell) : m_shell(shell) { set_name(NODE_NAME); }

shell_host& shell_host::of(vaq::shell::main& shell) {
  // Looks among direct children only and reuses a match, so repeated calls share one host and its
  // art adapter.
  if (auto* existing = dynamic_cast<shell_host*>(shell.find_child(NODE_NAME, false))) return *existing;
  return shell.add<shell_host>(shell);
}

bool shell_host::cloud_busy() const { return m_shell.cloud_busy; }

std::string shell_host::feedback() const { return m_shell.feedback ? m_shell.feedback->text() : std::string(); }

void shell_host::_go_to(const std::string& target) { m_shell._go_to(target); }

void shell_host::_render() { m_shell._render(); }

void shell_host::_confirm(const std::string& message, std::function<void()> action) {
  m_shell._confirm(message, std::move(action));
}

bool shell_host::foil_effect() const { return vaq::shell::device_settings::value_bool("foil"); }

bool shell_host::reduced_motion() const { return vaq::shell::device_settings::reduced(); }

void shell_host::press_bounce(vaq::engine::Control& control) {
  // Without a motion service the control simply does not move.
  if (auto* motion = vaq::shell::ui_motion::instance()) motion->press(control);
}

void shell_host::enter_motion(vaq::engine::Control& control) {
  if (auto* motion = vaq::shell::ui_motion::instance()) motion->enter(control);
}

card_art& shell_host::art() {
  if (m_art) return *m_art;
  // Until the host is in a tree and the service is available, the base lookup is returned and
  // nothing is stored, so a later call can still switch to the cache.
  if (tree())
    if (auto* cache = vaq::services::card_art_cache::service(*tree(), &m_shell.http())) {
      m_art = std::make_unique<cache_art>(*cache);
      return *m_art;
    }
  return kit_host::art();
}

}  // namespace vaq::ui
