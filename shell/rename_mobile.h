#pragma once
// The wide rename overlay "RenameMobile": a shade over the page with one name field, an error
// line, "取消" and "保存". Plain engine controls until the landscape paper frame exists.
#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"

namespace vaq::shell {

class main;

class rename_mobile : public vaq::engine::Control {
 public:
  rename_mobile();
  std::string_view type_name() const override { return "rename_mobile"; }

  void build(main& host);
  void submit();
  void dismiss();
  bool saving() const { return m_saving; }

 private:
  vaq::engine::Task<void> save(std::string name);
  void set_saving(bool on);

  main* m_host = nullptr;
  vaq::engine::LineEdit* m_input = nullptr;
  vaq::engine::Label* m_error = nullptr;
  vaq::engine::Button* m_cancel = nullptr;
  vaq::engine::Button* m_save = nullptr;
  bool m_saving = false;
};

}  // namespace vaq::shell
