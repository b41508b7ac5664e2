/*
 * Builds the sign-in page and keeps it in step with the shell. build() reads the mode and session
 * state, render_form() picks the portrait or the wide layout, and both lay out their rows through
 * form_rows(). User actions go out as shell tasks or handlers, while frame_step() reads the
 * shell's busy flags back into captions and enabled states. A change of mode or window shape is
 * not patched in place: it asks for a new render, and what must survive that (the sign-up flag,
 * the typed address) is kept in the shell.
 */
#include "features/account/cloud_view.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/render/effect.h"
#include "shell/device_settings.h"
#include "ui/kit/shell_host.h"
#include "shell/main.h"
#include "shell/page_builder.h"
#include "ui/kit/account_controls.h"
#include "ui/kit/text_fit.h"

namespace vaq::features {

using namespace vaq::engine;
using namespace vaq::shell;
using vaq::ui::is_wide_window;
using vaq::ui::kit_action;

namespace {

// Blanks inside the text stay: "  a b " has first = 2 and last = 4, so substr(2, 3) gives "a b".
// Text made of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Below this logical width the artwork column is too narrow for the title block, so the title
// block sits above the form instead (and the artwork gives way).
constexpr float SIDE_BY_SIDE_WIDTH = 1530.0f;
// Room for the title block above the form: the form starts at 190 and is 840 high, so it ends at
// 1030, and the footer follows at 1090 - 50 = 1040.
constexpr float STACKED_HEIGHT = 1090.0f;

// The width is measured as if the safe area were 900 high, so only its shape counts: 1280 × 720
// gives 1600 and stays side by side, 1024 × 768 gives 1200 and stacks.
bool stacks(const Rect2& safe) { return safe.size.x / std::max(safe.size.y, 1.0f) * 900.0f < SIDE_BY_SIDE_WIDTH; }

float landscape_height(bool stacked) { return stacked ? STACKED_HEIGHT : 900.0f; }

// A missing key, a value that is not a boolean, and settings that are not an object all read as
// false.
bool preference(const char* key) {
  const Json& values = device_settings::values();
  return values.is_object() && values.value(key, Json(false)).is_boolean() && values.value(key, false);
}

}  // namespace

cloud_view::cloud_view() { set_name("cloud_view"); }

void cloud_view::build(main& owner) {
  m_shell = &owner;
  setup(vaq::ui::shell_host::of(owner));
  // switch_mode() leaves the chosen mode in this memo, so a page built anew opens in the same
  // mode.
  const auto memo = owner.memos.find("signup");
  signup = memo != owner.memos.end() && memo->second.is_boolean() && memo->second.get<bool>();
  // A user id together with a token means a session already exists; form_rows() then offers a sync
  // retry or another account in place of the fields.
  unsynced = owner.cloud && !owner.cloud->user_id.empty() && !owner.cloud->token.empty();
  auto_login_available = owner.cloud && owner.cloud->session_store.supported();
  // The portrait canvas height; render_landscape() replaces it when the window is wide.
  logical_height = 1900.0f;
  size_canvas();
  render_form();
  _fit();
}

LineEdit& cloud_view::field(Control& parent, const Rect2& rect, const std::string& placeholder, bool secret) {
  auto& edit = parent.add<LineEdit>();
  edit.set_placeholder(placeholder);
  edit.set_secret(secret);
  edit.set_font_size(wide_layout ? 32 : 30);
  place(parent, edit, rect);
  return edit;
}

// The box shows the stored preference even where auto-login is unsupported, but is then disabled,
// and frame_step() keeps it so. The handler is connected after set_pressed, so showing the stored
// value does not write it back.
void cloud_view::configure_auto_login(CheckBox& box) {
  box.set_pressed(preference("auto_login"), false);
  box.set_tooltip_text(auto_login_available ? "在这台 Android 设备上安全保存登录状态，不保存密码。"
                                            : "自动登录目前支持 Android 端。");
  if (!auto_login_available) box.set_disabled(true);
  main* shell = m_shell;
  box.toggled.connect([shell](bool on) { shell->_device_change("auto_login", on); });
}

void cloud_view::render_form() {
  // Set before any row is built, because field() takes its font size from it.
  wide_layout = !narrow;
  if (wide_layout) {
    render_landscape();
    return;
  }
  text_at(*canvas, "ZORVANE CARD", {60, 70, 660, 90}, 64);
  text_at(*canvas, "让记忆，在这里停留。", {64, 165, 660, 50}, 30, MUTED());
  main* shell = m_shell;
  auto& settings = button(*canvas, "", {770, 60, 90, 90}, kit_action([shell] { shell->_open_settings(); }), false, true);
  settings.set_name("LoginSettings");
  settings.set_tooltip_text("设置");
  _doodle(settings, "setting-2", {10, 10, 70, 70});
  m_settings = &settings;

  auto& form = canvas->add<Control>();
  form.set_name("LoginForm");
  form.set_mouse_filter(MouseFilter::Ignore);
  form.set_rect({40, 260, 820, 1390});
  m_form = &form;
  panel(form, {0, 0, 820, 1390});
  form_rows(form, 50, 720, 40, false);
}

// Works out the logical canvas first, since the positions below are in logical units. A 1280 × 720
// safe area has scale 720 / 900 = 0.8 and so L = 1600; a 1024 × 768 one stacks, with scale 768 /
// 1090 and L about 1453. landscape_metrics() later applies the scale and repeats the formulas for
// the parts that move with L, so the two must be changed together.
void cloud_view::render_landscape() {
  const Rect2 safe = _home_safe_rect();
  m_stacked = stacks(safe);
  logical_height = landscape_height(m_stacked);
  logical_width = safe.size.x / std::max(safe.size.y / logical_height, 0.001f);
  size_canvas();
  const float L = logical_width;
  if (m_stacked) {
    // Clear of the settings button at the top right.
    auto& title = text_at(*canvas, "ZORVANE CARD", {60, 30, L - 260, 90}, 64);
    title.set_name("LoginTitle");
    vaq::ui::text_fit::fit(title, {60, 30, L - 260, 90}, 64, 40);
    auto& tagline = text_at(*canvas, "让记忆，在这里停留。", {64, 120, L - 260, 50}, 30, MUTED());
    tagline.set_name("LoginTagline");
    vaq::ui::text_fit::fit(tagline, {64, 120, L - 260, 50}, 30, 24);
  } else {
    // The column ends 30 short of the form: with L = 1600 it is 590 wide and spans 60 to 650, and
    // the form starts at L - 920 = 680.
    const float left = std::max(300.0f, L - 1010.0f);
    text_at(*canvas, "ZORVANE CARD", {60, 50, left, 90}, 64).set_name("LoginTitle");
    text_at(*canvas, "让记忆，在这里停留。", {64, 140, left, 50}, 30, MUTED()).set_name("LoginTagline");
    auto& art = _picture(*canvas, "主页样图.png", {0, 380, 1140, 1030}, {60, 220, left, 590});
    art.set_name("LoginArtwork");
    art.set_stretch_mode(StretchMode::KeepAspectCentered);
    art.set_effect(Effect::make(effects::INK_ONLY));
    m_artwork = &art;
  }
  const Vec2 form_at = form_position();

  auto& form = canvas->add<Control>();
  form.set_name("LoginForm");
  form.set_mouse_filter(MouseFilter::Ignore);
  form.set_rect({form_at.x, form_at.y, 880, 840});
  m_form = &form;
  panel(form, {0, 0, 880, 840});
  form_rows(form, 40, 800, 40, true);

  main* shell = m_shell;
  auto& settings = button(*canvas, "", {L - 150, 40, 100, 100}, kit_action([shell] { shell->_open_settings(); }),
                          false, true);
  settings.set_name("LoginSettings");
  settings.set_tooltip_text("设置");
  _doodle(settings, "setting-2", {14, 14, 72, 72});
  m_settings = &settings;

  auto& footer = canvas->add<Label>(m_shell->status());
  footer.set_name("LoginFooter");
  footer.set_mouse_filter(MouseFilter::Ignore);
  footer.set_rect({24, logical_height - 50, L - 48, 40});
  set_status(&footer);
  // The footer serves as the message line here, so landscape_metrics() may resize message as a
  // full-width strip.
  message = &footer;
}

// Fills the form for both layouts, with top as the running y of the next row. labels_left puts
// captions beside the fields (wide) rather than above them (portrait).
void cloud_view::form_rows(Control& form, float x, float width, float y, bool labels_left) {
  // The unsynced state wins over the sign-up flag in both texts.
  const char* heading = unsynced ? "正在同步收藏" : signup ? "开启新的旅程" : "欢迎回来";
  const char* subheading = unsynced ? "同步完成后进入主页。" : signup ? "注册账号，让记忆有处可留。" : "登录后，继续你的收藏。";
  text_at(form, heading, {x, y, width - 100, 80}, labels_left ? 46 : 48).set_name("LoginHeading");
  text_at(form, subheading, {x, y + 80, width - 100, 50}, 28, MUTED()).set_name("LoginSubheading");
  main* shell = m_shell;
  // Wide rows are an 80-high field plus a gap of 20. Portrait rows are a 45-high caption, 10 of
  // space, a 90-high field and a gap of 30, which makes 175.
  const float row = labels_left ? 100.0f : 175.0f;
  float top = y + (labels_left ? 160.0f : 170.0f);

  if (unsynced) {
    auto& retry = button(form, "重试同步收藏", {x, top + 10, width, 100},
                         kit_action([shell] { shell->start(shell->_complete_login()); }), true);
    auto& other = button(form, "使用其他账号", {x, top + 140, width, 100},
                         kit_action([shell] { shell->start(shell->_logout_to_login()); }));
    m_form_controls = {&retry, &other};
    if (!labels_left) {
      message = &text_at(form, m_shell->status(), {x, top + 280, width, 160}, 28, MUTED());
      message->set_name("LoginMessage");
    }
    // email, password and submit stay null in this state, which is why authenticate() and
    // frame_step() test them.
    return;
  }

  // One labelled field row; the field's rectangle is returned.
  auto labelled = [&](const char* caption, float field_width) {
    Rect2 rect;
    if (labels_left) {
      text_at(form, caption, {x, top, 150, 80}, 30);
      rect = {x + 160, top, field_width - 160, 80};
    } else {
      text_at(form, caption, {x, top, width, 45}, 28);
      rect = {x, top + 55, field_width, 90};
    }
    top += row;
    return rect;
  };

  email = &field(form, labelled("邮箱", width), "输入账号邮箱", false);
  email->set_name("LoginEmail");
  email->set_text(m_shell->login_email);
  // Each edit is copied to the shell, so the address is still there when switch_mode() has the
  // page built again.
  email->text_changed.connect([shell](const std::string& text) { shell->login_email = text; });

  // The 150 held back takes a gap of 10 and the 140-wide visibility button, whose right edge then
  // lines up with the other rows.
  const Rect2 pw = labelled("密码", width - 150);
  password = &field(form, pw, "输入账号密码", true);
  password->set_name("LoginPassword");
  LineEdit* pass = password;
  Button* toggle = &button(form, "显示", {pw.end().x + 10, pw.position.y, 140, pw.size.y}, kit_action());
  toggle->set_name("PasswordVisibility");
  toggle->on_pressed = [pass, toggle] {
    pass->set_secret(!pass->secret());
    toggle->set_text(pass->secret() ? "显示" : "隐藏");
  };

  if (signup) {
    confirm = &field(form, labelled("确认密码", width), "再次输入密码", true);
    confirm->set_name("ConfirmPassword");
  }

  auto& remember = form.add<CheckBox>("记住账号");
  remember.set_name("RememberAccount");
  vaq::ui::account_controls::style(remember);
  remember.set_pressed(preference("remember"), false);
  remember.toggled.connect([shell](bool on) { shell->_device_change("remember", on); });
  place(form, remember, {x, top, width * 0.45f, 70});
  remember_box = &remember;
  auto& automatic = form.add<CheckBox>("下次自动登录");
  automatic.set_name("AutoLogin");
  vaq::ui::account_controls::style(automatic);
  place(form, automatic, {x + width * 0.5f, top, width * 0.5f, 70});
  configure_auto_login(automatic);
  auto_login_box = &automatic;
  top += labels_left ? 100.0f : 100.0f;

  // The wide caption is shorter because the mode button shares a row with submit: of 800 units,
  // submit takes 520, the gap 20 and this button 260.
  const std::string mode_caption = !signup ? "注册账号" : labels_left ? "返回登录" : "已有账号，返回登录";
  Button* mode = nullptr;
  if (labels_left) {
    submit = &button(form, signup ? "注册账号" : "登录", {x, top, width - 280, 90}, kit_action([this] { authenticate(); }),
                     true);
    mode = &button(form, mode_caption, {x + width - 260, top, 260, 90}, kit_action([this] { switch_mode(); }));
  } else {
    submit = &button(form, signup ? "注册账号" : "登录", {x, top, width, 100}, kit_action([this] { authenticate(); }), true);
    top += 125;
    mode = &button(form, mode_caption, {x, top, width, 90}, kit_action([this] { switch_mode(); }));
    top += 115;
    if (!signup) {
      text_at(form, NOTE, {x, top, width, 80}, 24, MUTED()).set_name("LoginNote");
      top += 100;
    }
    message = &text_at(form, m_shell->status(), {x, top, width, 160}, 28, MUTED());
    message->set_name("LoginMessage");
  }
  submit->set_name("SubmitLogin");
  mode->set_name("LoginMode");
  // Controls that frame_step() disables while the shell is busy. The text fields are not listed,
  // as they are made read-only instead.
  m_form_controls = {toggle, &remember, &automatic, submit, mode};

  // Enter moves from the address to the password, then to the confirmation in wide sign-up;
  // otherwise it submits.
  email->text_submitted.connect([pass](const std::string&) { pass->grab_focus(); });
  const bool wide = labels_left;
  password->text_submitted.connect([this, wide](const std::string&) {
    if (wide && signup && confirm) confirm->grab_focus();
    else authenticate();
  });
  if (confirm) confirm->text_submitted.connect([this](const std::string&) { authenticate(); });
}

// Restoring a session is tested before the general busy state, so its own caption wins when both
// flags are set.
std::string cloud_view::submit_caption() const {
  if (m_shell && m_shell->login_restoring) return "正在自动登录…";
  if (m_shell && m_shell->cloud_busy) return signup ? "正在注册…" : "正在登录…";
  return signup ? "注册账号" : "登录";
}

void cloud_view::authenticate() {
  // Enter in a field calls this directly, so the busy test is needed even though the submit button
  // is disabled meanwhile.
  if (!m_shell || m_shell->cloud_busy || !password || !email) return;
  if (signup && confirm && password->text() != confirm->text()) {
    if (message) message->set_text(MISMATCH);
    // The wide layout's message line is the footer, which repeats the status line.
    if (wide_layout) m_shell->set_status(MISMATCH);
    return;
  }
  // Only the stored copy of the address depends on the "remember" preference; signing in does not.
  if (preference("remember")) m_shell->_device_change("email", trimmed(email->text()));
  // Copied before the fields are cleared, since the task below needs the text after they are
  // empty.
  const std::string secret = password->text();
  password->set_text("");
  if (confirm) confirm->set_text("");
  m_shell->start(m_shell->_cloud_auth(email->text(), secret, signup));
}

void cloud_view::switch_mode() {
  if (!m_shell || m_shell->cloud_busy) return;
  // Stored before _render(), because build() reads the memo to choose the mode.
  m_shell->memos["signup"] = !signup;
  m_shell->set_status("");
  m_shell->_render();
}

// Stacked, the form is centred but never closer than 40 to the left edge: L = 1453 gives x of
// about 286. Side by side, it keeps 40 free at the right.
Vec2 cloud_view::form_position() const {
  if (m_stacked) return {std::max(40.0f, (logical_width - 880.0f) / 2), 190};
  return {logical_width - 920, 30};
}

// Refits the built wide layout without a new render. logical_height still belongs to the shape
// that was built, so _fit() calls this only while that shape holds.
void cloud_view::landscape_metrics() {
  const Rect2 safe = _home_safe_rect();
  m_fitted_safe = safe;
  const float scale = safe.size.y / logical_height;
  logical_width = safe.size.x / std::max(scale, 0.001f);
  const float L = logical_width;
  canvas->set_scale({scale, scale});
  canvas->set_position(safe.position);
  size_canvas();
  extent->set_custom_minimum_size(size());
  if (m_form) m_form->set_position(form_position());
  if (m_settings) m_settings->set_position({L - 150, 40});
  if (m_artwork) m_artwork->set_size({std::max(300.0f, L - 1010.0f), 590});
  if (message) message->set_size({L - 48, 40});
}

void cloud_view::_fit() {
  if (!canvas || !extent) return;
  // narrow tells which family the page was built for; equality with is_wide_window() means the
  // window now belongs to the other one.
  if (narrow == is_wide_window(size())) {
    // The other family has a layout of its own; the wide layout fits every frame, so it asks once.
    if (!wide_layout || !m_render_asked) {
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
  // This runs every frame, so an unchanged safe area ends here and costs no layout work.
  if (m_fitted_safe == safe) return;
  if (stacks(safe) != m_stacked) {
    // The title block moves between beside and above the form: build the layout for the new shape.
    if (!m_render_asked) {
      m_render_asked = true;
      request_render();
    }
    return;
  }
  landscape_metrics();
}

void cloud_view::frame_step(double seconds) {
  social_paper::frame_step(seconds);
  if (wide_layout) _fit();
  const bool is_busy = m_shell && m_shell->cloud_busy;
  // The state is set anew each frame, so controls recover by themselves once the shell is no
  // longer busy, whether the request succeeded or failed.
  for (Control* control : m_form_controls) {
    if (auto* b = dynamic_cast<BaseButton*>(control))
      b->set_disabled(is_busy || (b == auto_login_box && !auto_login_available));
  }
  if (submit) {
    const std::string caption = submit_caption();
    if (submit->text() != caption) submit->set_text(caption);
  }
  // Equality means the field is in the wrong state: editable while busy, or locked while idle.
  // Only then is it changed.
  for (LineEdit* edit : {email, password, confirm})
    if (edit && edit->editable() == is_busy) edit->set_editable(!is_busy);
}

}  // namespace vaq::features

namespace vaq::features {

// No separate wide builder is set, as cloud_view chooses its layout itself in render_form().
page_entry cloud_view_entry() {
  page_entry entry;
  entry.field = "login_view";
  entry.portrait = build_page<cloud_view>;
  return entry;
}

}  // namespace vaq::features
