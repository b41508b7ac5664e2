#pragma once
// The shell controller as the kit's host: one per shell, kept as its child "KitHost", so page
// builders registered with the shell can hand it to a view's build.
//
//   view.build(vaq::ui::shell_host::of(shell));
#include <memory>

#include "engine/core/node.h"
#include "ui/kit/kit_host.h"

namespace vaq::shell {
class main;
}

namespace vaq::ui {

class shell_host final : public vaq::engine::Node, public kit_host {
 public:
  explicit shell_host(vaq::shell::main& shell);
  std::string_view type_name() const override { return "shell_host"; }

  // The host of a shell, made on first use.
  static shell_host& of(vaq::shell::main& shell);

  bool cloud_busy() const override;
  std::string feedback() const override;
  void _go_to(const std::string& target) override;
  void _render() override;
  void _confirm(const std::string& message, std::function<void()> action) override;
  bool foil_effect() const override;
  bool reduced_motion() const override;
  void press_bounce(vaq::engine::Control& control) override;
  void enter_motion(vaq::engine::Control& control) override;
  // The shared card art cache (made on first use); the packaged stand-in without a tree.
  card_art& art() override;

  vaq::shell::main& shell() const { return m_shell; }

 private:
  vaq::shell::main& m_shell;
  std::unique_ptr<card_art> m_art;
};

}  // namespace vaq::ui
