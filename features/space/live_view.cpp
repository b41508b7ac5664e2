/*
 * Draws the live tie-in page from a copy of the shell's last reply, top to bottom, with a running
 * y that each block moves down. Buttons start _live_run, whose reply lands in live_data and leads
 * to a new render; nothing here edits the reply. Between renders only the two clock labels change,
 * rewritten from frame_step. A load error or an empty reply ends the page early, and every path
 * leaves through the same closing step.
 */
#include "features/space/live_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/gui/button.h"
#include "features/space/live_runner.h"
#include "shell/main.h"
#include "ui/kit/shell_host.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;
namespace titles = vaq::shell::titles;

namespace {

// Tickets per tier, the same number for both kinds. They add up to 31, the total the page text
// promises, and the count of 7 is repeated in build and update_clock, so a change here must reach
// all of them.
constexpr std::int64_t TIERS[] = {1, 2, 3, 4, 5, 6, 10};

// Fetches the value as Json first, so a missing key, a null or a wrong type gives 0 instead of an
// exception. The reply itself must be an object.
std::int64_t whole(const Json& reply, const char* key) {
  const Json v = reply.value(key, Json());
  return v.is_number() ? v.get<std::int64_t>() : 0;
}

std::string text(const Json& reply, const char* key) {
  const Json v = reply.value(key, Json());
  return v.is_string() ? v.get<std::string>() : std::string();
}

// Only a JSON true counts; a 1 or the string "true" is false.
bool flag(const Json& reply, const char* key) { return reply.value(key, Json()) == Json(true); }

}  // namespace

live_view::live_view() { set_name("live_view"); }

void live_view::build(vaq::shell::main& shell) {
  m_shell = &shell;
  // A copy, so the clocks keep counting from the reply this page was drawn from, even after
  // live_data changes.
  m_reply = shell.live_data.is_object() ? shell.live_data : Json::object();
  logical_height = 2600;
  setup(vaq::ui::shell_host::of(shell));
  const float W = logical_width;
  const float top_h = narrow ? 150 : 130;
  auto& home = button(*canvas, "返回主页", {24, 30, 200, narrow ? 80.0f : 90.0f}, kit_action::go_to(*host, kit_host::HOME), false, true);
  home.set_name("LiveHome");
  auto& title = text_at(*canvas, "直播联动", {240, 30, W - 480, 80}, 46);
  title.set_name("LiveTitle");
  // Handlers capture this pointer by value and not the view, so they hold nothing of a page that a
  // later render may replace.
  vaq::shell::main* host_shell = m_shell;
  auto& refresh = button(*canvas, "刷新", {W - 224, 30, 200, narrow ? 80.0f : 90.0f},
                         kit_action([host_shell] { host_shell->start(_live_run(*host_shell, "overview")); }));
  refresh.set_name("LiveRefresh");

  const float bottom = narrow ? logical_height : 900;
  Control* body = canvas;
  float width = W - 48, y = top_h;
  // A wide page scrolls inside a panel with its own origin, hence the small y. The panel ends at
  // 830 (130 + 700), just above the footer fixed at 840. A narrow page puts everything straight on
  // the canvas.
  if (!narrow) {
    body = &scroll_panel({24, top_h, W - 48, bottom - top_h - 70}, 1800);
    width = W - 48 - 64;
    y = 8;
  }
  const float x = narrow ? 24 : 12;
  // Wide pages make every button at least 90 high.
  const float bh = narrow ? 70 : 90;
  const float fy = narrow ? 0 : bottom - 60;
  y = section(*body, y, width, "Bilibili · 直播间 " + std::string(LIVE_ROOM));
  {
    vaq::shell::main* shell = m_shell;
    Button& room = button(*body, "前往直播间", {x, y, 260, bh}, kit_action([shell] {
                            vaq::engine::Browser* browser = shell->deps().browser;
                            if (!browser || !browser->open_url(LIVE_ROOM_URL).empty())
                              shell->set_status("无法打开浏览器，请稍后重试。");
                          }));
    room.set_name("LiveRoom");
    room.set_font_size(narrow ? 28 : 30);
  }
  y += bh + 20;
  // Closes the page at the given end of its content. Narrow, the footer follows the content; wide,
  // the scrolled body gets its final size and the footer stays put. The fit comes last, when
  // everything is placed. It captures locals by reference, so it must not outlive build.
  const auto done = [&](float end) {
    if (narrow) {
      line(*canvas, "先绑定 B 站账号再参与；奖励由服务端确认。", {24, end + 20, W - 48, 44}, "LiveFooter", 26);
    } else {
      body->set_custom_minimum_size({width + 24, end + 24});
      line(*canvas, "先绑定 B 站账号再参与；奖励由服务端确认。", {24, fy, W - 48, 48}, "LiveFooter", 26);
    }
    _fit();
  };
  // Tested before the other fields, because the runner leaves older ones beside this flag and they
  // would otherwise be drawn as current.
  if (flag(m_reply, "load_error")) {
    line(*body, "暂时无法读取直播联动状态，请稍后刷新。", {x, y, width, 60}, "LiveState");
    return done(y + 60);
  }
  if (m_reply.empty()) {
    line(*body, "直播联动尚未开通，正在准备接入。", {x, y, width, 60}, "LiveState");
    return done(y + 60);
  }
  const bool enabled = flag(m_reply, "enabled");
  // The order decides: "live" counts only together with healthy, while "offline" is accepted
  // without it. A live stream with a broken link therefore falls through to the last sentence.
  std::string state;
  if (!enabled) state = "直播联动尚未开通。";
  else if (flag(m_reply, "healthy") && text(m_reply, "live_state") == "live") state = "直播中 · 联动正常";
  else if (text(m_reply, "live_state") == "offline") state = "直播尚未开始，已有奖励仍可领取。";
  else state = "直播状态确认中或联动中断，请等待恢复后再参与。";
  line(*body, state, {x, y, width, 50}, "LiveState");
  y += 64;

  // Binding.
  if (flag(m_reply, "bound")) {
    line(*body, "已绑定：" + text(m_reply, "nickname"), {x, y, width, 50}, "LiveBound");
    y += 60;
    // The empty action name leaves the button without a request, so the handler below can ask for
    // confirmation first.
    Button& unbind = action(*body, "解除绑定", {x, y, 260, bh}, "LiveUnbind", "");
    unbind.on_pressed = [host_shell] {
      host_shell->_confirm("解除绑定后停止新增奖励，已有奖励保留；换绑不会重置本轮档位和冷却。",
                           [host_shell] { host_shell->start(_live_run(*host_shell, "unbind")); });
    };
    y += bh + 20;
  } else if (m_reply.value("code", Json()).is_string()) {
    const std::string code = text(m_reply, "code");
    line(*body, "你的随机绑定码：", {x, y, width, 44}, "LiveCodeCaption");
    y += 48;
    line(*body, code, {x, y, width, 80}, "LiveCode", 56);
    y += 88;
    y = para(*body, "用要绑定的 B 站账号，在直播间发送编码；未开播也可以绑定。", {x, y, width}, "LiveCodeHow");
    Button& copy = action(*body, "复制绑定码", {x, y, 260, bh}, "LiveCopy", "");
    copy.on_pressed = [host_shell, code] { host_shell->_clipboard().set_text(code); };
    y += bh + 14;
    // Created empty and filled by update_clock at the end of build. Only this branch makes the
    // label, so update_clock has to cope with its absence.
    m_countdown = Weak<Label>(line(*body, "", {x, y, width, 44}, "LiveCountdown", 26));
    y += 56;
    if (m_reply.value("candidate", Json()).is_string()) {
      line(*body, "检测到 B 站账号：" + text(m_reply, "candidate"), {x, y, width, 50}, "LiveCandidate");
      y += 60;
      // Confirming sends back the very code shown on the page; the other actions send an empty
      // one.
      action(*body, "确认是我的账号", {x, y, 300, bh}, "LiveConfirm", "confirm", code);
      action(*body, "不是我的账号，重新申请", {x + 320, y, 400, bh}, "LiveRetry", "code");
    } else {
      y = para(*body, "发送编码后，核对下方昵称并确认绑定；编码弹幕不计奖励。", {x, y, width}, "LiveCodeNote");
      action(*body, "重新生成编码", {x, y, 300, bh}, "LiveNewCode", "code");
    }
    y += bh + 20;
  } else {
    y = para(*body, "未开播也可以绑定 B 站账号；弹幕和人气票奖励仅在开播期间生效。", {x, y, width}, "LiveBindNote");
    Button& bind = action(*body, "绑定 B 站账号", {x, y, 300, bh}, "LiveBind", "code");
    if (!enabled) bind.set_disabled(true);
    y += bh + 20;
  }

  // Tiers.
  y = section(*body, y, width, "开播发弹幕，解锁奖励");
  y = para(*body, "绑定后，在主播开播时发送一条普通弹幕，即可解锁一档奖励。每次解锁后冷却 30 分钟，冷却结束再发一条弹幕可解锁下一档。",
                     {x, y, width}, "LiveTierRule");
  const int columns = narrow ? 2 : 4;
  // Shares out what the gaps leave: 4 columns in a width of 1200 give (1200 - 48) / 4 = 288.
  const float cell_w = (width - (columns - 1) * 16) / columns;
  const std::int64_t stage = whole(m_reply, "stage");
  // A narrow cell wraps " · 已获得" under its tier: every cell takes the tallest one's height.
  std::vector<Control*> boxes;
  float cell_h = narrow ? 130 : 170;
  // First pass: all boxes sit on the same spot while their contents are measured, because the
  // common height is known only after the last one. The next loop moves them into the grid.
  for (int i = 0; i < 7; ++i) {
    auto& box = panel(*body, {x, y, cell_w, cell_h});
    box.set_name("LiveTier_" + std::to_string(i + 1));
    const std::string n = std::to_string(TIERS[i]);
    // Tiers up to the stage are marked as earned: stage 3 marks the first three.
    const float title_y = para(box, "第 " + std::to_string(i + 1) + " 档" + (i + 1 <= stage ? " · 已获得" : ""), {8, 6, cell_w - 16}, "LiveTierTitle", 28);
    Label& reward = line(box, "车票 × " + n + "\n回响名券 × " + n, {8, title_y - 6, cell_w - 16, 40}, "LiveTierReward", 24);
    // The two-line text needs more than the 40 it was given; its real height feeds the cell height
    // below.
    reward.set_size({cell_w - 16, reward.combined_minimum_size().y});
    cell_h = std::max(cell_h, reward.position().y + reward.size().y + 8);
    boxes.push_back(&box);
  }
  for (int i = 0; i < 7; ++i)
    boxes[i]->set_rect({x + (i % columns) * (cell_w + 16), y + (i / columns) * (cell_h + 16), cell_w, cell_h});
  // Rounds the number of rows up: 7 cells take 2 rows in 4 columns and 4 rows in 2 columns.
  y += ((7 + columns - 1) / columns) * (cell_h + 16);
  m_tier_clock = Weak<Label>(line(*body, "", {x, y, width, 50}, "LiveTierClock", 26));
  y += 60;
  y = para(*body, "每场共 7 档，全部解锁可获得 31 张车票和 31 张回响名抽取券。不要求连续观看，无需刷屏；15 分钟内续播保留本场进度。",
                    {x, y, width}, "LiveTierAll");

  // Popularity tickets.
  y = section(*body, y, width, "直播送人气票，累计领奖");
  y = para(*body,
                     flag(m_reply, "gift_enabled")
                         ? "绑定后，在主播开播时向本直播间每送出 10 张人气票，即可领取一次奖励：1 张车票和 1 张回响名抽取券。可累计多次领取。"
                         : "人气票奖励尚未开放，请勿为此赠礼。",
                     {x, y, width}, "LiveGiftRule");
  // Every 10 gifts make one reward: a total of 37 shows 7 / 10 and 3 rewards.
  const std::int64_t gifts = whole(m_reply, "gift_total");
  y = para(*body, "距离下一次奖励：已累计 " + std::to_string(gifts % 10) + " / 10 张人气票 · 本场已获得 " +
                                    std::to_string(gifts / 10) + " 份奖励",
                         {x, y, width}, "LiveGiftProgress");
  y = para(*body, "两类奖励都在下方「待领取奖励」中一键领取。不足 10 张的人气票余数不保留至下一场，已获得的奖励保留。",
                     {x, y, width}, "LiveGiftKeep");

  // Waiting rewards.
  y = section(*body, y, width, "待领取奖励");
  // One number stands for both kinds of ticket; at 0 or below the claim button is disabled.
  const std::int64_t pending = whole(m_reply, "pending");
  line(*body, "车票 × " + std::to_string(pending) + "  ·  回响名抽取券 × " + std::to_string(pending), {x, y, width, 50}, "LivePending");
  y += 60;
  Button& claim = action(*body, "一键领取", {x, y, 260, bh}, "LiveClaim", "claim");
  if (pending <= 0) claim.set_disabled(true);
  y += bh + 20;
  // Counts only the rows drawn, so the names stay consecutive when an entry that is not an object
  // is skipped.
  int index = 0;
  for (const Json& row : m_reply.value("history", Json::array())) {
    if (!row.is_object()) continue;
    const std::string claimed = row.value("claimed_at", Json()).is_null() ? "待领取" : "已领取";
    // A time that is not a string is printed as its JSON text.
    const Json created = row.value("created_at", Json());
    line(*body, text(row, "source") + " · 两种券各 " + std::to_string(whole(row, "quantity")) + " 张 · " + claimed + "\n" +
                    (created.is_string() ? created.get<std::string>() : created.dump()),
         {x, y, width, 80}, "LiveHistory_" + std::to_string(index++), 24);
    y += 88;
  }
  // Gives the clock labels their text before the page is fitted, not one frame later.
  update_clock();
  done(y);
}

// Returns the y for the content under the heading: 10 above it, 56 for the heading and 10 below.
float live_view::section(Node& body, float y, float width, const std::string& title) {
  auto& heading = text_at(body, title, {narrow ? 24.0f : 12.0f, y + 10, width, 56}, 34);
  heading.set_name("LiveSection");
  heading.set_horizontal_alignment(TextAlign::Left);
  return y + 76;
}

Label& live_view::line(Node& body, const std::string& value, const Rect2& rect, const std::string& name, float font) {
  Label& label = text_at(body, value, rect, font);
  label.set_name(name);
  label.set_horizontal_alignment(TextAlign::Left);
  return label;
}

// Wrapping and width are set before the height is measured, since the number of lines depends on
// both; the 40 is only a start. Returns the y below the text plus a gap of 12: a paragraph 70 high
// at y 100 gives 182.
float live_view::para(Node& body, const std::string& value, const place& at, const std::string& name, float font) {
  Label& label = line(body, value, {at.x, at.y, at.width, 40}, name, font);
  label.set_wrap(TextWrap::Word);
  label.set_size({at.width, label.combined_minimum_size().y});
  return at.y + label.size().y + 12;
}

// An empty run makes a button without a handler, for the caller to set on_pressed. The strings are
// captured by value because the handler outlives this call.
Button& live_view::action(Node& body, const std::string& caption, const Rect2& rect, const std::string& name,
                          const std::string& run, const std::string& code) {
  vaq::shell::main* shell = m_shell;
  Button& b = button(body, caption, rect, run.empty() ? kit_action() : kit_action([shell, run, code] { shell->start(_live_run(*shell, run, code)); }));
  b.set_name(name);
  b.set_font_size(narrow ? 28 : 30);
  return b;
}

// Adds the time passed on the shell's clock since the reply to the server's own time, so the
// device's date plays no part. With server_time 1000, received at 50 and now at 62, the result is
// 1012. Without a receipt time nothing is added.
double live_view::server_now() const {
  const double* received = m_shell ? m_shell->meta_as<double>(LIVE_RECEIVED) : nullptr;
  const Json t = m_reply.value("server_time", Json());
  return (t.is_number() ? t.get<double>() : 0.0) + (received ? m_shell->now() - *received : 0.0);
}

// Runs on every frame, so a label's text is set only when it differs. Seconds are rounded up, so
// 0.4 left still shows 1, and they stop at 0 once the time has passed.
void live_view::update_clock() {
  const double now = server_now();
  if (Label* countdown = m_countdown.get()) {
    const Json expires = m_reply.value("expires_at", Json());
    const double left = std::max(0.0, std::ceil((expires.is_number() ? expires.get<double>() : 0.0) - now));
    const std::string value = "绑定码剩余 " + std::to_string(static_cast<long long>(left)) + " 秒";
    if (countdown->text() != value) countdown->set_text(value);
  }
  if (Label* clock = m_tier_clock.get()) {
    std::string value;
    if (whole(m_reply, "stage") >= 7) {
      value = "本轮七档奖励已全部获得。";
    } else {
      const Json next = m_reply.value("next_at", Json());
      // A missing next_at counts as 0 and so as already open. A wait of 754.2 seconds becomes 755
      // and is shown as 12 minutes 35 seconds.
      const long long wait = static_cast<long long>(std::max(0.0, std::ceil((next.is_number() ? next.get<double>() : 0.0) - now)));
      if (wait > 0) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "距离下一档还需 %02lld 分 %02lld 秒，结束后发送一条弹幕。", wait / 60, wait % 60);
        value = buffer;
      } else {
        value = "下一档已开放；开播且联动正常时发送一条弹幕。";
      }
    }
    if (clock->text() != value) clock->set_text(value);
  }
}

void live_view::frame_step(double seconds) {
  landscape_paper::frame_step(seconds);
  update_clock();
}

}  // namespace vaq::features
