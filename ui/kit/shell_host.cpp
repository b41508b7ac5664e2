#include "ui/kit/shell_host.h"

#include "shell/device_settings.h"
#include "shell/main.h"
#include "shell/ui_motion.h"

namespace vaq::ui {

namespace {
constexpr const char* NODE_NAME = "KitHost";
}

shell_host::shell_host(vaq::shell::main& shell) : m_shell(shell) { set_name(NODE_NAME); }

shell_host& shell_host::of(vaq::shell::main& shell) {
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
  if (auto* motion = vaq::shell::ui_motion::instance()) motion->press(control);
}

void shell_host::enter_motion(vaq::engine::Control& control) {
  if (auto* motion = vaq::shell::ui_motion::instance()) motion->enter(control);
}

}  // namespace vaq::ui
