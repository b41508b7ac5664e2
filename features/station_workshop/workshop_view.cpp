// Sections: frame · overview · slot panels · detail · picker and preview · recipe book ·
// investment and history · per frame.
#include "features/station_workshop/workshop_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/gui/button.h"
#include "engine/gui/number_field.h"
#include "engine/gui/option_button.h"
#include "engine/gui/scroll_container.h"
#include "features/station_workshop/workshop_runner.h"
#include "model/item_cards.h"
#include "model/text.h"
#include "model/workshop_drafts.h"
#include "model/workshop_rules.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;
namespace titles = vaq::shell::titles;
namespace drafts = vaq::model::workshop_drafts;
using vaq::model::get_int;
using vaq::model::get_text;

namespace {

constexpr float CARD_RATIO = 16.0f / 9.0f;
constexpr float PORTRAIT_HEIGHT = 1970;
constexpr std::int64_t RENT_PRICE = vaq::model::workshop::RENT_PRICE;

std::string n(std::int64_t value) { return std::to_string(value); }

std::string format(const char* pattern, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

std::string slot_title(std::int64_t slot) { return format("栏位 %02lld", static_cast<long long>(slot)); }

// Names compared case-free: Latin letters fold, other scripts compare as they are.
std::string ascii_lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool is_ready(const Json& job) { return get_text(job, "status", "") == "ready"; }

// Materials as "name × count" joined by `glue`.
std::string material_list(const vaq::shell::main& shell, const Json& materials, const std::string& glue) {
  std::string out;
  if (!materials.is_object()) return out;
  for (const auto& [id, count] : materials.items()) {
    if (!out.empty()) out += glue;
    out += workshop_card_name(shell, id) + " × " + n(get_int(materials, id, 0));
  }
  return out;
}

// The device's local date and time of unix seconds: "YYYY-MM-DD hh:mm:ss".
std::string local_time(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
  return buffer;
}

}  // namespace

workshop_view::workshop_view() {
  set_name("workshop_view");
  pins_footer = true;
}

// ----------------------------------------------------------------------------------- frame

bool workshop_view::is_busy() const { return m_shell && m_shell->busy(); }

// A background sync leaves the picker and the drafts usable; any other request does not.
bool workshop_view::foreground_busy() const { return is_busy() && !shell().background_sync; }

bool workshop_view::visiting() const { return m_shell && m_shell->page == titles::FRIEND_WORKSHOP; }

Json workshop_view::own_workshop() const {
  const Json* w = vaq::model::get_object(shell().game->state, "workshop");
  return w ? *w : Json::object();
}

Json workshop_view::target_workshop() const {
  if (!visiting()) return own_workshop();
  const Json* w = vaq::model::get_object(shell().friend_workshop_data, "workshop");
  return w ? *w : Json{{"level", 1}, {"invested", 0}, {"jobs", Json::array()}};
}

Json& workshop_view::memo(const char* key, const Json& fallback) {
  auto found = shell().memos.find(key);
  if (found == shell().memos.end()) found = shell().memos.emplace(key, fallback).first;
  return found->second;
}

std::int64_t workshop_view::slot_count() const {
  const Json cfg = workshop_settings(shell());
  return vaq::model::workshop::slots(get_int(target_workshop(), "level", 1), cfg);
}

std::int64_t workshop_view::rental_slot() const { return vaq::model::workshop::rental_slot(workshop_settings(shell())); }

bool workshop_view::rental_active() const {
  return get_int(target_workshop(), "rental_until", 0) > shell().game->workshop_clock();
}

std::int64_t workshop_view::unlock_level(std::int64_t slot) const {
  const Json cfg = workshop_settings(shell());
  const Json* levels = vaq::model::get_array(cfg, "slot_unlock_levels");
  if (!levels || slot < 1 || slot > static_cast<std::int64_t>(levels->size())) return 1;
  return vaq::model::whole_of((*levels)[static_cast<std::size_t>(slot - 1)]).value_or(1);
}

std::int64_t workshop_view::held(const std::string& id) const { return shell().game->count_card(id); }

std::string workshop_view::card_name(const std::string& id) const { return workshop_card_name(shell(), id); }

Json workshop_view::card_record(const std::string& id) const {
  const Json* card = shell().game->cards.find(id);
  return card ? *card : Json::object();
}

// Local refusals and hints: the text only, in the colour of the last result, nothing rebuilt.
void workshop_view::note_status(const std::string& text) {
  if (shell().feedback) shell().feedback->set_text(text);
  if (Label* line = status()) line->set_text(text);
}

// Each signed-in user has drafts of their own workshop and of each friend's.
void workshop_view::switch_owner() {
  const std::string owner = shell().cloud->user_id + "|" + (visiting() ? "friend:" + shell().friend_workshop_code : "own");
  Json& current = memo("workshop_draft_owner", "");
  if (current.is_string() && current.get<std::string>() == owner) return;
  Json& contexts = memo("workshop_context_drafts", Json::object());
  if (current.is_string() && !current.get<std::string>().empty())
    contexts[current.get<std::string>()] = vaq::model::deep_copy(shell().workshop_drafts);
  const Json* kept = vaq::model::get_object(contexts, owner);
  shell().workshop_drafts = kept ? vaq::model::deep_copy(*kept) : Json::object();
  shell().workshop_ui_mode = "overview";
  current = owner;
}

void workshop_view::clamp_slot() {
  std::int64_t& slot = shell().workshop_slot;
  // The own rental slot stays current, also once its rental ran out.
  if (!visiting() && slot == rental_slot()) return;
  slot = std::clamp<std::int64_t>(slot, 1, std::max<std::int64_t>(1, slot_count()));
}

void workshop_view::navigate(const std::string& mode, std::int64_t slot) {
  if (is_busy()) return;
  if (slot > 0) shell().workshop_slot = slot;
  shell().workshop_ui_mode = mode;
  shell()._render();
}

void workshop_view::build(vaq::shell::main& shell) {
  m_shell = &shell;
  logical_height = PORTRAIT_HEIGHT;
  setup(vaq::ui::shell_host::of(shell));
  m_width = logical_width;
  if (!shell.workshop_drafts.is_object()) shell.workshop_drafts = Json::object();
  if (!shell.workshop_scrolls.is_object()) shell.workshop_scrolls = Json::object();
  switch_owner();
  clamp_slot();
  built_mode = shell.workshop_ui_mode;
  built_slot = shell.workshop_slot;
  build_frame();
  build_overview();
  build_panel();
  update_timers();
  _fit();
}

void workshop_view::build_frame() {
  const bool friend_page = visiting();
  const kit_action back = friend_page ? kit_action::go_to(*host, titles::FRIENDS) : kit_action::go_to(*host, kit_host::HOME);
  const std::string name = get_text(shell().friend_workshop_data, "name", "好友");
  const std::string heading = friend_page ? name + "的余忆台" : std::string(titles::WORKSHOP);
  const Rect2 home = narrow ? Rect2(30, 30, 110, 110) : Rect2(30, 24, 100, 100);
  auto& b = button(*canvas, "", home, back, false, true);
  b.set_name("WorkshopBack");
  b.set_tooltip_text(friend_page ? "返回好友" : "返回主页");
  _doodle(b, "home", {12, 12, home.size.x - 24, home.size.y - 24});
  auto& title = text_at(*canvas, heading, narrow ? Rect2(165, 45, 700, 80) : Rect2(150, 30, m_width - 800, 84),
                        narrow ? 50 : 46);
  title.set_name("WorkshopTitle");
  title.set_clip_text(true);
  title.set_overrun(TextOverrun::Ellipsis);
  if (!narrow) {
    const Json station = shell().game->station_status();
    _home_counter({m_width - 580, 20, 260, 122}, get_int(shell().game->state, "coins", 0), false, kit_action());
    _home_counter({m_width - 290, 20, 260, 122}, get_int(station, "packs", 0), true,
                  kit_action::go_to(*host, titles::STATION));
  }
  const float foot = narrow ? PORTRAIT_HEIGHT - 75 : 845;
  auto& line = canvas->add<Label>(host->feedback());
  line.set_name("WorkshopStatus");
  line.set_mouse_filter(MouseFilter::Ignore);
  line.set_meta(std::string(vaq::ui::status_style::INLINE_STATUS), true);
  line.set_rect({30, foot, m_width - 60, 48});
  line.set_clip_text(true);
  line.set_overrun(TextOverrun::Ellipsis);
  set_status(&line);
}

Button& workshop_view::action(Node& parent, const std::string& title, const Rect2& rect, std::function<void()> run,
                              bool primary) {
  Rect2 r = rect;
  r.size.x = std::max(r.size.x, 120.0f);
  r.size.y = std::max(r.size.y, 65.0f);
  Button& b = button(parent, title, r, kit_action(std::move(run)), primary);
  b.set_font_size(30);
  b.set_disabled(is_busy());
  if (primary)
    for (const char* state : {"normal", "hover", "pressed"}) {
      StyleBox box = StyleBox::flat(Color::from_hex("cfe3c0"), Color::from_hex("7c9a6a"), 2.0f, 22.0f);
      box.content_margin = Margins::symmetric(20, 8);
      b.add_theme_stylebox_override(state, box);
    }
  return b;
}

Label& workshop_view::label(Node& parent, const std::string& text, float font) {
  Label& l = flow_label(parent, text, font);
  l.set_wrap(TextWrap::Word);
  l.set_custom_minimum_size({modal_content_width(), 0});
  return l;
}

Control& workshop_view::block(Node& body, float height) {
  auto& box = body.add<Control>();
  box.set_mouse_filter(MouseFilter::Pass);
  box.set_custom_minimum_size({modal_content_width(), height});
  return box;
}

Control& workshop_view::face(Node& parent, const Json& data, const Rect2& rect, std::function<void()> press) {
  Json shown = data.is_object() ? data : Json::object();
  if (!shown.contains("name")) shown["name"] = std::string(vaq::model::workshop::UNKNOWN_CARD_NAME);
  auto& c = card(parent, shown, rect);
  c.set_mouse_filter(MouseFilter::Ignore);
  if (press) {
    auto& over = button(parent, "", rect, kit_action(std::move(press)), false, true);
    over.set_name("CardPress");
    over.set_self_modulate(Color(1, 1, 1, 0));
    return over;
  }
  return c;
}

void workshop_view::add_job_timer(Label& text, ProgressBar* bar, const Json& job) {
  timer t;
  t.label = &text;
  if (bar) t.bar = bar;
  t.start = vaq::model::get_number(job, "start", 0.0);
  t.end = vaq::model::get_number(job, "end", 0.0);
  m_timers.push_back(t);
}

void workshop_view::update_timers() {
  const double now = shell().game->workshop_clock();
  for (const timer& t : m_timers) {
    Label* text = t.label.get();
    if (!text) continue;
    if (t.rental) {
      text->set_text(now < t.end ? "租期 " + workshop_time_text(std::ceil(t.end - now)) : "租期已到期");
      continue;
    }
    text->set_text(now < t.end ? "剩余 " + workshop_time_text(std::ceil(t.end - now)) : "等待服务器结算");
    if (ProgressBar* bar = t.bar.get()) {
      const double span = std::max(1.0, t.end - t.start);
      bar->set_range(0, span);
      bar->set_value(std::clamp(now - t.start, 0.0, std::max(0.0, t.end - t.start)), false);
    }
  }
}

void workshop_view::tick(vaq::shell::main& shell) {
  if (auto* shown = dynamic_cast<workshop_view*>(shell.view("workshop_view"))) shown->update_timers();
}

void workshop_view::remember_scroll() {
  if (built_mode != "detail" || picker_index >= 0 || !m_detail_scroll) return;
  shell().workshop_scrolls[n(built_slot)] = static_cast<std::int64_t>(m_detail_scroll->scroll_vertical());
}

// -------------------------------------------------------------------------------- overview

Json workshop_view::slot_job(std::int64_t slot) const {
  std::vector<Json> found;
  const Json w = target_workshop();
  if (const Json* jobs = vaq::model::get_array(w, "jobs"))
    for (const Json& job : *jobs)
      if (job.is_object() && get_int(job, "slot", 0) == slot) found.push_back(job);
  if (!visiting())
    if (const Json* incoming = vaq::model::get_array(shell().game->friend_workshop, "incoming"))
      for (const Json& job : *incoming)
        if (job.is_object() && get_int(job, "slot", 0) == slot) {
          Json shown = job;
          shown["borrowed"] = true;
          found.push_back(std::move(shown));
        }
  for (const Json& job : found)
    if (is_ready(job)) return job;
  return found.empty() ? Json::object() : found.front();
}

void workshop_view::build_overview() {
  m_timers.clear();
  if (visiting() && shell().friend_workshop_data.empty()) {
    text_at(*canvas, "正在读取好友余忆台，请稍候。", narrow ? Rect2(30, 200, 840, 60) : Rect2(30, 200, m_width - 60, 60), 32)
        .set_name("WorkshopLoading");
    return;
  }
  const std::int64_t own = vaq::model::get_array(workshop_settings(shell()), "slot_unlock_levels")
                               ? static_cast<std::int64_t>(
                                     vaq::model::get_array(workshop_settings(shell()), "slot_unlock_levels")->size())
                               : 1;
  const std::int64_t tiles = own + 1;
  if (narrow) {
    level_panel({30, 170, 840, 500});
    panel_buttons(30, 690, 840);
    const float w = 410, h = 470, gap = 20, top = 870;
    for (std::int64_t i = 0; i < tiles; ++i)
      slot_tile(i + 1, {30 + static_cast<float>(i % 2) * (w + gap), top + static_cast<float>(i / 2) * (h + gap), w, h});
  } else {
    level_panel({30, 150, 400, 680});
    const float x = 460, w = m_width - 490;
    panel_buttons(x, 150, w);
    const std::int64_t rows = (tiles + 2) / 3;
    const float gap = 20, top = 260, area = 580;
    const float tw = (w - 2 * gap) / 3, th = (area - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    for (std::int64_t i = 0; i < tiles; ++i)
      slot_tile(i + 1, {x + static_cast<float>(i % 3) * (tw + gap), top + static_cast<float>(i / 3) * (th + gap), tw, th});
  }
}

void workshop_view::level_panel(const Rect2& box) {
  const Json w = target_workshop();
  const Json cfg = workshop_settings(shell());
  const std::int64_t level = get_int(w, "level", 1);
  const std::int64_t max_level = get_int(cfg, "max_level", 50);
  const std::int64_t cost = vaq::model::workshop::cost(level, cfg);
  const std::int64_t invested = get_int(w, "invested", 0);
  panel(*canvas, box).set_name("WorkshopLevelPanel");
  const float x = box.position.x, y = box.position.y;
  // In portrait the texts sit beside the picture, in landscape under it.
  Rect2 picture = narrow ? Rect2(x + 20, y + 20, 330, 289) : Rect2(x + 40, y + 20, 320, 280);
  _picture(*canvas, "余忆台看板.png", {0, 0, 800, 700}, picture).set_name("WorkshopSignboard");
  const float tx = narrow ? x + 380 : x + 25, tw = narrow ? box.size.x - 400 : box.size.x - 50;
  float ty = narrow ? y + 25 : y + 310;
  const auto line = [&](const std::string& text, const char* name, float font, float height) {
    auto& l = text_at(*canvas, text, {tx, ty, tw, height}, font);
    l.set_name(name);
    ty += height + 6;
    return &l;
  };
  line("造梦师 Lv." + n(level), "WorkshopLevel", 38, 56);
  line("合成用时缩短 " + n((level - 1) * get_int(cfg, "speed_per_level_percent", 0)) + "%", "WorkshopSpeed", 28, 44);
  const bool maxed = level >= max_level;
  line(maxed ? std::string("已满级") : "本级投入 " + n(invested) + " / " + n(cost), "WorkshopInvested", 28, 44);
  auto& bar = canvas->add<ProgressBar>();
  bar.set_name("WorkshopLevelBar");
  bar.set_rect({tx, ty, tw, 26});
  bar.set_range(0, static_cast<double>(std::max<std::int64_t>(1, cost)));
  bar.set_value(maxed ? static_cast<double>(cost) : static_cast<double>(invested), false);
  ty += 40;
  if (!visiting()) {
    action(*canvas, "投入碎片", {tx, ty, std::min(tw, 260.0f), 70}, [this] { navigate("deposit"); }).set_name("WorkshopDeposit");
    ty += 84;
  } else {
    line("借用按你的等级计时，不限合成时长", "WorkshopVisitNote", 26, 70);
  }
  std::int64_t next = 0;
  if (const Json* levels = vaq::model::get_array(cfg, "slot_unlock_levels"))
    for (const Json& l : *levels) {
      const std::int64_t at = vaq::model::whole_of(l).value_or(0);
      if (at > level && (next == 0 || at < next)) next = at;
    }
  line(next ? "Lv." + n(next) + " 解锁下一栏位" : std::string("全部栏位已解锁"), "WorkshopNextUnlock", 26, 44);
}

void workshop_view::panel_buttons(float x, float y, float width) {
  struct entry {
    std::string title;
    const char* mode;
  };
  std::vector<entry> entries = {{"合成栏位", "overview"}, {"我的配方册", "book"}, {"操作记录", "history"}};
  if (!visiting()) {
    const Json* out = vaq::model::get_array(shell().game->friend_workshop, "outgoing");
    entries.push_back({"借用栏位（" + n(out ? static_cast<std::int64_t>(out->size()) : 0) + " / 2）", "borrowed"});
  }
  const float gap = 16;
  const int per_row = narrow ? 2 : static_cast<int>(entries.size());
  const float w = (width - gap * static_cast<float>(per_row - 1)) / static_cast<float>(per_row);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const float bx = x + static_cast<float>(static_cast<int>(i) % per_row) * (w + gap);
    const float by = y + static_cast<float>(static_cast<int>(i) / per_row) * 86;
    const std::string mode = entries[i].mode;
    auto& b = button(*canvas, entries[i].title, {bx, by, w, 72}, kit_action([this, mode] { navigate(mode); }),
                     shell().workshop_ui_mode == mode);
    b.set_font_size(28);
    b.set_name("WorkshopPanel " + mode);
  }
}

void workshop_view::slot_tile(std::int64_t slot, const Rect2& box) {
  const bool rental = slot == rental_slot();
  const bool friend_page = visiting();
  const Json job = slot_job(slot);
  const bool has_job = !job.empty();
  const bool borrowed = vaq::model::get_bool(job, "borrowed", false);
  const bool open = rental ? rental_active() : get_int(target_workshop(), "level", 1) >= unlock_level(slot);
  auto& tile = button(*canvas, "", box, kit_action([this, slot, rental, open] {
                        if (rental) _rental_panel();
                        else if (!open) note_status(format("栏位尚未开放：造梦师 Lv.%lld 解锁。", static_cast<long long>(unlock_level(slot))));
                        else slot_click(slot);
                      }));
  tile.set_name("WorkshopSlot " + n(slot));
  const float w = box.size.x, h = box.size.y;
  const auto text = [&](const std::string& value, const Rect2& r, float font, const char* name, Color color = INK()) {
    auto& l = text_at(tile, value, r, font, color);
    l.set_mouse_filter(MouseFilter::Ignore);
    l.set_horizontal_alignment(TextAlign::Center);
    l.set_clip_text(true);
    l.set_overrun(TextOverrun::Ellipsis);
    l.set_name(std::string(name) + " " + n(slot));
    return &l;
  };
  text(std::string(rental ? "租借栏位" : slot_title(slot)) + (borrowed ? " · 借用中" : ""), {10, 10, w - 20, 50}, 30,
       "WorkshopSlotTitle");
  const Rect2 middle(14, 66, w - 28, h - 66 - 64);
  const Rect2 note_rect(10, h - 58, w - 20, 46);
  std::string note;
  Label* note_label = nullptr;
  if (rental && !open && !has_job) {
    text(friend_page ? "尚未租借" : "＋ 租借 24 小时", middle, 32, "WorkshopSlotBody");
    note = friend_page ? "由主人租借" : "300 记忆碎片";
  } else if (!rental && !open) {
    _doodle(tile, "lock", {w / 2 - 40, middle.position.y + middle.size.y / 2 - 40, 80, 80}).set_mouse_filter(MouseFilter::Ignore);
    note = "Lv." + n(unlock_level(slot)) + " 解锁";
  } else if (!has_job) {
    text(friend_page && rental ? "空闲 · 主人专用" : "＋ 放入记忆", middle, 32, "WorkshopSlotBody");
    if (rental) {
      note_label = text("", note_rect, 26, "WorkshopSlotNote", MUTED());
      timer t;
      t.label = note_label;
      t.end = static_cast<double>(get_int(target_workshop(), "rental_until", 0));
      t.rental = true;
      m_timers.push_back(t);
    } else {
      note = "空闲";
    }
  } else if (is_ready(job)) {
    const bool failed = vaq::model::get_bool(job, "failed", false);
    const std::string product = get_text(vaq::model::get_object(job, "card") ? job["card"] : Json::object(), "name",
                                         std::string(vaq::model::workshop::UNKNOWN_CARD_NAME));
    float used = 0;
    if (borrowed) {
      auto* who = text("借用者：" + get_text(job, "borrower_name", "好友"), {10, middle.position.y, w - 20, 40}, 24,
                       "WorkshopSlotBorrower", MUTED());
      who->set_tooltip_text(who->text());
      used = 44;
    }
    if (failed) {
      text("合成失败", {middle.position.x, middle.position.y + used, middle.size.x, middle.size.y - used}, 34, "WorkshopSlotBody");
      note = "点击领取返还材料";
    } else {
      const float fh = (middle.size.y - used) * (borrowed ? 0.8f : 1.0f);
      const float fw = fh / CARD_RATIO;
      const Json card = vaq::model::get_object(job, "card") ? job["card"] : card_record(get_text(job, "output", ""));
      face(tile, card, {w / 2 - fw / 2, middle.position.y + used, fw, fh});
      note = product + " · 点击领取";
    }
    if (friend_page && !(borrowed && vaq::model::get_bool(job, "mine", false))) note = "已完成 · 等待领取";
  } else {
    std::string hint;
    if (borrowed) hint = "借用者：" + get_text(job, "borrower_name", "好友");
    else if (friend_page) hint = vaq::model::get_bool(job, "helped", false) ? "本次已助力" : "点击助力 · 加速十分钟";
    else hint = "点击使用加速牌";
    text(hint, {10, middle.position.y + 10, w - 20, 40}, 26, "WorkshopSlotHint", MUTED());
    auto* result = text(running_result(job), {10, middle.position.y + 60, w - 20, 46}, 30, "WorkshopSlotResult");
    result->set_tooltip_text(result->text());
    auto& bar = tile.add<ProgressBar>();
    bar.set_name("WorkshopSlotBar " + n(slot));
    bar.set_mouse_filter(MouseFilter::Ignore);
    bar.set_rect({20, middle.position.y + 120, w - 40, 24});
    note_label = text("", note_rect, 26, "WorkshopSlotNote", MUTED());
    add_job_timer(*note_label, &bar, job);
  }
  if (!note_label) text(note, note_rect, 26, "WorkshopSlotNote", MUTED());
}

void workshop_view::slot_click(std::int64_t slot) {
  if (is_busy()) return;
  const Json job = slot_job(slot);
  vaq::shell::main& s = shell();
  if (job.empty()) {
    navigate("detail", slot);
    return;
  }
  const std::string id = get_text(job, "id", "");
  if (vaq::model::get_bool(job, "borrowed", false)) {
    if (is_ready(job) && (!visiting() || vaq::model::get_bool(job, "mine", false))) {
      s._confirm("领取后，成品或返还材料将归你所有，另一方无法再次领取。确定领取吗？",
                 [&s, id] { s.start(_friend_workshop_run(s, "claim", Json{{"id", id}})); });
    } else {
      note_status("好友借用中的栏位已锁定；完成后仅借用者或主人可领取。");
    }
    return;
  }
  if (visiting()) {
    if (is_ready(job)) note_status("主人的合成已完成，等待主人领取。");
    else if (vaq::model::get_bool(job, "helped", false)) note_status("你已经为这次合成助力过了。");
    else
      s._confirm("为好友这次合成加速十分钟，并获得 20 记忆碎片？剩余不足十分钟将直接完成，每人每次合成限一次。",
                 [&s, id] { s.start(_friend_workshop_run(s, "assist", Json{{"id", id}})); });
    return;
  }
  if (is_ready(job)) {
    s.start(_workshop_run(s, "workshop_claim", Json{{"id", id}}));
    return;
  }
  navigate("speedup", slot);
}

void workshop_view::_rental_panel() {
  const std::int64_t slot = rental_slot();
  const bool has_job = !slot_job(slot).empty();
  if (visiting() && !has_job) {
    note_status("好友的租借栏位由主人使用；合成中可以前来助力。");
    return;
  }
  if (rental_active() || has_job) {
    slot_click(slot);
    return;
  }
  vaq::shell::main& s = shell();
  VBoxContainer& body = modal("租借栏位");
  if (auto* close = dynamic_cast<Button*>(find_child("CloseModal", true))) close->on_pressed = [this] { close_modal(); };
  label(body, "300 记忆碎片 / 24 小时");
  label(body, "尚未租借或租期已到期。");
  label(body, "到期后不能开始新合成，已经开始的任务继续完成并可领取。", 26);
  Control& row = block(body, 90);
  auto& rent = action(row, "租借 24 小时 · 300 碎片", {0, 10, 420, 70}, [&s] {
    s._confirm("花费 300 记忆碎片，租借额外栏位 24 小时？", [&s] { s.start(_workshop_run(s, "workshop_rent")); });
  });
  rent.set_name("WorkshopRent");
  rent.set_disabled(is_busy() || get_int(s.game->state, "coins", 0) < RENT_PRICE);
}

// ---------------------------------------------------------------------------- slot panels

VBoxContainer& workshop_view::sheet(const std::string& title, const std::string& parent) {
  VBoxContainer& body = modal(title);
  if (auto* close = dynamic_cast<Button*>(find_child("CloseModal", true))) {
    close->set_font_size(30);
    close->set_custom_minimum_size({150, 65});
    close->on_pressed = [this, parent] {
      if (!is_busy()) navigate(parent);
    };
  }
  if (auto* scroll = dynamic_cast<ScrollContainer*>(find_child("ModalScroll", true))) {
    vaq::ui::touch_scroll::queue_configure(*scroll);
    if (shell().workshop_ui_mode == "detail") m_detail_scroll = scroll;
  }
  return body;
}

void workshop_view::build_panel() {
  const std::string& mode = shell().workshop_ui_mode;
  if (visiting() && shell().friend_workshop_data.empty()) return;
  if (mode == "detail") detail_panel();
  else if (mode == "book") book_panel();
  else if (mode == "share_recipes") share_panel();
  else if (mode == "products") products_panel();
  else if (mode == "product_recipes") product_recipes_panel();
  else if (mode == "history") history_panel();
  else if (mode == "borrowed") borrowed_panel();
  else if (mode == "deposit" && !visiting()) deposit_panel();
  else if (mode == "speedup" && !visiting()) speedup_panel();
}

void workshop_view::speedup_panel() {
  vaq::shell::main& s = shell();
  const std::int64_t slot = s.workshop_slot;
  VBoxContainer& body = sheet(slot_title(slot) + " · 使用加速牌", "overview");
  const Json job = slot_job(slot);
  if (job.empty() || vaq::model::get_bool(job, "borrowed", false)) {
    label(body, "仅限自己栏位中的自有合成任务。");
    return;
  }
  const std::string id = get_text(job, "id", "");
  if (is_ready(job)) {
    label(body, "合成已完成。");
    Control& row = block(body, 90);
    action(row, "领取结果", {0, 10, 260, 70}, [&s, id] {
      s.start(_workshop_run(s, "workshop_claim", Json{{"id", id}}));
    }).set_name("WorkshopSpeedupClaim");
    return;
  }
  label(body, running_result(job), 32).set_name("WorkshopSpeedupResult");
  Label& clock = label(body, "", 48);
  clock.set_name("WorkshopSpeedupClock");
  add_job_timer(clock, nullptr, job);
  label(body, "每次消耗一张所选加速牌，不限使用次数。剩余时间不足时直接完成，多余加速不保留。", 26);
  std::vector<std::string> speeds;
  for (const auto& entry : s.game->cards) {
    const Json* effect = vaq::model::get_object(entry.card, "item_effect");
    if (effect && get_text(*effect, "kind", "") == "speed" && held(entry.id) > 0) speeds.push_back(entry.id);
  }
  if (speeds.empty()) {
    label(body, "随身记忆里暂无加速牌。可在余忆台合成获得。").set_name("WorkshopNoSpeedCards");
    return;
  }
  const float cw = (modal_content_width() - 20) / 2;
  for (std::size_t i = 0; i < speeds.size(); i += 2) {
    Control& row = block(body, 420);
    for (std::size_t k = i; k < std::min(i + 2, speeds.size()); ++k) {
      const std::string card_id = speeds[k];
      const float x = static_cast<float>(k - i) * (cw + 20);
      panel(row, {x, 0, cw, 410});
      const Json card = card_record(card_id);
      const std::int64_t minutes =
          get_int(*vaq::model::get_object(card, "item_effect"), "amount", 0) / 60;
      face(row, card, {x + cw / 2 - 90, 14, 180 * 9.0f / 16.0f * 1.0f, 180});
      text_at(row, card_name(card_id) + " · 拥有 " + n(held(card_id)), {x + 10, 200, cw - 20, 44}, 26);
      const std::string name = card_name(card_id);
      action(row, format("使用 · 减少 %lld 分钟", static_cast<long long>(minutes)), {x + 10, 260, cw - 20, 70},
             [&s, id, card_id, name, minutes] {
               s._confirm(format("消耗一张「%s」，减少 %lld 分钟？剩余不足时直接完成。", name.c_str(),
                                 static_cast<long long>(minutes)),
                          [&s, id, card_id] {
                            s.start(_workshop_run(s, "workshop_speedup", Json{{"id", id}, {"card_id", card_id}}));
                          });
             }).set_name("WorkshopSpeedup " + card_id);
    }
  }
}

void workshop_view::borrowed_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("我借用的好友栏位", "overview");
  label(body, "最多同时借用两个好友栏位。完成后先领取者获得成品或返还材料。", 26);
  const Json* out = vaq::model::get_array(s.game->friend_workshop, "outgoing");
  if (!out || out->empty()) {
    label(body, "还没有借用栏位，可以从好友页面拜访余忆台。").set_name("WorkshopNoBorrowed");
    return;
  }
  int index = 0;
  for (const Json& job : *out) {
    Control& box = block(body, 280);
    panel(box, {0, 0, modal_content_width(), 270});
    const float w = modal_content_width();
    text_at(box, get_text(job, "host_name", "好友") + " · " + slot_title(get_int(job, "slot", 1)), {20, 14, w - 40, 50}, 30);
    const std::string id = get_text(job, "id", "");
    const std::string code = get_text(job, "host_code", "");
    if (is_ready(job)) {
      text_at(box, vaq::model::get_bool(job, "failed", false) ? "合成失败，待领取返还材料" : "合成完成，待领取",
              {20, 70, w - 40, 44}, 28);
      action(box, "领取到我的背包", {20, 180, 300, 70}, [&s, id] {
        s._confirm("领取后结果归你所有，主人无法再次领取。",
                   [&s, id] { s.start(_friend_workshop_run(s, "claim", Json{{"id", id}})); });
      }).set_name("WorkshopBorrowedClaim " + n(index));
    } else {
      text_at(box, running_result(job), {20, 70, w - 40, 44}, 28);
      auto& clock = text_at(box, "", {20, 120, w - 40, 44}, 26, MUTED());
      add_job_timer(clock, nullptr, job);
    }
    action(box, "拜访余忆台", {w - 260, 180, 240, 70}, [&s, code] { _friend_workshop_open(s, code); }, false)
        .set_name("WorkshopVisit " + n(index));
    ++index;
  }
}

// ---------------------------------------------------------------------------------- detail

void workshop_view::detail_panel() {
  vaq::shell::main& s = shell();
  const std::int64_t slot = s.workshop_slot;
  VBoxContainer& body = sheet(slot_title(slot), "overview");
  if (!visiting() && slot == rental_slot() && !rental_active() && slot_job(slot).empty()) {
    label(body, "租借栏位已到期，重新租借后可以开始新的合成。");
    Control& row = block(body, 90);
    action(row, "租借栏位", {0, 10, 260, 70}, [this] { _rental_panel(); }).set_name("WorkshopDetailRent");
    return;
  }
  if (!slot_job(slot).empty()) {
    label(body, "已提交合成，记忆正在成形。完成后可在总览领取。").set_name("WorkshopDetailBusy");
    return;
  }
  label(body, "每次合成须投入三张牌，可重复选择同一种材料。", 26);
  diagram(body);
  Control& row = block(body, 90);
  action(row, "确认合成", {0, 10, 260, 70}, [this] { _submit(); }).set_name("WorkshopSubmit");
  action(row, "清空材料", {290, 10, 260, 70}, [this] { _clear(); }, false).set_name("WorkshopClear");
  const double failed = vaq::model::get_number(workshop_settings(s), "failed_base_seconds",
                                               vaq::model::workshop::DEFAULT_FAILED_BASE_SECONDS);
  label(body, "未知组合不预判结果。失败基础耗时 " + workshop_time_text(failed) + "，享受等级加速；失败后返还材料。", 26);
  if (m_detail_scroll) {
    const std::int64_t offset = get_int(s.workshop_scrolls, n(slot), 0);
    ScrollContainer* scroll = m_detail_scroll;
    call_deferred([scroll, offset] { scroll->set_scroll_vertical(static_cast<float>(offset)); });
  }
}

void workshop_view::diagram(Node& body) {
  vaq::shell::main& s = shell();
  const std::int64_t slot = s.workshop_slot;
  Json& rows = drafts::rows(s.workshop_drafts, slot);
  const Json preview = known_preview();
  const bool failed = preview.is_object() && vaq::model::get_bool(preview, "failed_mark", false);
  const bool known = preview.is_object() && !preview.empty() && !failed;
  const auto result = [&](Node& parent, const Rect2& r) {
    if (failed) {
      _failure_ghost(parent, r);
    } else if (known) {
      Control& c = face(parent, preview, r, [this] { navigate("products"); });
      c.set_tooltip_text("已发现配方的历史成品，实际结果以当前结算为准。");
      for (const auto& child : parent.children())
        if (auto* card = dynamic_cast<vaq::ui::memory_card*>(child.get())) card->set_opacity(narrow ? 0.35f : 0.5f);
    } else {
      auto& unknown = button(parent, narrow ? "?\n未知的记忆" : "?\n未知产物", r, kit_action([this] { navigate("products"); }));
      unknown.set_name("WorkshopUnknownResult");
      auto& hint = text_at(parent, "点击选择\n已解锁产物", {r.position.x, r.position.y + r.size.y + 6, r.size.x, 70}, 22, MUTED());
      hint.set_horizontal_alignment(TextAlign::Center);
    }
  };
  const std::size_t count = std::max<std::size_t>(3, rows.size());
  bool any = false;
  for (const Json& row : rows)
    if (row.is_object() && !row.empty()) any = true;
  const float width = modal_content_width();
  if (narrow) {
    Control& top = block(body, 420);
    top.set_name("WorkshopResult");
    result(top, {width / 2 - 90, 0, 180, 320});
    _doodle(top, "arrow-right", {width / 2 - 30, 340, 60, 60}).set_rotation(static_cast<float>(-M_PI / 2));
    const float cw = (width - 40) / 3, ch = cw * CARD_RATIO + 150;
    for (std::size_t i = 0; i < count; i += 3) {
      Control& line = block(body, ch);
      for (std::size_t k = i; k < std::min(i + 3, count); ++k)
        material_cell(line, static_cast<std::int64_t>(k), k < rows.size() ? rows[k] : Json::object(),
                      {static_cast<float>(k - i) * (cw + 20), 0, cw, ch - 10});
    }
  } else {
    const float h = any ? 520 : 365;
    Control& line = block(body, h);
    line.set_name("WorkshopResult");
    const float rw = 185, arrow = 80;
    const float cw = std::min(220.0f, (width - rw - arrow - 60) / 3);
    for (std::size_t k = 0; k < std::min<std::size_t>(count, 3); ++k)
      material_cell(line, static_cast<std::int64_t>(k), k < rows.size() ? rows[k] : Json::object(),
                    {static_cast<float>(k) * (cw + 20), 0, cw, h - 10});
    const float ax = 3 * (cw + 20);
    _doodle(line, "arrow-right", {ax, 120, arrow - 10, 60});
    result(line, {ax + arrow, 0, rw, std::min(h - 80, rw * CARD_RATIO)});
    // More than three rows (a recipe with more units) wrap under the first three.
    for (std::size_t i = 3; i < count; i += 3) {
      Control& more = block(body, h);
      for (std::size_t k = i; k < std::min(i + 3, count); ++k)
        material_cell(more, static_cast<std::int64_t>(k), k < rows.size() ? rows[k] : Json::object(),
                      {static_cast<float>(k - i) * (cw + 20), 0, cw, h - 10});
    }
  }
}

void workshop_view::material_cell(Node& parent, std::int64_t index, const Json& row, const Rect2& r) {
  const float x = r.position.x, y = r.position.y, w = r.size.x;
  const float card_h = std::min(w * CARD_RATIO, r.size.y - (row.empty() ? 0.0f : 150.0f));
  const float card_w = card_h / CARD_RATIO;
  if (!row.is_object() || row.empty()) {
    auto& add = button(parent, narrow ? "＋\n选择卡牌" : "＋\n选择材料", {x, y, w, std::min(r.size.y, w * CARD_RATIO)},
                       kit_action([this, index] { open_picker(index); }));
    add.set_name("WorkshopMaterial " + n(index));
    add.set_disabled(foreground_busy());
    return;
  }
  const std::string id = get_text(row, "id", "");
  const std::int64_t qty = get_int(row, "qty", 1);
  face(parent, card_record(id), {x + (w - card_w) / 2, y, card_w, card_h}, [this, index] { open_picker(index); })
      .set_name("WorkshopMaterial " + n(index));
  const std::int64_t have = held(id);
  const std::int64_t missing = std::max<std::int64_t>(0, qty - have);
  auto& note = text_at(parent, card_name(id) + " × " + n(qty) + "\n拥有 " + n(have) + " · 缺少 " + n(missing),
                       {x, y + card_h + 4, w, 70}, 22, missing > 0 ? Color::from_hex("c0392b") : INK());
  note.set_name("WorkshopMaterialNote " + n(index));
  note.set_horizontal_alignment(TextAlign::Center);
  const float bw = (w - 10) / 2;
  auto& swap = button(parent, "替换", {x, y + card_h + 78, bw, 60}, kit_action([this, index] { open_picker(index); }), false, true);
  swap.set_font_size(22);
  swap.set_name("WorkshopReplace " + n(index));
  auto& drop = button(parent, "移除", {x + bw + 10, y + card_h + 78, bw, 60}, kit_action([this, index] { _remove(index); }), false, true);
  drop.set_font_size(22);
  drop.set_name("WorkshopRemove " + n(index));
}

void workshop_view::_submit() {
  vaq::shell::main& s = shell();
  const std::int64_t slot = s.workshop_slot;
  const Json materials = drafts::materials(s.workshop_drafts, slot);
  if (vaq::model::workshop::material_count(materials) != 3) {
    note_status("每次合成必须投入三张牌。");
    return;
  }
  for (const auto& [id, count] : materials.items())
    if (get_int(materials, id, 0) > held(id)) {
      note_status("材料不足，请重新选择。");
      return;
    }
  if (!slot_job(slot).empty()) {
    note_status("该栏位已被占用。");
    return;
  }
  _workshop_experiment(s, materials);
}

void workshop_view::_clear() {
  shell().workshop_drafts[n(shell().workshop_slot)] = Json::array({Json::object(), Json::object(), Json::object()});
  navigate("detail");
}

void workshop_view::_remove(std::int64_t index) {
  Json& rows = drafts::rows(shell().workshop_drafts, shell().workshop_slot);
  if (index >= 0 && index < static_cast<std::int64_t>(rows.size())) rows[static_cast<std::size_t>(index)] = Json::object();
  remember_scroll();
  navigate("detail");
}

// ---------------------------------------------------------------------- picker and preview

OptionButton& workshop_view::set_choice(Node& parent, const std::string& first, const std::string& current,
                                        const std::string& scope, std::function<void(const std::string&)> chosen) {
  auto& sets = parent.add<OptionButton>();
  sets.set_font_size(28);
  sets.add_item(first);
  sets.set_item_metadata(0, std::string("all"));
  const Json list = shell().game->card_sets();
  if (list.is_array())
    for (const auto& set : list) {
      const std::string id = get_text(set, "id", "");
      sets.add_item(get_text(set, "name", id));
      sets.set_item_metadata(sets.item_count() - 1, id);
    }
  for (int i = 0; i < sets.item_count(); ++i)
    if (std::any_cast<std::string>(sets.item_metadata(i)) == current) sets.select(i);
  sets.item_selected.connect([&sets, chosen = std::move(chosen)](int index) {
    chosen(std::any_cast<std::string>(sets.item_metadata(index)));
  });
  vaq::ui::set_picker::attach(sets);
  if (!is_busy()) vaq::shell::selection_memory::bind(sets, scope);
  return sets;
}

void workshop_view::open_picker(std::int64_t index) {
  if (foreground_busy()) return;
  remember_scroll();
  picker_index = index;
  set_meta("picker_open", true);
  VBoxContainer& body = modal("选择材料");
  if (auto* close = dynamic_cast<Button*>(find_child("CloseModal", true)))
    close->on_pressed = [this] {
      if (!foreground_busy()) navigate("detail");
    };
  const float width = modal_content_width();
  Control& filters = block(body, narrow ? 170 : 90);
  OptionButton& sets = set_choice(filters, "全部套牌", m_picker_set, "workshop_view/open_picker/set_picker",
                                  [this](const std::string& id) {
                                    m_picker_set = id;
                                    _picker_cards();
                                  });
  sets.set_name("WorkshopPickerSet");
  sets.set_rect(narrow ? Rect2(0, 0, width, 72) : Rect2(0, 0, width / 2 - 10, 72));
  auto& variant = filters.add<OptionButton>();
  variant.set_name("WorkshopPickerVariant");
  variant.set_font_size(28);
  for (const char* item : {"全部版本", "普通", "镭射"}) variant.add_item(item);
  variant.set_rect(narrow ? Rect2(0, 90, width, 72) : Rect2(width / 2 + 10, 0, width / 2 - 10, 72));
  variant.select(m_picker_variant == "normal" ? 1 : m_picker_variant == "foil" ? 2 : 0);
  variant.item_selected.connect([this](int i) {
    m_picker_variant = i == 1 ? "normal" : i == 2 ? "foil" : "all";
    _picker_cards();
  });
  vaq::shell::selection_memory::bind(variant, "workshop_view/open_picker/variant");
  auto& field = body.add<LineEdit>();
  field.set_name("WorkshopPickerSearch");
  field.set_placeholder("搜索卡名");
  field.set_font_size(28);
  field.set_custom_minimum_size({width, 72});
  field.text_changed.connect([this](const std::string& text) {
    m_picker_query = text;
    m_search_due = 0.18;
  });
  field.text_submitted.connect([this, &field](const std::string& text) {
    m_picker_query = text;
    m_search_due = -1;
    field.release_focus();
    _picker_cards();
  });
  const int columns = narrow ? 3 : 5;
  const float cw = (width - 20.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const int rows = (PICKER_PAGE + columns - 1) / columns;
  Control& list = block(body, static_cast<float>(rows) * (cw * CARD_RATIO + 170));
  list.set_name("WorkshopPickerList");
  m_picker_list = &list;
  Control& paging = block(body, 80);
  m_picker_prev = &button(paging, "上一页", {0, 0, 200, 70}, kit_action([this] {
                            --m_picker_page;
                            _picker_cards(false);
                          }));
  m_picker_prev->set_name("WorkshopPickerPrev");
  auto& page_field = paging.add<LineEdit>();
  page_field.set_name("WorkshopPickerPage");
  page_field.set_rect({220, 0, 110, 70});
  page_field.set_font_size(28);
  page_field.text_submitted.connect([this, &page_field](const std::string& typed) {
    if (auto wanted = vaq::ui::page_number(typed, m_picker_pages)) m_picker_page = *wanted;
    page_field.release_focus();
    _picker_cards(false);
  });
  m_picker_field = &page_field;
  m_picker_count = &text_at(paging, "/ 1", {345, 0, 120, 70}, 28);
  m_picker_next = &button(paging, "下一页", {480, 0, 200, 70}, kit_action([this] {
                            ++m_picker_page;
                            _picker_cards(false);
                          }));
  m_picker_next->set_name("WorkshopPickerNext");
  _picker_cards();
}

void workshop_view::_picker_cards(bool reset_page) {
  if (!m_picker_list) return;
  if (reset_page) m_picker_page = 0;
  fill_picker_list();
}

void workshop_view::fill_picker_list() {
  vaq::shell::main& s = shell();
  // The list's own buttons never refresh it, so its rows can go at once.
  m_picker_list->clear_children();
  const std::string query = ascii_lower(vaq::model::text::trim(m_picker_query));
  std::vector<std::string> found;
  for (const auto& entry : s.game->cards) {
    const Json& card = entry.card;
    if (m_picker_set != "all" && get_text(card, "set_id", "") != m_picker_set) continue;
    const bool foil = vaq::model::get_bool(card, "foil", false);
    if ((m_picker_variant == "foil" && !foil) || (m_picker_variant == "normal" && foil)) continue;
    if (!query.empty() && ascii_lower(get_text(card, "name", "")).find(query) == std::string::npos) continue;
    if (held(entry.id) < 1) continue;
    found.push_back(entry.id);
  }
  m_picker_pages = std::max(1, static_cast<int>((found.size() + PICKER_PAGE - 1) / PICKER_PAGE));
  m_picker_page = std::clamp(m_picker_page, 0, m_picker_pages - 1);
  m_picker_prev->set_disabled(m_picker_page == 0);
  m_picker_next->set_disabled(m_picker_page >= m_picker_pages - 1);
  m_picker_field->set_text(n(m_picker_page + 1));
  m_picker_count->set_text("/ " + n(m_picker_pages));
  const float width = modal_content_width();
  const int columns = narrow ? 3 : 5;
  const float cw = (width - 20.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float ch = cw * CARD_RATIO;
  const std::size_t first = static_cast<std::size_t>(m_picker_page) * PICKER_PAGE;
  if (found.empty()) {
    text_at(*m_picker_list, "没有符合筛选的卡牌。", {0, 0, width, 60}, 28, MUTED()).set_name("WorkshopPickerEmpty");
    return;
  }
  const std::int64_t slot = s.workshop_slot;
  for (std::size_t i = first; i < std::min(found.size(), first + PICKER_PAGE); ++i) {
    const std::string id = found[i];
    const int k = static_cast<int>(i - first);
    const float x = static_cast<float>(k % columns) * (cw + 20), y = static_cast<float>(k / columns) * (ch + 170);
    const std::int64_t available = drafts::available(s.game->state.value("inventory", Json::object()), s.workshop_drafts, id,
                                                     slot, picker_index);
    face(*m_picker_list, card_record(id), {x, y, cw, ch}, [this, id] { _choose(id); }).set_name("WorkshopPick " + id);
    auto& caption = text_at(*m_picker_list, card_name(id) + "\n可选 " + n(available), {x, y + ch + 4, cw, 80}, 22);
    caption.set_name("WorkshopPickCaption " + id);
    caption.set_clip_text(true);
    caption.set_overrun(TextOverrun::Ellipsis);
    auto& put = button(*m_picker_list, available > 0 ? "放入" : "已占用", {x, y + ch + 88, cw, 65},
                       kit_action([this, id] { _choose(id); }));
    put.set_font_size(24);
    put.set_name("WorkshopPut " + id);
    put.set_disabled(available == 0 || foreground_busy());
  }
}

void workshop_view::_choose(const std::string& id) {
  if (foreground_busy()) return;
  vaq::shell::main& s = shell();
  if (!drafts::choose(s.game->state.value("inventory", Json::object()), s.workshop_drafts, s.workshop_slot, picker_index, id)) {
    note_status("可用数量不足；其他草稿已选材料也会占用可选数量。");
    return;
  }
  picker_index = -1;
  remove_meta("picker_open");
  navigate("detail");
}

Json workshop_view::known_preview() {
  return _known_material_preview(drafts::materials(shell().workshop_drafts, shell().workshop_slot));
}

Json workshop_view::_known_material_preview(const Json& materials) const {
  vaq::shell::main& s = shell();
  if (vaq::model::workshop::material_count(materials) != 3) return Json::object();
  const Json shine = vaq::model::item_cards::shine_recipe(materials, s.game->cards, s.game->Foils);
  if (shine.is_object() && !shine.empty()) return card_record(get_text(shine, "output", ""));
  const Json mine = s.game->Foils.normalized(materials);
  const Json w = own_workshop();
  if (const Json* discovered = vaq::model::get_object(w, "discovered"))
    for (const auto& [id, recipe] : discovered->items()) {
      if (id.rfind("shine:", 0) == 0 || !recipe.is_object()) continue;
      const Json* needs = vaq::model::get_object(recipe, "materials");
      if (needs && vaq::model::workshop::materials_match(s.game->Foils.normalized(*needs), mine))
        return card_record(get_text(recipe, "output", ""));
    }
  if (const Json* failed = vaq::model::get_object(w, "failed_recipes"))
    for (const auto& [id, record] : failed->items()) {
      const Json* needs = vaq::model::get_object(record, "materials");
      if (needs && vaq::model::workshop::materials_match(s.game->Foils.normalized(*needs), mine))
        return Json{{"failed_mark", true}};
    }
  return Json::object();
}

std::string workshop_view::running_result(const Json& job) const {
  const Json* materials = vaq::model::get_object(job, "materials");
  const Json preview = _known_material_preview(materials ? *materials : Json::object());
  if (vaq::model::get_bool(preview, "failed_mark", false)) return "将合成失败";
  if (preview.contains("name")) return get_text(preview, "name", "未知结果");
  return "未知结果";
}

void workshop_view::_failure_ghost(Node& parent, const Rect2& rect) {
  auto& ghost = panel(parent, {rect.position, {rect.size.x, std::min(rect.size.y, rect.size.x * CARD_RATIO)}});
  ghost.set_name("WorkshopFailureMark");
  ghost.set_opacity(0.5f);
  ghost.set_tooltip_text("这个组合曾合成失败，实际结果以本次结算为准。");
  auto& text = text_at(ghost, "合成失败", {{0, 0}, ghost.size()}, 28, MUTED());
  text.set_horizontal_alignment(TextAlign::Center);
  text.set_vertical_alignment(VAlign::Center);
}

// ----------------------------------------------------------------------------- recipe book

Json workshop_view::book_records(const std::string& set_id) const {
  Json out = Json::array();
  const Json w = own_workshop();
  const Json* discovered = vaq::model::get_object(w, "discovered");
  if (!discovered) return out;
  for (const auto& [id, recipe] : discovered->items()) {
    if (!recipe.is_object() || get_text(recipe, "id", id).rfind("shine:", 0) == 0 || id.rfind("shine:", 0) == 0) continue;
    if (set_id != "all") {
      const Json* card = shell().game->cards.find(get_text(recipe, "output", ""));
      if (!card || get_text(*card, "set_id", "") != set_id) continue;
    }
    Json record = recipe;
    if (!record.contains("id")) record["id"] = id;
    out.push_back(std::move(record));
  }
  return out;
}

void workshop_view::recipe_row(Node& body, const Json& record) {
  const float width = modal_content_width();
  const Json materials = record.value("materials", Json::object());
  std::int64_t units = 0;
  for (const auto& [id, count] : materials.items()) units += std::max<std::int64_t>(0, get_int(materials, id, 0));
  const float product_w = width / 4 - 10, mat_w = width - product_w - 20;
  const float cell_w = std::min(145.0f, (mat_w - 30) / static_cast<float>(std::max<std::int64_t>(1, units)) - 10);
  const float height = std::max(product_w * CARD_RATIO * 0.6f + 110, cell_w * CARD_RATIO + 150);
  Control& row = block(body, height);
  panel(row, {0, 0, product_w, height - 10});
  text_at(row, "合成产物", {10, 8, product_w - 20, 40}, 22, MUTED());
  const std::string output = get_text(record, "output", "");
  const float pw = std::min(product_w - 30, (height - 120) / CARD_RATIO);
  face(row, card_record(output), {(product_w - pw) / 2, 52, pw, pw * CARD_RATIO});
  text_at(row, card_name(output), {10, 56 + pw * CARD_RATIO, product_w - 20, 44}, 24);
  const float mx = product_w + 20;
  panel(row, {mx, 0, mat_w, height - 10});
  text_at(row, "所需材料 · 不分顺序", {mx + 10, 8, mat_w - 20, 40}, 22, MUTED());
  float x = mx + 15;
  for (const auto& [id, count] : materials.items()) {
    const std::int64_t have = held(id);
    for (std::int64_t k = 0; k < get_int(materials, id, 0) && k < drafts::MAX_FILL_ROWS; ++k) {
      face(row, card_record(id), {x, 52, cell_w, cell_w * CARD_RATIO});
      auto& l = text_at(row, card_name(id) + "\n拥有 " + n(have) + " · " + (have > k ? "已备齐" : "缺少 1 张"),
                        {x - 5, 56 + cell_w * CARD_RATIO, cell_w + 10, 80}, 20);
      l.set_name("WorkshopRecipeCell " + get_text(record, "id", "") + " " + id + " " + n(k));
      x += cell_w + 10;
    }
  }
}

void workshop_view::book_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("我的配方册", "overview");
  label(body, "所有栏位共享发现记录，材料不分摆放顺序。", 26);
  const std::string set = get_text(memo("workshop_book_set", "all"), "", "all");
  Json& book_set = memo("workshop_book_set", "all");
  const std::string current = book_set.is_string() ? book_set.get<std::string>() : "all";
  (void)set;
  Control& choice = block(body, 80);
  OptionButton& sets = set_choice(choice, "全部套牌", current, "workshop_view/_book/choose", [this](const std::string& id) {
    shell().memos["workshop_book_set"] = id;
    call_deferred([this] { shell()._render(); });
  });
  sets.set_name("WorkshopBookSet");
  sets.set_rect({0, 0, std::min(modal_content_width(), 520.0f), 72});
  const Json records = book_records(current);
  Control& row = block(body, 90);
  auto& share = action(row, "分享本套配方给好友", {0, 10, 360, 70}, [this, &s] {
    navigate("share_recipes");
    s.start(_social_refresh(s));
  });
  share.set_name("WorkshopShareOpen");
  share.set_tooltip_text("先选择具体套卡；只分享自己已解锁的配方。");
  share.set_disabled(is_busy() || current == "all" || records.empty());
  if (current == "all") label(body, "分享配方前，请在上方选择具体套卡。", 26);
  if (records.empty())
    label(body, current == "all" ? "还没有发现记录，去试着融合一些记忆吧。" : "该套牌还没有发现记录。").set_name("WorkshopBookEmpty");
  for (const Json& record : records) {
    recipe_row(body, record);
    label(body, "历史发现记录；当前结果和耗时以实际结算为准。", 22);
    const Json materials = record.value("materials", Json::object());
    Control& fill_row = block(body, 90);
    action(fill_row, "填入空闲栏位", {0, 5, 280, 70}, [this, materials] { fill_available_recipe(materials); })
        .set_name("WorkshopFill " + get_text(record, "id", ""));
  }
}

void workshop_view::fill_available_recipe(const Json& materials) {
  std::vector<std::int64_t> candidates;
  for (std::int64_t i = 1; i <= slot_count(); ++i) candidates.push_back(i);
  if (!visiting() && rental_active()) candidates.push_back(rental_slot());
  const std::int64_t current = shell().workshop_slot;
  const auto free = [&](std::int64_t slot) { return slot_job(slot).empty(); };
  if (std::find(candidates.begin(), candidates.end(), current) != candidates.end() && free(current)) {
    fill_recipe(materials);
    return;
  }
  for (std::int64_t slot : candidates)
    if (free(slot)) {
      shell().workshop_slot = slot;
      fill_recipe(materials);
      return;
    }
  note_status("没有空闲栏位，请等待合成完成并领取。");
}

void workshop_view::fill_recipe(const Json& materials) {
  if (vaq::model::workshop::material_count(materials) != 3) {
    note_status("每次合成必须投入三张牌，这条历史配方暂不可使用。");
    return;
  }
  if (!slot_job(shell().workshop_slot).empty()) {
    note_status("此栏位已被占用，请选择空闲栏位。");
    return;
  }
  drafts::fill(shell().workshop_drafts, shell().workshop_slot, materials);
  shell().workshop_scrolls[n(shell().workshop_slot)] = 0;
  navigate("detail");
}

void workshop_view::share_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("分享套卡配方", "book");
  Json& book_set = memo("workshop_book_set", "all");
  const std::string set_id = book_set.is_string() ? book_set.get<std::string>() : "all";
  const Json set = s.game->card_set(set_id);
  label(body, get_text(set, "name", set_id) + " · 已解锁 " + n(static_cast<std::int64_t>(book_records(set_id).size())) + " 条配方")
      .set_name("WorkshopShareSummary");
  label(body, "选择好友，将这些已发现记录直接加入对方配方册。不会消耗卡牌，已有记录不会覆盖。", 26);
  std::vector<Json> friends;
  if (const Json* relations = vaq::model::get_array(s.cloud->social_data, "relations"))
    for (const Json& r : *relations)
      if (get_text(r, "status", "") == "accepted") friends.push_back(r);
  if (friends.empty()) label(body, "暂无可分享的好友。").set_name("WorkshopNoFriends");
  for (const Json& r : friends) {
    const std::string name = friend_display(r);
    const std::string code = get_text(r, "code", "");
    Control& row = block(body, 90);
    action(row, "分享给「" + name + "」", {0, 5, std::min(modal_content_width(), 600.0f), 70}, [&s, name, code, set_id] {
      s._confirm("将这套卡中你已解锁的配方分享给「" + name + "」？好友在聊天中领取后解锁，不扣除任何卡牌。",
                 [&s, code, set_id] { s.start(_share_workshop_recipes(s, code, set_id)); });
    }).set_name("WorkshopShareTo " + code);
  }
  Control& row = block(body, 90);
  action(row, "刷新好友列表", {0, 5, 280, 70}, [&s] { s.start(_social_refresh(s)); }, false).set_name("WorkshopFriendsRefresh");
}

void workshop_view::products_panel() {
  VBoxContainer& body = sheet("选择已解锁的合成产物", "detail");
  label(body, "选择后自动填入材料，确认合成才会扣卡。历史记录不保证配置调整后仍产出相同卡牌。", 26);
  Json& product_set = memo("workshop_product_set", "all");
  const std::string current = product_set.is_string() ? product_set.get<std::string>() : "all";
  Control& choice = block(body, 80);
  OptionButton& sets = set_choice(choice, "全部套卡", current, "workshop_view/_product_filter/choose",
                                  [this](const std::string& id) {
                                    shell().memos["workshop_product_set"] = id;
                                    call_deferred([this] { shell()._render(); });
                                  });
  sets.set_name("WorkshopProductSet");
  sets.set_rect({0, 0, std::min(modal_content_width(), 520.0f), 72});
  std::vector<std::string> products;
  for (const Json& record : book_records(current)) {
    const std::string out = get_text(record, "output", "");
    if (shell().game->cards.contains(out) && std::find(products.begin(), products.end(), out) == products.end())
      products.push_back(out);
  }
  if (products.empty()) {
    label(body, "暂无已解锁产物。成功合成或收到好友分享后，即可在这里选择。").set_name("WorkshopNoProducts");
    return;
  }
  const int columns = narrow ? 2 : 3;
  const float width = modal_content_width();
  const float cw = (width - 20.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float fw = std::min(cw - 40, 200.0f);
  for (std::size_t i = 0; i < products.size(); i += static_cast<std::size_t>(columns)) {
    Control& row = block(body, fw * CARD_RATIO + 170);
    for (std::size_t k = i; k < std::min(products.size(), i + static_cast<std::size_t>(columns)); ++k) {
      const std::string id = products[k];
      const float x = static_cast<float>(k - i) * (cw + 20);
      panel(row, {x, 0, cw, fw * CARD_RATIO + 160});
      face(row, card_record(id), {x + (cw - fw) / 2, 10, fw, fw * CARD_RATIO}, [this, id] { _choose_product(id); });
      text_at(row, card_name(id), {x + 10, fw * CARD_RATIO + 14, cw - 20, 44}, 26);
      action(row, "选择产物", {x + 10, fw * CARD_RATIO + 70, cw - 20, 70}, [this, id] { _choose_product(id); })
          .set_name("WorkshopProduct " + id);
    }
  }
}

void workshop_view::_choose_product(const std::string& card_id) {
  std::vector<Json> recipes;
  for (const Json& record : book_records("all"))
    if (get_text(record, "output", "") == card_id) recipes.push_back(record);
  if (recipes.empty()) return;
  if (recipes.size() == 1) {
    fill_recipe(recipes.front().value("materials", Json::object()));
    return;
  }
  shell().memos["workshop_product_id"] = card_id;
  navigate("product_recipes");
}

void workshop_view::product_recipes_panel() {
  VBoxContainer& body = sheet("选择合成配方", "products");
  label(body, "同一产物有多条已解锁配方，请选择要使用的材料组合。", 26);
  const std::string product = get_text(memo("workshop_product_id", ""), "", "");
  const Json& wanted = memo("workshop_product_id", "");
  const std::string id = wanted.is_string() ? wanted.get<std::string>() : product;
  for (const Json& record : book_records("all")) {
    if (get_text(record, "output", "") != id) continue;
    recipe_row(body, record);
    const Json materials = record.value("materials", Json::object());
    Control& row = block(body, 90);
    action(row, "使用这条配方", {0, 5, 280, 70}, [this, materials] { fill_recipe(materials); })
        .set_name("WorkshopUseRecipe " + get_text(record, "id", ""));
  }
}

// -------------------------------------------------------------- investment and history

void workshop_view::deposit_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("投入记忆碎片", "overview");
  const Json w = own_workshop();
  const Json cfg = workshop_settings(s);
  const std::int64_t level = get_int(w, "level", 1);
  if (level >= get_int(cfg, "max_level", 50)) {
    label(body, "余忆台已满级。").set_name("WorkshopMaxed");
    return;
  }
  const std::int64_t remaining = vaq::model::workshop::cost(level, cfg) - get_int(w, "invested", 0);
  const std::int64_t coins = get_int(s.game->state, "coins", 0);
  label(body, format("造梦师 Lv.%lld → Lv.%lld\n本级还需 %lld 碎片 · 余额 %lld", static_cast<long long>(level),
                     static_cast<long long>(level + 1), static_cast<long long>(remaining), static_cast<long long>(coins)))
      .set_name("WorkshopDepositSummary");
  const std::int64_t most = std::max<std::int64_t>(0, std::min(remaining, coins));
  auto& amount = body.add<NumberField>();
  amount.set_name("WorkshopDepositAmount");
  amount.set_range(0, static_cast<double>(most));
  amount.set_step(1);
  amount.set_value(static_cast<double>(most), false);
  amount.set_custom_minimum_size({std::min(modal_content_width(), 400.0f), 72});
  if (is_busy()) amount.set_mouse_filter(MouseFilter::Ignore);
  label(body, "可分次投入，补满本级自动升级；已开始的任务完成时间不变。", 26);
  label(body, "累计每投入 500 碎片赠送 1 张车票；本轮已累计 " + n(get_int(w, "reward_remainder", 0)) + " / 500。", 26)
      .set_name("WorkshopDepositTickets");
  Control& row = block(body, 90);
  NumberField* field = &amount;
  action(row, "核对投入", {0, 5, 260, 70}, [&s, field] {
    const auto value = static_cast<std::int64_t>(field->value());
    if (value > 0) _workshop_upgrade(s, value);
  }).set_name("WorkshopDepositCheck");
}

void workshop_view::history_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("合成操作记录", "overview");
  label(body, "最近 100 次已完成合成，以及当前栏位中的合成任务。", 26);
  const Json w = own_workshop();
  std::vector<Json> records;
  if (const Json* history = vaq::model::get_array(w, "history"))
    for (const Json& h : *history)
      if (h.is_object()) records.push_back(h);
  if (const Json* jobs = vaq::model::get_array(w, "jobs"))
    for (const Json& job : *jobs) {
      if (!job.is_object()) continue;
      const std::string id = get_text(job, "id", "");
      records.erase(std::remove_if(records.begin(), records.end(),
                                   [&](const Json& r) { return get_text(r, "id", "") == id; }),
                    records.end());
      records.push_back(job);
    }
  std::stable_sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
    return vaq::model::get_number(a, "submitted", 0.0) > vaq::model::get_number(b, "submitted", 0.0);
  });
  if (records.empty()) {
    label(body, "还没有合成操作记录。").set_name("WorkshopNoHistory");
    return;
  }
  int index = 0;
  for (const Json& r : records) {
    std::string outcome;
    if (r.contains("status") && get_text(r, "status", "") != "ready") outcome = "合成中";
    else if (vaq::model::get_bool(r, "failed", false)) outcome = "合成失败";
    else
      outcome = "合成成功 · " + get_text(vaq::model::get_object(r, "card") ? r["card"] : Json::object(), "name",
                                     std::string(vaq::model::workshop::UNKNOWN_CARD_NAME));
    Control& box = block(body, 120);
    panel(box, {0, 0, modal_content_width(), 112});
    text_at(box, local_time(get_int(r, "submitted", 0)) + " · 栏位 " + n(get_int(r, "slot", 1)) + " · " + outcome,
            {16, 8, modal_content_width() - 32, 44}, 26)
        .set_name("WorkshopHistory " + n(index));
    text_at(box, "材料：" + material_list(s, r.value("materials", Json::object()), "、"),
            {16, 58, modal_content_width() - 32, 44}, 24, MUTED());
    ++index;
  }
}

// ---------------------------------------------------------------------------------- per frame

void workshop_view::frame_step(double seconds) {
  landscape_paper::frame_step(seconds);
  const bool open = overlay.get() != nullptr;
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
  if (picker_index >= 0 && !open) {
    picker_index = -1;
    remove_meta("picker_open");
  }
  if (m_search_due >= 0) {
    m_search_due -= seconds;
    if (m_search_due < 0) _picker_cards();
  }
}

}  // namespace vaq::features
