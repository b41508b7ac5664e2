/*
 * Passes what the kit's views ask of their host on to the shell controller, the device settings or
 * the motion object, and keeps no state beyond the shell reference.
 */
#include "shell/kit_bridge.h"

#include "shell/device_settings.h"
#include "shell/main.h"
#include "shell/ui_motion.h"

namespace vaq::shell {

kit_bridge& kit_bridge::of(main& shell) {
  // The name must match the one set in the constructor, or every call would add another bridge.
  if (auto* found = dynamic_cast<kit_bridge*>(shell.find_child("KitBridge", false))) return *found;
  return shell.add<kit_bridge>(shell);
}

bool kit_bridge::cloud_busy() const { return m_shell.cloud_busy; }
std::string kit_bridge::feedback() const { return m_shell.status(); }
void kit_bridge::_go_to(const std::string& target) { m_shell._go_to(target); }
void kit_bridge::_render() { m_shell._render(); }
void kit_bridge::_confirm(const std::string& message, std::function<void()> action) {
  m_shell._confirm(message, std::move(action));
}
bool kit_bridge::reduced_motion() const { return device_settings::reduced(); }
void kit_bridge::press_bounce(vaq::engine::Control& control) {
  // Without a motion instance the control simply gets no effect.
  if (ui_motion* motion = ui_motion::instance()) motion->press(control);
}
void kit_bridge::enter_motion(vaq::engine::Control& control) {
  if (ui_motion* motion = ui_motion::instance()) motion->enter(control);
}

}  // namespace vaq::shell
