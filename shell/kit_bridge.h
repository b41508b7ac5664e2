#pragma once
// The shell controller as the host of the kit's views: busy flag, status line, navigation,
// re-render, confirmation, display metrics and the interface motion. One bridge per shell, kept
// as the shell's child so that it outlives every view built with it.
#include "engine/core/node.h"
#include "ui/kit/kit_host.h"

namespace vaq::shell {

class main;

class kit_bridge : public vaq::engine::Node, public vaq::ui::kit_host {
 public:
  explicit kit_bridge(main& shell) : m_shell(shell) { set_name("KitBridge"); }
  std::string_view type_name() const override { return "kit_bridge"; }

  // The shell's bridge, made on first use.
  static kit_bridge& of(main& shell);
  main& shell() const { return m_shell; }

  bool cloud_busy() const override;
  std::string feedback() const override;
  void _go_to(const std::string& target) override;
  void _render() override;
  void _confirm(const std::string& message, std::function<void()> action) override;
  bool reduced_motion() const override;
  void press_bounce(vaq::engine::Control& control) override;
  void enter_motion(vaq::engine::Control& control) override;

 private:
  main& m_shell;
};

}  // namespace vaq::shell
