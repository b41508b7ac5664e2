/*
 * Builds the navigation callback, which keeps the host's address, so the host must outlive the
 * action.
 */
#include "ui/kit/kit_action.h"

#include "ui/kit/kit_host.h"

namespace vaq::ui {

kit_action kit_action::go_to(kit_host& host, std::string target) {
  kit_host* h = &host;
  kit_action action([h, target] { h->_go_to(target); });
  action.m_target = std::move(target);
  return action;
}

}  // namespace vaq::ui
