#pragma once
// The wide rename overlay "RenameMobile", on the landscape social paper frame: the frame's
// backdrop becomes a shade that takes the pointer, and a panel centred in the safe area holds
// one name field, an error line, "取消" and "保存".
#include "engine/core/task.h"
#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "ui/kit/social_mobile_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using vaq::shell::main;

class rename_mobile : public vaq::ui::social_mobile_paper {
 public:
  static constexpr vaq::engine::Vec2 PANEL{860.0f, 470.0f};

  rename_mobile();
  std::string_view type_name() const override { return "rename_mobile"; }

  void build(main& host);
  void submit();
  void dismiss();
  bool saving() const { return m_saving; }
  // Keeps the panel centred in the safe area; the overlay is never re-rendered.
  void _fit() override;

 private:
  vaq::engine::Task<void> save(std::string name);
  void set_saving(bool on);

  main* m_host = nullptr;
  vaq::engine::Control* m_layer = nullptr;
  vaq::engine::LineEdit* m_input = nullptr;
  vaq::engine::Label* m_error = nullptr;
  vaq::engine::Button* m_cancel = nullptr;
  vaq::engine::Button* m_save = nullptr;
  bool m_saving = false;
};

}  // namespace vaq::features
