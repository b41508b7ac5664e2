/*
 * Puts a searchable list window in front of an existing drop-down and hands the choice back to it.
 * The trigger is a child of the drop-down and copies its size and disabled state on every process
 * step. Opening builds the whole window anew in its own canvas layer, places it and fills the
 * list; each edit of the search text fills the list again. Closing queues that layer for deletion
 * and clears the pointers into it, so the weak frame reference alone tells whether the picker is
 * open.
 */
#include "ui/kit/set_picker.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/panel_container.h"
#include "engine/gui/texture_rect.h"
#include "engine/gui/theme.h"
#include "model/text.h"
#include "ui/kit/home_view.h"
#include "ui/kit/mobile_safe_area.h"
#include "ui/kit/paper_theme.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::ui {

using namespace vaq::engine;

namespace {

StyleBox skin(Color background = Color::white()) {
  StyleBox box = StyleBox::flat(background, Color::from_hex("a3aa99"), 2.0f, 14.0f);
  box.content_margin = Margins::all(18);
  return box;
}

// A missing mark, one of another type and an empty string all give the fallback.
std::string mark(const OptionButton& option, const char* key, const char* fallback) {
  const auto* text = option.meta_as<std::string>(key);
  return text && !text->empty() ? *text : std::string(fallback);
}

// Works byte by byte. The unsigned char parameter matters, because tolower is undefined for the
// negative values that UTF-8 bytes have where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Depth-first search that shares one flag, so the remaining branches return at once after the
// first open picker is found.
void collect_open(const Node& node, bool& open) {
  if (open) return;
  if (const auto* trigger = dynamic_cast<const set_picker*>(&node); trigger && trigger->is_open()) {
    open = true;
    return;
  }
  for (const auto& child : node.children()) collect_open(*child, open);
}

}  // namespace

set_picker::set_picker(OptionButton& option) : source(&option) {
  set_name(NAME);
  // Every state gets an empty box, so the drop-down underneath stays visible through the trigger.
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
    add_theme_stylebox_override(state, StyleBox::none());
  set_focus_mode(FocusMode::All);
  on_pressed = [this] { open(); };
  set_process_callback([this](double) { step(); });
}

set_picker& set_picker::attach(OptionButton& option) {
  // A second trigger would stack on the first, so repeated calls return the one already there.
  if (set_picker* existing = of(option)) return *existing;
  // The drop-down's own list never opens: the trigger over it takes every press.
  option.set_focus_mode(FocusMode::None);
  option.set_mouse_filter(MouseFilter::Ignore);
  auto& trigger = option.add<set_picker>(option);
  trigger.set_anchors_preset(AnchorPreset::FullRect);
  trigger.set_rect({{0, 0}, option.size()});
  trigger.set_disabled(option.is_disabled());
  return trigger;
}

set_picker* set_picker::of(const OptionButton& option) {
  for (const auto& child : option.children())
    if (auto* trigger = dynamic_cast<set_picker*>(child.get())) return trigger;
  return nullptr;
}

bool set_picker::any_open(const Node& root) {
  bool open = false;
  collect_open(root, open);
  return open;
}

void set_picker::on_enter_tree() {
  Button::on_enter_tree();
  // One interceptor serves the trigger for its whole life, also when it leaves the tree and enters
  // again.
  if (m_keys || !gui()) return;
  m_keys = true;
  // Escape closes an open picker, also while its search field has the focus.
  gui()->input().add_interceptor(*this, [this](const InputEvent& event) {
    const auto* key = std::get_if<KeyEvent>(&event);
    if (!key || key->key != Key::Escape || !key->pressed || !is_open()) return false;
    close();
    return true;
  });
}

// Does nothing once the drop-down is gone. The comparisons avoid setting an unchanged size or
// state on each step, and an open window is fitted again in case the screen area changed.
void set_picker::step() {
  OptionButton* option = source.get();
  if (!option) return;
  if (size() != option->size()) set_rect({{0, 0}, option->size()});
  if (is_disabled() != option->is_disabled()) set_disabled(option->is_disabled());
  if (is_open()) fit();
}

void set_picker::open() {
  OptionButton* option = source.get();
  // A second press while open must not build another layer, since the members can refer to just
  // one.
  if (!option || option->is_disabled() || is_open()) return;
  auto& canvas_layer = add<CanvasLayer>(LAYER);
  canvas_layer.set_name("SetPickerLayer");
  layer = &canvas_layer;
  auto& shade = canvas_layer.add<ColorRect>(Color(0, 0, 0, 0.22f));
  shade.set_name("SetPickerShade");
  shade.set_mouse_filter(MouseFilter::Stop);
  m_shade = &shade;

  auto& window = canvas_layer.add<PanelContainer>();
  window.set_name("SetPickerWindow");
  StyleBox box = skin();
  box.content_margin = Margins::all(30);
  window.add_theme_stylebox_override("panel", box);
  ThemeRef theme = Theme::make();
  theme->set_default_font(option->theme_font());
  theme->set_default_font_size(34);
  paper_theme::apply(*theme);
  window.set_theme(theme);
  frame = &window;

  auto& column = window.add<VBoxContainer>();
  column.set_separation(20);
  auto& header = column.add<HBoxContainer>();
  auto& title = header.add<Label>(mark(*option, "picker_title", DEFAULT_TITLE));
  title.set_name("SetPickerTitle");
  title.set_font_size(42);
  title.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  title.set_vertical_alignment(VAlign::Center);
  auto& shut = header.add<Button>("关闭");
  shut.set_name("SetPickerClose");
  shut.set_custom_minimum_size({160, 90});
  shut.on_pressed = [this] { close(); };

  auto& row = column.add<HBoxContainer>();
  row.set_separation(16);
  auto& field = row.add<LineEdit>();
  field.set_name("SetSearch");
  field.set_custom_minimum_size({0, 90});
  field.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  field.set_placeholder(mark(*option, "picker_hint", DEFAULT_HINT));
  field.text_changed.connect([this](const std::string&) { fill(); });
  // Enter only hides an on-screen keyboard; the picker stays open.
  LineEdit* f = &field;
  // The field is captured by pointer, which holds because the connection belongs to that same
  // field.
  field.text_submitted.connect([f](const std::string&) { f->release_focus(); });
  search = &field;
  auto& clear = row.add<Button>("清空");
  clear.set_name("SetSearchClear");
  clear.set_custom_minimum_size({160, 90});
  clear.on_pressed = [this] {
    if (search) search->set_text("");
    fill();
  };

  auto& counter = column.add<Label>();
  counter.set_name("SetResultCount");
  count = &counter;
  auto& area = column.add<ScrollContainer>();
  area.set_name("SetResultsScroll");
  area.set_horizontal_enabled(false);
  area.set_size_flags_vertical(size_flags::EXPAND_FILL);
  scroll = &area;
  auto& entries = area.add<VBoxContainer>();
  entries.set_name("SetResults");
  entries.set_separation(16);
  entries.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  list = &entries;

  // Forgets the area of the previous opening. Otherwise fit would find it unchanged, return early
  // and leave the new window without size or position.
  last_bounds = {};
  fit();
  fill();
}

void set_picker::fit() {
  Control* window = frame.get();
  if (!window || !tree()) return;
  const Rect2 bounds{{0, 0}, tree()->window_size()};
  Rect2 safe = bounds;
  // Set before the early return below, and to the full window, so the shade also covers the
  // margins outside the safe area.
  if (m_shade) m_shade->set_rect(bounds);
  // Phones keep the window inside the display's safe area.
  for (Node* n = parent(); n; n = n->parent()) {
    auto* view = dynamic_cast<home_view*>(n);
    // The nearest home_view with a host decides and the climb stops there; one without a host is
    // passed over.
    if (!view || !view->host) continue;
    if (mobile_safe_area::reads_display(*view)) {
      const DisplayMetrics metrics = view->host->display();
      if (metrics.safe_area.has_area()) {
        auto& root = *view;
        const Rect2 mapped = mobile_safe_area::from_screen(root, metrics.safe_area, metrics.screen_transform);
        const Vec2 origin = root.global_position();
        // The mapped area is local to the view, while the canvas layer is placed in window
        // coordinates, so the view's global origin is added.
        safe = safe.intersection({mapped.position + origin, mapped.size});
      }
    }
    break;
  }
  if (safe == last_bounds) return;
  last_bounds = safe;
  // At 1920x1080 the factor is 1.2 and 1600x900 units are available, so the window is 1300x840
  // units, or 1560x1008 pixels, placed at (180, 36). At 1080x1920 the factor is again 1.2, but the
  // width shrinks to 852 units.
  const float factor = std::min(safe.size.y / 900.0f, safe.size.x / 900.0f);
  if (factor <= 0) return;
  const Vec2 available = safe.size / factor;
  const Vec2 size{std::min(1300.0f, available.x - 48), std::min(840.0f, available.y - 48)};
  window->set_scale({factor, factor});
  window->set_size(size);
  // The size is in units before scaling, so it is multiplied by the factor to centre the window.
  window->set_position(safe.center() - size * factor * 0.5f);
}

void set_picker::fill() {
  OptionButton* option = source.get();
  if (!option || !list) return;
  list->clear_children();
  const std::string query = lower(vaq::model::text::trim(search ? search->text() : std::string()));
  int found = 0;
  for (int i = 0; i < option->item_count(); ++i) {
    const std::string& text = option->item_text(i);
    // An empty query keeps every item. Matching is by substring and ignores ASCII case, so "alp"
    // finds both "Alpha" and "Alps".
    if (!query.empty() && lower(text).find(query) == std::string::npos) continue;
    ++found;
    const bool chosen = option->selected() == i;
    auto& entry = list->add<Button>((chosen ? "✓  " : "") + text);
    // Names and presses use the item's index in the drop-down, not its row: if items 0 and 2
    // match, the second row is SetResult_2 and chooses 2.
    entry.set_name("SetResult_" + std::to_string(i));
    entry.set_text_alignment(TextAlign::Left);
    entry.set_clip_contents(true);
    entry.set_tooltip_text(text);
    entry.set_custom_minimum_size({0, 105});
    entry.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    entry.set_disabled(option->is_item_disabled(i));
    entry.add_theme_stylebox_override("normal", skin(chosen ? Color::from_hex("edf0e4") : Color::white()));
    entry.on_pressed = [this, i] { choose(i); };
  }
  if (count) count->set_text(found > 0 ? "找到 " + std::to_string(found) + " 项" : "没有匹配的结果，请换个关键词。");
  if (scroll) {
    // A shorter list would otherwise keep the scroll offset of the longer one.
    scroll->set_scroll_vertical(0);
    touch_scroll::configure(*scroll);
  }
}

void set_picker::choose(int index) {
  OptionButton* option = source.get();
  // The index is checked again because the items may have changed since the list was filled.
  if (!option || option->is_disabled() || index < 0 || index >= option->item_count() ||
      option->is_item_disabled(index))
    return;
  option->select(index);
  close();
  // Raised last, when the item is selected and the picker already counts as closed, so handlers
  // see the final state.
  option->item_selected.emit(index);
}

void set_picker::close() {
  // The deletion is deferred because close often runs inside the press of a button in this very
  // layer.
  if (CanvasLayer* open = layer.get()) open->queue_free();
  layer.reset();
  // Makes is_open() false at once, although the nodes live on until the queued deletion.
  frame.reset();
  search = nullptr;
  count = nullptr;
  scroll = nullptr;
  list = nullptr;
  m_shade = nullptr;
  // Gives keyboard focus back to the trigger, as the focused field or button is about to go.
  if (is_inside_tree()) grab_focus();
}

}  // namespace vaq::ui
