/*
 * Runs start-up once, on the first entry into the tree, and builds the theme, the navigation
 * column with its status line, and the two dialogs. The action held in `pending` is run or dropped
 * by the shared dialog's signals. Page views are held weakly by field name and looked up through
 * view(). Fresh game models are made here too, from the services handed to the constructor.
 */
#include "shell/main.h"

#include "engine/core/scene_tree.h"
#include "engine/gui/box_container.h"
#include "engine/gui/flow_container.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/panel_container.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/theme.h"
#include "engine/text/font.h"

namespace vaq::shell {

using namespace vaq::engine;

namespace {
// The legacy column's navigation buttons, in order.
const char* const NAV_TITLES[] = {titles::HOME,   titles::SHOP,    titles::BAG,     titles::WORKSHOP, titles::ALBUM,
                                  titles::STATION, titles::FRIENDS, titles::MARKET, titles::ECHO,     titles::AUCTION,
                                  titles::DUEL,   titles::TAROT,   titles::LOGIN};
}  // namespace

Json fields(std::string_view k1, Json v1) {
  Json out = Json::object();
  out[std::string(k1)] = std::move(v1);
  return out;
}

Json fields(std::string_view k1, Json v1, std::string_view k2, Json v2) {
  // Each longer overload builds on the shorter one, so a repeated key keeps the value given last.
  Json out = fields(k1, std::move(v1));
  out[std::string(k2)] = std::move(v2);
  return out;
}

Json fields(std::string_view k1, Json v1, std::string_view k2, Json v2, std::string_view k3, Json v3) {
  Json out = fields(k1, std::move(v1), k2, std::move(v2));
  out[std::string(k3)] = std::move(v3);
  return out;
}

main::main(shell_deps deps) : m_deps(std::move(deps)) {
  set_name("main");
  register_own_duties();
}

main::~main() = default;

void main::on_enter_tree() {
  // Entering the tree again must not run start-up a second time.
  if (m_started) return;
  m_started = true;
  startup();
}

// Gives null for a field that was never set, whose view is gone, or whose view is queued for
// deletion, so callers must test the result.
Control* main::view(const std::string& field) const {
  const auto it = m_views.find(field);
  if (it == m_views.end()) return nullptr;
  Control* v = it->second.get();
  return v && !v->is_queued_for_deletion() ? v : nullptr;
}

void main::set_view(const std::string& field, Control* v) {
  if (v) m_views[field] = Weak<Control>(v);
  else m_views.erase(field);
}

bool main::is_wide() const {
  if (!tree()) return true;
  const Vec2 size = tree()->window_size();
  // The floor of 1 keeps a window of zero height from dividing by zero. A 1280x720 window gives
  // 1.78 and is wide; 1100x1000 gives 1.1 and is not.
  return size.x / std::max(size.y, 1.0f) >= WIDE_RATIO;
}

void main::set_status(const std::string& text) {
  // `feedback` is null until the column is built; text set before that is dropped.
  if (feedback) feedback->set_text(text);
}

std::string main::status() const { return feedback ? feedback->text() : std::string(); }

model_result main::new_model(const std::string& save_name) const {
  model_result out;
  vaq::model::ModelDeps deps;
  deps.store = m_deps.files;
  deps.clock = m_deps.model_clock;
  deps.seeds = m_deps.seeds;
  deps.resource_root = m_deps.resource_root;
  deps.data_dir = m_deps.data_dir;
  out.model = std::make_unique<vaq::model::game_state>(std::move(deps));
  // A bare name lives in the data folder; the content step passes whole paths.
  const bool whole_path = save_name.find('/') != std::string::npos;
  // The model is returned even when this reports an error, so callers must check `error`, not the
  // pointer. With data folder "/d", "a.json" opens "/d/a.json", while "/t/a.json" is used as
  // given.
  out.error = out.model->initialize(whole_path ? save_name : user_file(save_name));
  return out;
}

void main::_build_shell() {
  build_theme();
  build_legacy_column();
  dialog = &m_deps.ui.add_confirmation(*this);
  dialog->confirmed.connect([this] {
    // Emptied before the call, so the action may store a new `pending` without losing it, and a
    // repeated confirmation runs nothing.
    auto action = std::exchange(pending, nullptr);
    if (action) action();
  });
  // Dropping the action keeps a later confirmation from running it.
  dialog->canceled.connect([this] { pending = nullptr; });

  // The rename form is added before the first showing, so the sheet takes it under its message.
  name_dialog = &m_deps.ui.add_confirmation(*this);
  name_dialog->title = "修改玩家名";
  name_dialog->ok_button_text = "保存";
  // OK does not close this sheet by itself, so the typed name and the error label stay until other
  // code hides it.
  name_dialog->dialog_hide_on_ok = false;
  Control& form = name_dialog->sheet();
  auto& caption = form.add<Label>("给这段旅程取一个名字（1～16 个字符）。");
  caption.set_wrap(TextWrap::Word);
  m_name_field = &form.add<LineEdit>();
  m_name_field->set_name("NameField");
  // Matches the upper limit named in the caption; change both together.
  m_name_field->set_max_length(16);
  m_name_field->set_custom_minimum_size({0, 48});
  m_name_field->text_submitted.connect([this](const std::string&) { start(_save_name()); });
  m_name_error = &form.add<Label>();
  m_name_error->set_name("NameError");
  m_name_error->set_wrap(TextWrap::Word);
  name_dialog->confirmed.connect([this] { start(_save_name()); });
}

// The shell's theme sits under every page's own: a system CJK face at size 17 (the engine's
// face when none of the families is installed) with the paper look on top.
void main::build_theme() {
  GuiRoot* gui = tree() ? tree()->gui() : nullptr;
  if (!gui) return;
  ThemeRef theme = Theme::make();
  Font face = Font::from_system_family({"Microsoft YaHei", "Noto Sans CJK SC", "PingFang SC"});
  theme->set_default_font(face.valid() ? face : Font::default_font());
  theme->set_default_font_size(17);
  // The hook runs after the font defaults, so it may replace them, and before the theme is moved
  // into the GUI root.
  if (m_deps.ui.theme) m_deps.ui.theme(*theme);
  gui->set_theme(std::move(theme));
}

void main::build_legacy_column() {
  auto& frame = add<PanelContainer>();
  frame.set_name("SafeFrame");
  frame.set_anchors_preset(AnchorPreset::FullRect);
  m_legacy = &frame;
  auto& column = frame.add<VBoxContainer>();
  column.add<Label>("ZORVANE CARD  /  记忆").set_name("Title");
  m_wallet = &column.add<Label>();
  m_wallet->set_name("Wallet");
  chat_notice = &column.add<Button>("好友留言");
  chat_notice->set_name("ChatNotice");
  chat_notice->hide();
  auto& row = column.add<FlowContainer>();
  for (const char* title : NAV_TITLES) {
    auto& button = row.add<Button>(title);
    // Captured by value, since the handler runs long after this loop has ended.
    const std::string target = title;
    button.on_pressed = [this, target] { _go_to(target); };
    // Keyed by page title; the pointers do not own the buttons, which belong to the row.
    nav[target] = &button;
  }
  auto& scroll = column.add<ScrollContainer>();
  // The scroll area takes the spare height, which keeps the status line below it at the bottom.
  scroll.set_size_flags_vertical(size_flags::EXPAND_FILL);
  m_legacy_content = &scroll.add<VBoxContainer>();
  m_legacy_content->set_name("Content");
  feedback = &column.add<Label>();
  feedback->set_name("Status");
  feedback->set_wrap(TextWrap::Word);
}

}  // namespace vaq::shell
