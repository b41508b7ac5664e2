#pragma once
// The searchable picker for long drop-downs: a transparent trigger laid over the drop-down takes
// its presses and opens a full-window list with a title, a search field and one big button per
// item. A choice selects the item and raises the drop-down's own item_selected, so pages and the
// remembered selections react as to any choice. Marks on the drop-down: "picker_title",
// "picker_hint" (std::string).
#include <string>

#include "engine/core/canvas_layer.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "engine/gui/scroll_container.h"

namespace vaq::ui {

class set_picker : public vaq::engine::Button {
 public:
  static constexpr const char* NAME = "SetPickerTrigger";
  static constexpr int LAYER = 250;
  static constexpr const char* DEFAULT_TITLE = "选择套牌";
  static constexpr const char* DEFAULT_HINT = "输入套牌名称搜索";

  explicit set_picker(vaq::engine::OptionButton& source);
  std::string_view type_name() const override { return "set_picker"; }

  // Gives the drop-down its picker; a drop-down that has one keeps it.
  static set_picker& attach(vaq::engine::OptionButton& option);
  static set_picker* of(const vaq::engine::OptionButton& option);
  // Whether some picker under root has its window open.
  static bool any_open(const vaq::engine::Node& root);

  bool is_open() const { return frame.get() != nullptr; }
  void open();
  void close();
  void choose(int index);
  void fill();

  vaq::engine::Weak<vaq::engine::OptionButton> source;
  vaq::engine::Weak<vaq::engine::CanvasLayer> layer;
  vaq::engine::Weak<vaq::engine::Control> frame;
  vaq::engine::LineEdit* search = nullptr;
  vaq::engine::Label* count = nullptr;
  vaq::engine::ScrollContainer* scroll = nullptr;
  vaq::engine::VBoxContainer* list = nullptr;
  vaq::engine::Rect2 last_bounds;

 protected:
  void on_enter_tree() override;

 private:
  void step();
  void fit();
  vaq::engine::Control* m_shade = nullptr;
  bool m_keys = false;
};

}  // namespace vaq::ui
