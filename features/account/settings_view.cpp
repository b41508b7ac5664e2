// The settings page. Sections: helpers; building (both layouts, the account panel); the tabs;
// the dialog frame; the dialogs; fitting and the per-frame step; the page table entry.
#include "features/account/settings_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/scene_tree.h"
#include "engine/gui/check_box.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/range.h"
#include "engine/platform/engine_info.h"
#include "model/text.h"
#include "services/card_art_cache.h"
#include "shell/device_settings.h"
#include "shell/main.h"
#include "shell/page_builder.h"
#include "shell/selection_memory.h"
#include "ui/kit/account_controls.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using namespace vaq::shell;
using vaq::ui::is_wide_window;
using vaq::ui::kit_action;

namespace {

constexpr const char* SOUND_KEYS[] = {"master", "music", "sfx", "notification"};
constexpr const char* SOUND_TITLES[] = {"总音量", "背景音乐", "游戏音效", "消息提示音"};
constexpr const char* SOUND_RESET_KEYS[] = {"master", "music", "sfx", "notification", "mute", "background_mute"};

std::string percent(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(value)));
  return text;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

// The slider in the paper look; wide windows get a knob larger than the engine's own.
void style_slider(Slider& slider, bool large_knob) {
  slider.add_theme_stylebox_override("track", StyleBox::flat(Color::from_hex("d4d6cc"), Color::transparent(), 0, 2));
  slider.add_theme_stylebox_override("fill", StyleBox::flat(Color::from_hex("7e9a6c"), Color::transparent(), 0, 2));
  if (!large_knob) return;
  slider.add_theme_stylebox_override("grabber", StyleBox::none());
  slider.on_draw = [](Control& control, Painter& painter) {
    auto& s = static_cast<Slider&>(control);
    constexpr float ENGINE_KNOB = 16.0f;  // the engine's track ends half a knob in from each edge
    const float x = ENGINE_KNOB * 0.5f + static_cast<float>(s.ratio()) * (s.size().x - ENGINE_KNOB);
    painter.draw_circle({x, std::floor(s.size().y * 0.5f)}, 22.0f, Color::white(), 2.0f,
                        vaq::ui::home_view::INK());
  };
}

}  // namespace

settings_view::settings_view() { set_name("settings_view"); }

// --- Building ---

void settings_view::build(main& owner) {
  m_shell = &owner;
  setup(vaq::ui::shell_host::of(owner));
  tab = owner.settings_tab;
  if (std::find(std::begin(TABS), std::end(TABS), tab) == std::end(TABS)) tab = TABS[0];
  // A gift code typed by one account never shows for another.
  const std::string user = owner.cloud ? owner.cloud->user_id : std::string();
  if (user != owner.redeem_owner) {
    owner.redeem_owner = user;
    owner.redeem_input.clear();
    owner.redeem_message.clear();
  }
  signed_in = owner.server_mode() && !user.empty();
  wide_layout = !narrow;
  if (wide_layout) render_landscape();
  else render_portrait();
  _fit();
}

void settings_view::change_tab(const std::string& name) {
  if (!m_shell) return;
  m_shell->settings_tab = name;
  m_shell->_render();
}

std::string settings_view::player_name() const {
  if (!signed_in || !m_shell->game) return "未登录";
  const Json& state = m_shell->game->state;
  return state.is_object() && state.value("player_name", Json()).is_string() ? state["player_name"].get<std::string>()
                                                                             : std::string();
}

void settings_view::render_portrait() {
  logical_height = 2200.0f;
  size_canvas();
  vaq::ui::touch_scroll::queue_configure(*page_scroll);
  main* shell = m_shell;
  top_row({40, 50, 230, 90}, {300, 45, 300, 100}, {700, 50, 160, 90}, 30);

  auto& choice = canvas->add<OptionButton>();
  choice.set_name("SettingsTabPicker");
  choice.set_font_size(32);
  for (const char* name : TABS) choice.add_item(name);
  choice.select(static_cast<int>(std::find(std::begin(TABS), std::end(TABS), tab) - std::begin(TABS)));
  choice.item_selected.connect([this](int index) {
    if (index >= 0 && index < static_cast<int>(std::size(TABS))) change_tab(TABS[index]);
  });
  place(*canvas, choice, {40, 180, 820, 100});
  selection_memory::bind(choice, PICKER_SCOPE);
  picker = &choice;

  auto& tab_panel = panel(*canvas, {40, 310, 820, 1110});
  tab_panel.set_name("SettingsTabPanel");
  text_at(tab_panel, tab, {40, 30, 740, 80}, 44).set_name("SettingsTabTitle");
  rows at{&tab_panel, 40, 740, 140};
  tab_content(at);

  account_panel(*canvas, {40, 1450, 820, 560});

  auto& status_line = text_at(*canvas, shell->status(), {40, 2060, 820, 100}, 26, MUTED());
  status_line.set_name("SettingsFooter");
  status_line.set_horizontal_alignment(TextAlign::Center);
  repeat_status(&status_line);
  footer = &status_line;
}

void settings_view::account_panel(Control& parent, const Rect2& rect) {
  auto& box = panel(parent, rect);
  box.set_name("SettingsAccount");
  const std::string url = m_shell->home_profile.is_object() && m_shell->home_profile.value("avatar_url", Json()).is_string()
                              ? m_shell->home_profile["avatar_url"].get<std::string>()
                              : std::string();
  avatar(box, url, {rect.size.x * 0.5f - 80, 40, 160, 160});
  auto& name = text_at(box, player_name(), {40, 220, rect.size.x - 80, 70}, 36);
  name.set_name("SettingsAccountName");
  name.set_horizontal_alignment(TextAlign::Center);
  const std::string email = m_shell->cloud ? m_shell->cloud->user_email : std::string();
  auto& mail = text_at(box, masked_email(email), {40, 295, rect.size.x - 80, 60}, 28, MUTED());
  mail.set_name("SettingsAccountEmail");
  mail.set_horizontal_alignment(TextAlign::Center);
  if (signed_in)
    button(box, "退出登录…", {40, 400, rect.size.x - 80, 100}, kit_action([this] { open_sign_out(); }))
        .set_name("SettingsSignOut");
}

void settings_view::render_landscape() {
  logical_height = 900.0f;
  const Rect2 safe = _home_safe_rect();
  logical_width = safe.size.x / std::max(safe.size.y / 900.0f, 0.001f);
  size_canvas();
  if (const ThemeRef& theme = this->theme()) {
    theme->set_default_font_size(36);
    propagate_theme_changed();
  }
  const float L = logical_width;
  main* shell = m_shell;
  top_row({40, 30, 270, 100}, {L * 0.5f - 200, 30, 400, 100}, {L - 220, 30, 180, 100}, 36);
  float y = 160;
  for (const char* name : TABS) {
    const std::string title = name;
    auto& b = button(*canvas, title, {40, y, 310, 100}, kit_action([this, title] { change_tab(title); }), title == tab);
    b.set_name(std::string("SettingsTab") + title);
    b.set_font_size(36);
    y += 120;
  }
  landscape_panel();

  auto& strip = canvas->add<Label>(shell->status());
  strip.set_name("SettingsFooter");
  strip.set_mouse_filter(MouseFilter::Ignore);
  strip.set_font_size(30);
  strip.set_font_color(MUTED());
  strip.set_rect({370, 845, L - 390, 45});
  set_status(&strip);
  footer = &strip;
}

void settings_view::top_row(const Rect2& back_rect, const Rect2& title_rect, const Rect2& close_rect, float font) {
  main* shell = m_shell;
  const bool from_login = shell->settings_return == main::LOGIN;
  auto& back = button(*canvas, from_login ? "返回登录" : "返回主页", back_rect, kit_action([shell] { shell->_close_settings(); }));
  back.set_name("SettingsBack");
  back.set_font_size(font);
  text_at(*canvas, "设置", title_rect, 52).set_horizontal_alignment(TextAlign::Center);
  auto& close = button(*canvas, "关闭", close_rect, kit_action([shell] { shell->_close_settings(); }));
  close.set_name("SettingsClose");
  close.set_font_size(font);
}

// The wide layout's content panel: a scrolling body with the tab's title and content.
void settings_view::landscape_panel() {
  const Rect2 frame{370, 150, logical_width - 390, 685};
  auto& box = panel(*canvas, frame);
  box.set_name("SettingsTabPanel");
  auto& scroll = box.add<ScrollContainer>();
  scroll.set_name("SettingsScroll");
  scroll.set_horizontal_enabled(false);
  scroll.set_follow_focus(false);
  scroll.set_rect({{8, 8}, frame.size - Vec2(16, 16)});
  auto& body = scroll.add<Control>();
  body.set_name("SettingsBody");
  body.set_mouse_filter(MouseFilter::Ignore);
  content = &body;
  const float width = frame.size.x - 16;
  text_at(body, tab, {30, 20, width - 60, 80}, 46).set_name("SettingsTabTitle");
  rows at{&body, 30, width - 60, 120};
  tab_content(at);
  if (tab == "账号" && signed_in) wide_button(at, "退出登录…", kit_action([this] { open_sign_out(); })).set_name("SettingsSignOut");
  body.set_custom_minimum_size({width, 0});
  enlarge(body);
  vaq::ui::touch_scroll::queue_configure(scroll);
}

// Wide windows get larger text, buttons and sliders than the rows were laid out with.
void settings_view::enlarge(Control& body) {
  float bottom = 0;
  for (std::size_t i = 0; i < body.child_count(); ++i) {
    auto* control = dynamic_cast<Control*>(body.child(i));
    if (!control) continue;
    if (auto* label = dynamic_cast<Label*>(control)) {
      if (label->theme_font_size() < 34) label->set_font_size(34);
    } else if (auto* b = dynamic_cast<Button*>(control)) {
      b->set_font_size(36);
      if (b->size().y < 100) b->set_size({b->size().x, 100});
    } else if (auto* slider = dynamic_cast<Slider*>(control)) {
      if (slider->size().y < 100) {
        slider->set_size({slider->size().x, 100});
        slider->set_position(slider->position() - Vec2(0, 15));
      }
    }
    bottom = std::max(bottom, control->position().y + control->size().y);
  }
  body.set_custom_minimum_size({body.custom_minimum_size().x, bottom + 30});
}

// --- Tabs ---

void settings_view::tab_content(rows& at) {
  if (tab == "声音") sound_tab(at);
  else if (tab == "画面与动效") display_tab(at);
  else if (tab == "账号") account_tab(at);
  else if (tab == "兑换码") redeem_tab(at);
  else about_tab(at);
}

Button& settings_view::wide_button(rows& at, const std::string& title, kit_action action, bool selected) {
  auto& b = button(*at.parent, title, {at.x, at.y, at.width, 100}, std::move(action), selected);
  at.y += 125;
  return b;
}

Label& settings_view::note(rows& at, const std::string& text, float height) {
  auto& label = text_at(*at.parent, text, {at.x, at.y, at.width, height}, 26, MUTED());
  at.y += height + 15;
  return label;
}

Control& settings_view::preference_switch(rows& at, const std::string& title, const std::string& key) {
  auto& toggle = at.parent->add<ToggleSwitch>(title);
  toggle.set_name("Switch " + key);
  vaq::ui::account_controls::style(toggle, true);
  toggle.set_font_size(32);
  toggle.set_pressed(device_settings::value_bool(key), false);
  main* shell = m_shell;
  toggle.toggled.connect([shell, key](bool on) { shell->_device_change(key, on); });
  place(*at.parent, toggle, {at.x, at.y, at.width, 100});
  at.y += 120;
  return toggle;
}

void settings_view::sound_tab(rows& at) {
  main* shell = m_shell;
  for (std::size_t i = 0; i < std::size(SOUND_KEYS); ++i) {
    const std::string key = SOUND_KEYS[i];
    text_at(*at.parent, SOUND_TITLES[i], {at.x, at.y, 220, 100}, 30);
    const double value = std::clamp(device_settings::value_real(key), 0.0, 1.0) * 100.0;
    auto& value_label = text_at(*at.parent, percent(value), {at.x + at.width - 120, at.y, 120, 100}, 30);
    value_label.set_name("Value " + key);
    value_label.set_horizontal_alignment(TextAlign::Right);
    auto& slider = at.parent->add<Slider>();
    slider.set_name("Slider " + key);
    slider.set_range(0, 100);
    slider.set_step(1);
    slider.set_value(std::round(value), false);
    style_slider(slider, wide_layout);
    Label* shown = &value_label;
    slider.value_changed.connect([shell, key, shown](double v) {
      shown->set_text(percent(v));
      shell->_device_change(key, v / 100.0);
    });
    // Wide windows move sliders up when they enlarge them; the row is laid out for that.
    place(*at.parent, slider, {at.x + 230, at.y + (wide_layout ? 15.0f : 10.0f), at.width - 370, 80});
    at.y += 115;
  }
  preference_switch(at, "静音", "mute");
  wide_button(at, "恢复声音默认设置", kit_action([this] { open_sound_reset(); })).set_name("SoundReset");
}

void settings_view::display_tab(rows& at) {
  preference_switch(at, "界面动效", "motion");
  preference_switch(at, "减少动态", "reduced");
  preference_switch(at, "镭射动态效果", "foil");
  note(at, "关闭镭射动态后，仍保留卡牌的静态镭射外观。", 80);
  note(at, "修改即时生效，仅保存在这台设备。", 60);
}

void settings_view::account_tab(rows& at) {
  text_at(*at.parent, player_name(), {at.x, at.y, at.width, 60}, 36).set_name("AccountTabName");
  at.y += 65;
  const std::string email = m_shell->cloud ? m_shell->cloud->user_email : std::string();
  text_at(*at.parent, masked_email(email), {at.x, at.y, at.width, 50}, 28, MUTED()).set_name("AccountTabEmail");
  at.y += 75;
  preference_switch(at, "记住账号（仅邮箱）", "remember");
  auto& automatic = static_cast<Button&>(preference_switch(at, "下次自动登录", "auto_login"));
  if (!m_shell->cloud || !m_shell->cloud->session_store.supported()) automatic.set_disabled(true);
  note(at, "Android 自动登录使用本机加密会话，不保存密码。退出账号或关闭自动登录会清除会话。", 110);
  wide_button(at, "登录诊断", kit_action([this] { open_diagnostics(); })).set_name("OpenDiagnostics");
  wide_button(at, "清除本机登录信息…", kit_action([this] { open_clearing(); })).set_name("OpenClearing");
}

void settings_view::redeem_tab(rows& at) {
  main* shell = m_shell;
  _doodle(*at.parent, "mail-gift", {at.x + at.width * 0.5f - 60, at.y, 120, 120}).set_name("RedeemIcon");
  at.y += 135;
  text_at(*at.parent, "带来一份旅途的小礼物", {at.x, at.y, at.width, 70}, 38).set_horizontal_alignment(TextAlign::Center);
  at.y += 80;
  text_at(*at.parent, "输入兑换码，奖励会直接放入当前账号。", {at.x, at.y, at.width, 50}, 26, MUTED())
      .set_horizontal_alignment(TextAlign::Center);
  at.y += 75;

  auto& field = at.parent->add<LineEdit>();
  field.set_name("RedeemInput");
  field.set_placeholder("请输入兑换码");
  field.set_max_length(64);
  field.set_font_size(30);
  field.set_text(shell->redeem_input);
  field.set_editable(!shell->cloud_busy);
  field.text_changed.connect([shell](const std::string& text) { shell->redeem_input = text; });
  field.text_submitted.connect([shell](const std::string&) { shell->start(shell->_redeem_submit()); });
  place(*at.parent, field, {at.x, at.y, at.width - 200, 100});
  redeem_field = &field;
  LineEdit* target = &field;
  auto& paste = button(*at.parent, "粘贴", {at.x + at.width - 180, at.y, 180, 100}, kit_action([shell, target] {
                         const auto chars = vaq::model::text::decode(vaq::model::text::trim(shell->_clipboard().text()));
                         const std::string code =
                             vaq::model::text::encode(chars, 0, std::min<std::size_t>(chars.size(), 64));
                         target->set_text(code);
                         shell->redeem_input = code;
                       }));
  paste.set_name("RedeemPaste");
  at.y += 125;

  auto& submit = wide_button(at, shell->cloud_busy ? "兑换中…" : "确认兑换",
                             kit_action([shell] { shell->start(shell->_redeem_submit()); }), true);
  submit.set_name("RedeemSubmit");
  if (!signed_in) submit.set_disabled(true);

  const std::string message = !shell->redeem_message.empty() ? shell->redeem_message
                              : signed_in                    ? "每个账号每个兑换码仅可兑换一次。"
                                                             : "请先登录账号，再使用兑换码。";
  note(at, message, 140).set_name("RedeemMessage");
}

void settings_view::about_tab(rows& at) {
  text_at(*at.parent, "ZORVANE CARD", {at.x, at.y, at.width, 80}, 48);
  at.y += 85;
  note(at, "让记忆，在这里停留。", 50);
  const std::string versions =
      "版本：" + app_version() + "\n引擎：" + vaq::engine::EngineInfo::name() + " " + vaq::engine::EngineInfo::version();
  text_at(*at.parent, versions, {at.x, at.y, at.width, 110}, 28).set_name("AboutVersions");
  at.y += 130;
  wide_button(at, "检查更新", kit_action([this] { open_updates(); })).set_name("OpenUpdates");
  wide_button(at, "第三方许可", kit_action([this] { open_licences(); })).set_name("OpenLicences");
}

std::string settings_view::app_version() {
#ifdef VAQ_APP_VERSION
  const std::string configured = VAQ_APP_VERSION;
#else
  const std::string configured;
#endif
  return configured.empty() ? "开发构建" : configured;
}

std::string settings_view::masked_email(const std::string& address) {
  if (address.empty()) return "登录后，继续你的收藏。";
  const auto at = address.find('@');
  if (at == std::string::npos || address.find('@', at + 1) != std::string::npos) return "***";
  const auto local = vaq::model::text::decode(address.substr(0, at));
  return vaq::model::text::encode(local, 0, std::min<std::size_t>(1, local.size())) + "***@" + address.substr(at + 1);
}

// --- The dialog frame ---

VBoxContainer& settings_view::modal(const std::string& title) {
  if (!wide_layout) return portrait_sheet(title, true);
  const float w = std::min(1200.0f, logical_width - 80.0f);
  const float x = (logical_width - w) * 0.5f;
  sheet_layout layout;
  layout.panel = {x, 40, w, 820};
  layout.title = {x + 40, 60, w - 300, 100};
  layout.title_font = 42;
  layout.close = {x + w - 220, 60, 180, 100};
  layout.close_font = 36;
  layout.scroll = {x + 40, 185, w - 80, 650};
  layout.gap = 30;
  return open_safe_sheet("SettingsModal", _home_safe_rect(), layout, title);
}

Label& settings_view::flow_label(Node& parent, const std::string& value, float font) {
  return social_paper::flow_label(parent, value, wide_layout ? std::max(font, 34.0f) : font);
}

Button& settings_view::flow_button(Node& parent, const std::string& title, kit_action callback) {
  Button& b = social_paper::flow_button(parent, title, std::move(callback));
  b.set_custom_minimum_size(wide_layout ? Vec2(360, 105) : Vec2(360, 95));
  b.set_font_size(wide_layout ? 36 : 30);
  return b;
}

// --- Dialogs ---

void settings_view::open_sound_reset() {
  auto& body = modal("恢复声音默认设置");
  flow_label(body, "只恢复音量与静音设置，不改变账号、画面偏好或云端收藏。");
  main* shell = m_shell;
  flow_button(body, "确认恢复", kit_action([shell] {
                const Json& defaults = device_settings::DEFAULTS();
                for (const char* key : SOUND_RESET_KEYS) shell->_device_change(key, defaults[key]);
                shell->_render();
              }))
      .set_name("ConfirmSoundReset");
}

std::string settings_view::diagnostics_report() const {
  std::string report = std::string(DIAGNOSTICS_HEADER) + "\n";
  if (m_shell->cloud && m_shell->cloud->session_store.supported())
    report += "Android: " + m_shell->cloud->session_store.diagnostics() + "\n";
  if (m_shell->deps().diagnostics) report += m_shell->deps().diagnostics->report();
  return report;
}

void settings_view::open_diagnostics() {
  const std::string report = diagnostics_report();
  auto& body = modal("登录诊断");
  flow_label(body, "仅包含登录步骤、存储状态和错误类型，不包含密码、邮箱或登录凭据。");
  main* shell = m_shell;
  flow_button(body, "复制诊断信息", kit_action([shell, report] { shell->_clipboard().set_text(report); }))
      .set_name("CopyDiagnostics");
  flow_label(body, report, 24).set_name("DiagnosticsReport");
}

void settings_view::open_clearing() {
  auto& body = modal("清除本机登录信息");
  flow_label(body, "将退出当前账号并清除记住的邮箱。保留声音与画面偏好，云端收藏不会被删除。");
  main* shell = m_shell;
  flow_button(body, "确认清除", kit_action([shell] {
                shell->_device_change("auto_login", false);
                shell->_device_change("remember", false);
                shell->login_email.clear();
                shell->start(shell->_logout_to_login());
              }))
      .set_name("ConfirmClearing");
}

void settings_view::open_sign_out() {
  auto& body = modal("退出登录");
  std::string text = "将返回登录界面，云端收藏不会被删除。";
  if (!m_shell->dream_room.empty()) text += "当前对局计时仍会继续，可重新登录返回。";
  flow_label(body, text).set_name("SignOutText");
  main* shell = m_shell;
  flow_button(body, "确认退出", kit_action([shell] { shell->start(shell->_logout_to_login()); }))
      .set_name("ConfirmSignOut");
}

void settings_view::open_updates() {
  main* shell = m_shell;
  auto& body = modal("游戏内容更新");
  auto& summary = flow_label(body, shell->updates().summary());
  summary.set_name("UpdateSummary");
  // The paragraph follows the update service and the art cache until it leaves the screen.
  Weak<Label> weak(summary);
  auto refresh = [shell, weak] {
    if (Label* label = weak.get()) label->set_text(shell->updates().summary());
  };
  auto& updates = shell->updates();
  const ConnectionId changed = updates.changed.connect(refresh);
  vaq::services::card_art_cache* art = shell->tree() ? vaq::services::card_art_cache::service(*shell->tree()) : nullptr;
  const ConnectionId progress = art ? art->progress_changed.connect(refresh) : 0;
  summary.tree_exiting.connect([&updates, changed, art, progress] {
    updates.changed.disconnect(changed);
    if (art) art->progress_changed.disconnect(progress);
  });

  auto& grid = body.add<GridContainer>();
  grid.set_name("UpdateButtons");
  grid.set_columns(2);
  grid.set_gaps(24, 24);
  grid.set_size_flags_horizontal(size_flags::SHRINK_CENTER);
  auto sync = [shell] { shell->start(shell->updates().sync_content(shell->content_host())); };
  auto& again = flow_button(grid, "重新检查", kit_action(sync));
  auto& download = flow_button(grid, "下载新版", kit_action([shell] { shell->start(shell->updates().download_latest_apk()); }));
  again.set_name("UpdateRecheck");
  download.set_name("UpdateDownload");
  for (Button* b : {&again, &download}) b->set_disabled(false);
  sync();
}

void settings_view::open_licences() {
  const std::string data = m_shell->deps().resource_root + "/data/";
  auto& body = modal("第三方许可");
  flow_label(body, file_text(data + "AUDIO-CREDITS.txt"), 24).set_name("AudioCredits");
  flow_label(body, vaq::engine::EngineInfo::name() + "\n" + vaq::engine::EngineInfo::licence_text(), 24)
      .set_name("EngineLicence");
  if (file_exists(data + "UNICODE-LICENSE.txt"))
    flow_label(body, file_text(data + "UNICODE-LICENSE.txt"), 24).set_name("UnicodeLicence");
  flow_label(body, vaq::engine::EngineInfo::components_text(), 20).set_name("ComponentLicences");
}

// --- Fitting and the per-frame step ---

void settings_view::_fit() {
  if (!canvas || !extent) return;
  if (narrow == is_wide_window(size())) {
    if (!m_render_asked) {
      m_render_asked = true;
      request_render();
    }
    return;
  }
  if (!wide_layout) {
    social_paper::_fit();
    return;
  }
  const Rect2 safe = _home_safe_rect();
  if (m_fitted_safe.has_area() && m_fitted_safe != safe) {
    if (!m_render_asked) {
      m_render_asked = true;
      request_render();
    }
    return;
  }
  m_fitted_safe = safe;
  const float scale = safe.size.y / 900.0f;
  canvas->set_scale({scale, scale});
  canvas->set_position(safe.position);
  size_canvas();
  extent->set_custom_minimum_size(size());
}

void settings_view::frame_step(double seconds) {
  social_paper::frame_step(seconds);
  if (wide_layout) _fit();
}

}  // namespace vaq::features

namespace vaq::features {

page_entry settings_view_entry() {
  page_entry entry;
  entry.field = "settings_view";
  entry.portrait = build_page<settings_view>;
  return entry;
}

}  // namespace vaq::features
