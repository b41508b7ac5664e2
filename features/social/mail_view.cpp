// The mailbox page. Sections: build, the list, the letter.
#include "features/social/mail_view.h"

#include <algorithm>

#include "engine/gui/scroll_container.h"
#include "engine/gui/text_edit.h"
#include "features/social/mail_runner.h"
#include "shell/main.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/text_fit.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::model::Json;
using vaq::ui::kit_action;

namespace {
const Color kRed = Color::from_hex("d94b55");
const Color kWarning = Color::from_hex("b5523b");

std::string text_of(const Json& record, const char* key) { return vaq::model::get_text(record, key, ""); }

std::int64_t whole(const Json& record, const char* key) {
  const Json* v = record.is_object() ? vaq::model::find(record, key) : nullptr;
  return v && v->is_number() ? static_cast<std::int64_t>(v->get<double>()) : 0;
}

// Looks only at whether the object has keys; the amounts are not read.
bool has_rewards(const Json& letter) {
  const Json* rewards = vaq::model::get_object(letter, "rewards");
  return rewards && !rewards->empty();
}

// A key holding JSON null counts as unset, just like a missing one; the read and claimed times are
// tested this way.
bool is_set(const Json& letter, const char* key) {
  const Json* v = vaq::model::find(letter, key);
  return v && !v->is_null();
}

Label& plain(Node& parent, const std::string& text, const Rect2& rect, float font, Color color) {
  auto& label = parent.add<Label>(text);
  label.set_font_size(font);
  label.set_font_color(color);
  // Ignoring the mouse lets a tap on the text reach the row button the label lies on.
  label.set_vertical_alignment(VAlign::Center);
  label.set_mouse_filter(MouseFilter::Ignore);
  label.set_rect(rect);
  return label;
}
}  // namespace

mail_view::mail_view() { set_name("mail_view"); }

// ======================= Build =======================

void mail_view::build(vaq::shell::main& shell) {
  // Must be set before the panels are built: build_list, build_detail and open_letter all read the
  // shell through it.
  m_shell = &shell;
  setup(vaq::ui::shell_host::of(shell));
  if (!mobile_landscape) {
    // The canvas is resized before anything is placed on it. The letter panel ends at 1310 + 880 =
    // 2190 and the status line starts at 2300 - 90 = 2210, so a lower height would make them
    // collide.
    logical_height = 2300;
    size_canvas();
  }
  header("邮箱", "给旅人的信，也给旅途一点惊喜。");
  if (mobile_landscape) {
    // The list takes 40% of the width within 520 to 700. At a width of 1600 it gets 640, and the
    // letter starts at 688 with 888 left, which keeps 24 free between the panels and at the right
    // edge.
    const float list_w = std::clamp(logical_width * 0.4f, 520.0f, 700.0f);
    build_list({24, 175, list_w, 665});
    build_detail({list_w + 48, 175, logical_width - list_w - 72, 665});
  } else {
    build_list({30, 220, 840, 1060});
    build_detail({30, 1310, 840, 880});
  }
  Label& line = text_at(*canvas, shell.mail_error, {30, logical_height - (mobile_landscape ? 50 : 90),
                                                    logical_width - 60, 44},
                        mobile_landscape ? 24 : 26, kWarning);
  line.set_name("MailStatus");
  _fit();
}

// Looks the selected id up among the loaded rows and returns a copy. The result is null when
// nothing is selected, no rows are loaded or the letter is not on this page, and build_detail then
// draws its placeholder.
Json mail_view::open_letter() const {
  const Json* rows = vaq::model::get_array(m_shell->mail_data, "rows");
  if (!rows || m_shell->mail_selected.empty()) return Json();
  for (const Json& r : *rows)
    if (r.is_object() && text_of(r, "id") == m_shell->mail_selected) return r;
  return Json();
}

// ======================= The list =======================

void mail_view::build_list(const Rect2& rect) {
  vaq::shell::main& shell = *m_shell;
  panel(*canvas, rect).set_name("MailListPanel");
  // Shares the panel's rectangle, so the children below are placed from the panel's own corner.
  auto& box = canvas->add<Control>();
  box.set_name("MailList");
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect(rect);
  const float w = rect.size.x, h = rect.size.y;
  const bool land = mobile_landscape;
  plain(box, "旅人信箱", {24, 16, 240, 56}, land ? 32 : 38, INK());
  const std::int64_t unread = whole(shell.mail_data, "unread");
  plain(box, "未读 " + std::to_string(unread), {land ? 200.0f : 250.0f, 16, 140, 56}, land ? 24.0f : 28.0f, unread > 0 ? kRed : MUTED())
      .set_name("MailUnread");
  plain(box, "·  待领取 " + std::to_string(whole(shell.mail_data, "pending")), {land ? 320.0f : 390.0f, 16, 220, 56},
        land ? 24 : 28, MUTED())
      .set_name("MailPending");

  const float pager_h = land ? 60 : 76;
  auto& scroll = box.add<ScrollContainer>();
  scroll.set_name("MailListScroll");
  scroll.set_horizontal_enabled(false);
  // Leaves 84 above for the heading and, below, the pager with its margins. In portrait the height
  // is 1060 - 84 - 76 - 28 = 872, so the list ends at 956, 12 above the pager at 968.
  scroll.set_rect({20, 84, w - 40, h - 84 - pager_h - 28});
  auto& rows = scroll.add<VBoxContainer>();
  rows.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  rows.add_theme_constant_override("separation", 10);
  const Json* letters = vaq::model::get_array(shell.mail_data, "rows");
  const float row_w = w - 60, row_h = land ? 110 : 125;
  if (!letters || letters->empty()) {
    // _mail_run renders with cloud_busy raised, so an empty mailbox shows the loading text until
    // the reply arrives.
    empty_flow(rows, shell.cloud_busy ? LOADING : EMPTY).set_name("MailEmpty");
  } else {
    for (const Json& letter : *letters) {
      if (!letter.is_object()) continue;
      const std::string id = text_of(letter, "id");
      const bool open = id == shell.mail_selected;
      // The handler captures the id by value because the button outlives this loop pass.
      auto& b = button(rows, "", {0, 0, row_w, row_h}, kit_action([&shell, id] { _mail_select(shell, id); }));
      b.set_name("MailRow " + id);
      b.set_custom_minimum_size({row_w, row_h});
      // The visible title is cut to one line, so the tooltip carries the whole of it.
      b.set_tooltip_text(text_of(letter, "title"));
      b.add_theme_stylebox_override("normal", _style(open ? SAGE() : Color::white(), INK(), 16));
      b.add_theme_stylebox_override("hover", _style(SAGE(), INK(), 16));
      auto& title = plain(b, text_of(letter, "title"), {20, 10, row_w - 40, row_h * 0.48f}, land ? 28 : 32, INK());
      title.set_overrun(TextOverrun::Ellipsis);
      title.set_max_lines(1);
      title.set_clip_text(true);
      const bool read = is_set(letter, "read_at");
      plain(b, read ? "已读" : "未读", {20, row_h * 0.55f, 80, row_h * 0.36f}, land ? 22 : 24, read ? MUTED() : kRed);
      // Letters without rewards get no second tag; for the others claimed_at picks between the two
      // texts.
      if (has_rewards(letter))
        plain(b, is_set(letter, "claimed_at") ? " · 已领取" : " · 有附件", {90, row_h * 0.55f, 200, row_h * 0.36f},
              land ? 22 : 24, MUTED());
    }
  }
  vaq::ui::touch_scroll::queue_configure(scroll);

  const float pw = land ? 150 : 200, gap = 20, py = h - pager_h - 16;
  // Centres three buttons and two gaps. In portrait (840 - 600 - 40) / 2 = 100, which puts them at
  // 100, 320 and 540.
  const float px = (w - 3 * pw - 2 * gap) * 0.5f;
  auto pager = [&](const char* caption, float x, kit_action fn, bool disabled, const char* name) {
    Button& b = button(box, caption, {x, py, pw, pager_h}, std::move(fn));
    b.set_name(name);
    if (disabled) b.set_disabled(true);
    if (land) vaq::ui::mobile_paging::apply(b);
  };
  pager("上一页", px, kit_action([&shell] { _mail_turn(shell, -1); }), shell.mail_page <= 0, "MailPrev");
  // Lists the current page again and keeps the selection, unlike the two paging buttons, which
  // clear it.
  pager("刷新", px + pw + gap, kit_action([&shell] { shell.start(_mail_run(shell, "list")); }), false, "MailRefresh");
  // A missing has_more counts as false, so the button stays disabled until a reply says there is
  // another page. value() needs an object here, which own_mail and the reply checks provide.
  pager("下一页", px + 2 * (pw + gap), kit_action([&shell] { _mail_turn(shell, 1); }),
        shell.mail_data.value("has_more", false) != true, "MailNext");
}

// ======================= The letter =======================

void mail_view::build_detail(const Rect2& rect) {
  vaq::shell::main& shell = *m_shell;
  panel(*canvas, rect).set_name("MailDetailPanel");
  auto& box = canvas->add<Control>();
  box.set_name("MailDetail");
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect(rect);
  const float w = rect.size.x, h = rect.size.y;
  const bool land = mobile_landscape;
  const Json letter = open_letter();
  // Returning here means the code below can rely on having a real letter.
  if (letter.is_null()) {
    _doodle(box, "mail", {w * 0.5f - 80, h * 0.5f - 150, 160, 160});
    text_at(box, "选一封信，慢慢读。", {0, h * 0.5f + 30, w, 60}, land ? 28 : 32, MUTED())
        .set_horizontal_alignment(TextAlign::Center);
    return;
  }
  auto& title = text_at(box, text_of(letter, "title"), {30, 20, w - 60, 64}, land ? 34 : 40);
  title.set_name("MailTitle");
  const std::string from = land ? "来自车站信使 · " : "来自车站信使  ·  ";
  // Keeps at most the first ten characters, the date part of an ISO timestamp; a shorter or empty
  // text is left as it is.
  text_at(box, from + text_of(letter, "created_at").substr(0, 10), {30, 88, w - 60, 40}, land ? 22 : 26, MUTED())
      .set_name("MailFrom");
  line(box, {30, 140}, {w - 30, 140});
  // From the bottom up: the two actions, the rewards (two lines at most), their caption; the body
  // takes what is left.
  const float actions_h = land ? 70 : 90, gap = 20;
  // Half of the inner width is the upper limit for a button, so the two cannot overlap in a narrow
  // panel. With a portrait height of 880 the buttons start at 770, the rewards at 668 and their
  // caption at 622.
  const float bw = std::min(land ? 220.0f : 260.0f, (w - 60 - gap) * 0.5f), by = h - actions_h - 20;
  const float rewards_h = land ? 72 : 90;
  const float rewards_at = by - 12 - rewards_h;
  const float rewards_y = rewards_at - 46;
  if (land) {
    auto& scroll = box.add<ScrollContainer>();
    scroll.set_name("MailBodyScroll");
    scroll.set_horizontal_enabled(false);
    // The body starts at 156 and is rewards_y - 170 high, so it ends 14 above the caption whatever
    // the panel height; in portrait that is 452 high, ending at 608.
    scroll.set_rect({30, 156, w - 60, rewards_y - 170});
    auto& body = flow_label(scroll, text_of(letter, "body"), 28);
    body.set_name("MailBody");
    body.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    vaq::ui::touch_scroll::queue_configure(scroll);
  } else {
    auto& body = box.add<TextEdit>();
    body.set_name("MailBody");
    body.set_text(text_of(letter, "body"));
    // The portrait body is a text editor used only for display, so typing has to be switched off.
    body.set_editable(false);
    body.set_wrap(TextWrap::Smart);
    body.set_font_size(32);
    body.set_rect({30, 156, w - 60, rewards_y - 170});
  }
  // A letter without the key gets an empty object, for which rewards_text returns the plain notice
  // line.
  const Json rewards = letter.value("rewards", Json::object());
  text_at(box, "随信附上", {30, rewards_y, w - 60, 44}, land ? 24 : 28, MUTED());
  Label& listed = text_at(box, rewards_text(rewards), {30, rewards_at, w - 60, rewards_h}, land ? 24 : 28);
  listed.set_name("MailRewards");
  vaq::ui::text_fit::fit(listed, {30, rewards_at, w - 60, rewards_h}, land ? 24 : 28, land ? 18 : 22);

  // Copied into both handlers, so each button keeps acting on the letter it was drawn for even if
  // the selection changes.
  const std::string id = text_of(letter, "id");
  const bool claimed = is_set(letter, "claimed_at");
  const bool attached = has_rewards(letter);
  Button& claim = button(box, claimed ? "已领取" : "领取附件", {30, by, bw, actions_h},
                         kit_action([&shell, id] { shell.start(_mail_run(shell, "claim", id)); }), true);
  vaq::ui::text_fit::fit(claim, {30, by, bw, actions_h}, claim.theme_font_size(), 22);
  claim.set_name("ClaimMail");
  // There is nothing to claim on a plain notice or a second time, so both cases disable the
  // button.
  if (claimed || !attached) claim.set_disabled(true);
  Button& remove = button(box, "删除邮件", {w - 30 - bw, by, bw, actions_h},
                          kit_action([&shell, id] { shell.start(_mail_run(shell, "delete", id)); }));
  vaq::ui::text_fit::fit(remove, {w - 30 - bw, by, bw, actions_h}, remove.theme_font_size(), 22);
  remove.set_name("DeleteMail");
  // Deleting is held back while an attachment waits to be claimed; a plain notice or a claimed
  // letter can go at once.
  if (attached && !claimed) {
    remove.set_disabled(true);
    remove.set_tooltip_text("请先领取附件，再删除邮件。");
  }
}

}  // namespace vaq::features
