#pragma once
// What a control of the kit does when pressed: a plain callback, or the host's navigation to a
// page. Navigation is kept recognisable so that the way home ("主页") can stay enabled while the
// host is busy.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vaq::ui {

class kit_host;

class kit_action {
 public:
  kit_action() = default;
  kit_action(std::function<void()> callback) : m_callback(std::move(callback)) {}
  template <typename F>
    requires std::is_invocable_r_v<void, F>
  kit_action(F callback) : m_callback(std::move(callback)) {}

  // The host's `_go_to(target)`.
  static kit_action go_to(kit_host& host, std::string target);

  bool valid() const { return static_cast<bool>(m_callback); }
  bool is_go_to(std::string_view target) const { return m_target && *m_target == target; }
  void operator()() const {
    if (m_callback) m_callback();
  }

 private:
  std::function<void()> m_callback;
  std::optional<std::string> m_target;
};

}  // namespace vaq::ui
