// The workshop view's overview (level panel, panel buttons, slot tiles) and the panels only it
// leads to: rental, speed-up and the borrowed slots.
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
#include "features/station_workshop/workshop_view_parts.h"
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
using namespace workshop_parts;

// -------------------------------------------------------------------------------- overview

Json workshop_view::slot_job(std::int64_t slot) const {
  // Gathers the jobs on this slot, the workshop's own before borrowed ones. Callers read an empty
  // object as a free slot.
  std::vector<Json> found;
  const Json w = target_workshop();
  if (const Json* jobs = vaq::model::get_array(w, "jobs"))
    for (const Json& job : *jobs)
      if (job.is_object() && get_int(job, "slot", 0) == slot) found.push_back(job);
  // The incoming list belongs to the player's own workshop, so it is skipped while visiting. On a
  // friend's page a borrowed flag has to come with the job data itself.
  if (!visiting())
    if (const Json* incoming = vaq::model::get_array(shell().game->friend_workshop, "incoming"))
      for (const Json& job : *incoming)
        if (job.is_object() && get_int(job, "slot", 0) == slot) {
          // The flag goes on a copy, so the game's stored data stays unmarked.
          Json shown = job;
          shown["borrowed"] = true;
          found.push_back(std::move(shown));
        }
  // A finished job wins over a running one, so it can be claimed even when another job shares the
  // slot number. With none finished, the first one found is shown.
  for (const Json& job : found)
    if (is_ready(job)) return job;
  return found.empty() ? Json::object() : found.front();
}

// Lays out the level panel, the mode buttons and the slot tiles on the canvas. The timers are
// cleared first because they hold plain pointers to labels of the previous build; the tiles add
// new ones as they are drawn.
void workshop_view::build_overview() {
  m_timers.clear();
  if (visiting() && shell().friend_workshop_data.empty()) {
    text_at(*canvas, "正在读取好友余忆台，请稍候。", narrow ? Rect2(30, 200, 840, 60) : Rect2(30, 200, m_width - 60, 60), 32)
        .set_name("WorkshopLoading");
    return;
  }
  // There is one tile more than the unlock list has entries, and a missing list counts as one
  // entry. Slot numbers start at 1, hence i + 1 in the loops below.
  const std::int64_t own = vaq::model::get_array(workshop_settings(shell()), "slot_unlock_levels")
                               ? static_cast<std::int64_t>(
                                     vaq::model::get_array(workshop_settings(shell()), "slot_unlock_levels")->size())
                               : 1;
  const std::int64_t tiles = own + 1;
  if (narrow) {
    level_panel({30, 170, 840, 500});
    panel_buttons(30, 690, 840);
    // Two columns of 410 with a gap of 20 fill the same 840 as the panel above. Tile index 2
    // starts the second row at 870 + 490 = 1360.
    const float w = 410, h = 470, gap = 20, top = 870;
    for (std::int64_t i = 0; i < tiles; ++i)
      slot_tile(i + 1, {30 + static_cast<float>(i % 2) * (w + gap), top + static_cast<float>(i / 2) * (h + gap), w, h});
  } else {
    level_panel({30, 150, 400, 680});
    const float x = 460, w = m_width - 490;
    panel_buttons(x, 150, w);
    // Rounds up to whole rows of three: 4 tiles give (4 + 2) / 3 = 2 rows.
    const std::int64_t rows = (tiles + 2) / 3;
    // This count must match the number of entries panel_buttons builds, which adds the borrowed
    // button outside visits. If they differ, the tiles start at the wrong height.
    const int buttons = visiting() ? 3 : 4;
    const int button_rows = (buttons + panel_buttons_per_row(w, buttons) - 1) / panel_buttons_per_row(w, buttons);
    // The 100 per button row is the landscape row step in panel_buttons. With two rows of tiles,
    // one button row gives top 264 and tiles 278 high; two button rows give top 364 and tiles 228
    // high. Both heights are under the 300 at which slot_tile turns compact.
    const float gap = 20, top = 150 + 100.0f * static_cast<float>(button_rows) + 14, area = 840 - top;
    const float tw = (w - 2 * gap) / 3, th = (area - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    for (std::int64_t i = 0; i < tiles; ++i)
      slot_tile(i + 1, {x + static_cast<float>(i % 3) * (tw + gap), top + static_cast<float>(i / 3) * (th + gap), tw, th});
  }
}

// Draws the signboard and, from top to bottom, the level, speed bonus, invested amount, progress
// bar and next unlock. The running position ty ties them together, so anything inserted here must
// advance it as well.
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
  // Portrait has a box 840 wide, leaving 440 for text beside the picture; landscape has 400,
  // leaving 350 below it.
  const float tx = narrow ? x + 380 : x + 25, tw = narrow ? box.size.x - 400 : box.size.x - 50;
  float ty = narrow ? y + 25 : y + 310;
  // Moves ty down by the height plus 6 on each call, so the order of calls is the order on screen.
  const auto line = [&](const std::string& text, const char* name, float font, float height) {
    auto& l = text_at(*canvas, text, {tx, ty, tw, height}, font);
    l.set_name(name);
    ty += height + 6;
    return &l;
  };
  line("造梦师 Lv." + n(level), "WorkshopLevel", 38, 56);
  // Level 1 has no bonus. At 2 percent per level, level 11 shows (11 - 1) * 2 = 20 percent.
  line("合成用时缩短 " + n((level - 1) * get_int(cfg, "speed_per_level_percent", 0)) + "%", "WorkshopSpeed", 28, 44);
  const bool maxed = level >= max_level;
  line(maxed ? std::string("已满级") : "本级投入 " + n(invested) + " / " + n(cost), "WorkshopInvested", 28, 44);
  auto& bar = canvas->add<ProgressBar>();
  bar.set_name("WorkshopLevelBar");
  bar.set_rect({tx, ty, tw, 26});
  // The lower bound of 1 keeps the range from being empty when the cost is 0.
  bar.set_range(0, static_cast<double>(std::max<std::int64_t>(1, cost)));
  bar.set_value(maxed ? static_cast<double>(cost) : static_cast<double>(invested), false);
  ty += 40;
  if (!visiting()) {
    action(*canvas, "投入碎片", {tx, ty, std::min(tw, 260.0f), 90}, [this] { navigate("deposit"); }).set_name("WorkshopDeposit");
    ty += 104;
  } else {
    line("借用按你的等级计时，不限合成时长", "WorkshopVisitNote", 26, 70);
  }
  // Finds the smallest unlock level above the current one, so the list need not be sorted. At
  // level 7 with 1, 5, 20 and 10 listed, the result is 10. Zero means nothing is left to unlock,
  // and entries that are not whole numbers become 0 and are passed over.
  std::int64_t next = 0;
  if (const Json* levels = vaq::model::get_array(cfg, "slot_unlock_levels"))
    for (const Json& l : *levels) {
      const std::int64_t at = vaq::model::whole_of(l).value_or(0);
      if (at > level && (next == 0 || at < next)) next = at;
    }
  line(next ? "Lv." + n(next) + " 解锁下一栏位" : std::string("全部栏位已解锁"), "WorkshopNextUnlock", 26, 44);
}

// All panel buttons in one row where they fit, else two to a row (portrait, narrow landscape).
int workshop_view::panel_buttons_per_row(float width, int count) const {
  // Three buttons share a row from a width of 1020, four from 1360. build_overview uses the same
  // function to reserve space, so both must pass the same width and count.
  return narrow || width < 340.0f * static_cast<float>(count) ? 2 : count;
}

// Builds the buttons that switch workshop_ui_mode through navigate. The mode strings must match
// the branches in build_panel; "overview" has no branch there, so it shows the tiles without a
// panel.
void workshop_view::panel_buttons(float x, float y, float width) {
  struct entry {
    std::string title;
    const char* mode;
  };
  std::vector<entry> entries = {{"合成栏位", "overview"}, {"我的配方册", "book"}, {"操作记录", "history"}};
  if (!visiting()) {
    // A missing outgoing list is shown as 0 borrowed slots.
    const Json* out = vaq::model::get_array(shell().game->friend_workshop, "outgoing");
    entries.push_back({"借用栏位（" + n(out ? static_cast<std::int64_t>(out->size()) : 0) + " / 2）", "borrowed"});
  }
  const float gap = 16;
  const int per_row = panel_buttons_per_row(width, static_cast<int>(entries.size()));
  const float w = (width - gap * static_cast<float>(per_row - 1)) / static_cast<float>(per_row);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const float bx = x + static_cast<float>(static_cast<int>(i) % per_row) * (w + gap);
    // In portrait two rows end at 690 + 86 + 72 = 848, just above the tiles that start at 870.
    const float by = y + static_cast<float>(static_cast<int>(i) / per_row) * (narrow ? 86.0f : 100.0f);
    // The lambda takes its own copy of the mode, since the entries list is gone by the time the
    // button is pressed.
    const std::string mode = entries[i].mode;
    auto& b = button(*canvas, entries[i].title, {bx, by, w, narrow ? 72.0f : 90.0f}, kit_action([this, mode] { navigate(mode); }),
                     shell().workshop_ui_mode == mode);
    b.set_font_size(28);
    b.set_name("WorkshopPanel " + mode);
  }
}

// Draws one slot as a button with its title, body and bottom note. The branches are tried in
// order: unrented rental slot, locked slot, empty slot, finished job, running job. A branch either
// fills note, which is drawn at the end, or creates note_label itself for a countdown.
void workshop_view::slot_tile(std::int64_t slot, const Rect2& box) {
  const bool rental = slot == rental_slot();
  const bool friend_page = visiting();
  const Json job = slot_job(slot);
  const bool has_job = !job.empty();
  const bool borrowed = vaq::model::get_bool(job, "borrowed", false);
  // The rental slot opens by its lease, the others by the workshop's level.
  const bool open = rental ? rental_active() : get_int(target_workshop(), "level", 1) >= unlock_level(slot);
  // The open value is the one from when the tile was drawn. For the rental slot, _rental_panel
  // checks the lease again on the press.
  auto& tile = button(*canvas, "", box, kit_action([this, slot, rental, open] {
                        if (rental) _rental_panel();
                        else if (!open) note_status(format("栏位尚未开放：造梦师 Lv.%lld 解锁。", static_cast<long long>(unlock_level(slot))));
                        else slot_click(slot);
                      }));
  tile.set_name("WorkshopSlot " + n(slot));
  const float w = box.size.x, h = box.size.y;
  // Labels ignore the mouse so that a press on the text still reaches the tile button beneath.
  const auto text = [&](const std::string& value, const Rect2& r, float font, const char* name, Color color = INK()) {
    auto& l = text_at(tile, value, r, font, color);
    l.set_wrap(TextWrap::None);
    l.set_mouse_filter(MouseFilter::Ignore);
    l.set_horizontal_alignment(TextAlign::Center);
    l.set_clip_text(true);
    l.set_overrun(TextOverrun::Ellipsis);
    l.set_name(std::string(name) + " " + n(slot));
    return &l;
  };
  // Short tiles (landscape with two rows of panel buttons) pack their lines closer.
  const bool compact = h < 300;
  text(std::string(rental ? "租借栏位" : slot_title(slot)) + (borrowed ? " · 借用中" : ""), {10, compact ? 4.0f : 10.0f, w - 20, 50}, 30,
       "WorkshopSlotTitle");
  // Keeps 66 free at the top and bottom for title and note: a tile 470 high leaves 338 for the
  // body.
  const Rect2 middle(14, 66, w - 28, h - 66 - 66);
  const Rect2 note_rect = compact ? Rect2(10, h - 50, w - 20, 46) : Rect2(10, h - 60, w - 20, 52);
  std::string note;
  Label* note_label = nullptr;
  // A rental slot that still holds a job skips this branch after the lease has ended, so the job
  // stays visible and can be claimed.
  if (rental && !open && !has_job) {
    text(friend_page ? "尚未租借" : "＋ 租借 24 小时", middle, 32, "WorkshopSlotBody");
    note = friend_page ? "由主人租借" : "300 记忆碎片";
  } else if (!rental && !open) {
    _doodle(tile, "lock", {w / 2 - 40, middle.position.y + middle.size.y / 2 - 40, 80, 80}).set_mouse_filter(MouseFilter::Ignore);
    note = "Lv." + n(unlock_level(slot)) + " 解锁";
  } else if (!has_job) {
    text(friend_page && rental ? "空闲 · 主人专用" : "＋ 放入记忆", middle, 32, "WorkshopSlotBody");
    if (rental) {
      // The label starts blank and is registered with the lease end as a rental timer. Because
      // note_label is set, no fixed note is drawn over it.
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
      // Reserves the borrower's line, so the result below it moves down by 44 and loses that much
      // height.
      used = 44;
    }
    if (failed) {
      text("合成失败", {middle.position.x, middle.position.y + used, middle.size.x, middle.size.y - used}, 34, "WorkshopSlotBody");
      note = "点击领取返还材料";
    } else {
      // The card is sized from the height left, and its width follows from the ratio. A body of
      // 338 gives a card 338 high, or (338 - 44) * 0.8 = 235.2 with a borrower's line.
      const float fh = (middle.size.y - used) * (borrowed ? 0.8f : 1.0f);
      const float fw = fh / CARD_RATIO;
      // A job without its own card falls back to the record for its output id.
      const Json card = vaq::model::get_object(job, "card") ? job["card"] : card_record(get_text(job, "output", ""));
      face(tile, card, {w / 2 - fw / 2, middle.position.y + used, fw, fh});
      note = product + " · 点击领取";
    }
    // On a friend's page the invitation to claim stays only for a job the player borrowed,
    // matching the claim rule in slot_click.
    if (friend_page && !(borrowed && vaq::model::get_bool(job, "mine", false))) note = "已完成 · 等待领取";
  } else {
    std::string hint;
    if (borrowed) hint = "借用者：" + get_text(job, "borrower_name", "好友");
    else if (friend_page) hint = vaq::model::get_bool(job, "helped", false) ? "本次已助力" : "点击助力 · 加速十分钟";
    else hint = "点击使用加速牌";
    // Compact tiles use fixed rows, because offsets from the middle would run into the note. At a
    // height of 228 the bar ends at 158 + 12 = 170 and the note starts at 178.
    text(hint, {10, compact ? 58.0f : middle.position.y + 10, w - 20, 46}, 26, "WorkshopSlotHint", MUTED());
    auto* result = text(running_result(job), {10, compact ? 106.0f : middle.position.y + 60, w - 20, 46}, 30,
                        "WorkshopSlotResult");
    result->set_tooltip_text(result->text());
    auto& bar = tile.add<ProgressBar>();
    bar.set_name("WorkshopSlotBar " + n(slot));
    bar.set_mouse_filter(MouseFilter::Ignore);
    bar.set_rect({20, compact ? 158.0f : middle.position.y + 120, w - 40, compact ? 12.0f : 24.0f});
    note_label = text("", note_rect, 26, "WorkshopSlotNote", MUTED());
    add_job_timer(*note_label, &bar, job);
  }
  if (!note_label) text(note, note_rect, 26, "WorkshopSlotNote", MUTED());
}

// Decides what a press on an open slot does, from the job found at that moment rather than when
// the tile was drawn. It does not test whether the slot is unlocked; slot_tile and _rental_panel
// do that before calling.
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
    // A finished borrowed job can be claimed from the owner's side or by the borrower. Whoever
    // claims first takes the result, hence the confirmation.
    if (is_ready(job) && (!visiting() || vaq::model::get_bool(job, "mine", false))) {
      // The callback captures the shell and the job id, not this view, so it does not depend on
      // the view still being there when the player confirms.
      s._confirm("领取后，成品或返还材料将归你所有，另一方无法再次领取。确定领取吗？",
                 [&s, id] { s.start(_friend_workshop_run(s, "claim", Json{{"id", id}})); });
    } else {
      note_status("好友借用中的栏位已锁定；完成后仅借用者或主人可领取。");
    }
    return;
  }
  // A visitor can only assist, once per job and only while it is running.
  if (visiting()) {
    if (is_ready(job)) note_status("主人的合成已完成，等待主人领取。");
    else if (vaq::model::get_bool(job, "helped", false)) note_status("你已经为这次合成助力过了。");
    else
      s._confirm("为好友这次合成加速十分钟，并获得 20 记忆碎片？剩余不足十分钟将直接完成，每人每次合成限一次。",
                 [&s, id] { s.start(_friend_workshop_run(s, "assist", Json{{"id", id}})); });
    return;
  }
  // The player's own finished job is claimed at once, without a confirmation; a running one leads
  // to the speed-up panel.
  if (is_ready(job)) {
    s.start(_workshop_run(s, "workshop_claim", Json{{"id", id}}));
    return;
  }
  navigate("speedup", slot);
}

// Handles a press on the rental tile. An active lease or a remaining job passes on to slot_click,
// which also lets a visitor assist a running job; otherwise the rental offer opens.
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
  // This panel is opened without changing the mode, so its close button just closes the modal,
  // where those made by sheet navigate to a parent mode.
  if (auto* close = dynamic_cast<Button*>(find_child("CloseModal", true))) close->on_pressed = [this] { close_modal(); };
  label(body, "300 记忆碎片 / 24 小时");
  label(body, "尚未租借或租期已到期。");
  label(body, "到期后不能开始新合成，已经开始的任务继续完成并可领取。", 26);
  Control& row = block(body, 90);
  // Here s is itself a reference, so capturing it by reference binds to the shell and stays valid
  // after this function returns.
  auto& rent = action(row, "租借 24 小时 · 300 碎片", {0, 10, 420, 70}, [&s] {
    s._confirm("花费 300 记忆碎片，租借额外栏位 24 小时？", [&s] { s.start(_workshop_run(s, "workshop_rent")); });
  });
  rent.set_name("WorkshopRent");
  // Exactly RENT_PRICE coins are enough. The state is set when the panel is built and does not
  // follow later changes by itself.
  rent.set_disabled(is_busy() || get_int(s.game->state, "coins", 0) < RENT_PRICE);
}

// ---------------------------------------------------------------------------- slot panels

VBoxContainer& workshop_view::sheet(const std::string& title, const std::string& parent) {
  // Opens a modal whose close button leads to the parent mode and returns the body for the caller
  // to fill.
  VBoxContainer& body = modal(title);
  if (auto* close = dynamic_cast<Button*>(find_child("CloseModal", true))) {
    close->set_font_size(30);
    close->set_custom_minimum_size({150, 65});
    // Closing has to change the mode, since build_panel picks the panel from it. While a request
    // is running the press is ignored.
    close->on_pressed = [this, parent] {
      if (!is_busy()) navigate(parent);
    };
  }
  if (auto* scroll = dynamic_cast<ScrollContainer*>(find_child("ModalScroll", true))) {
    vaq::ui::touch_scroll::queue_configure(*scroll);
    // The scroll container is kept for the detail mode alone; the other sheets leave
    // m_detail_scroll as it is.
    if (shell().workshop_ui_mode == "detail") m_detail_scroll = scroll;
  }
  return body;
}

// Opens the panel that belongs to the current mode; a mode without a branch opens none. Depositing
// and speeding up are limited to the player's own workshop, and nothing opens until a friend's
// data has arrived.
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

// Lists the speed cards the player holds for the job in workshop_slot. The job is looked up again
// on each build, so one that has since gone or finished gets a message or a claim button instead
// of the cards.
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
  // No bar is passed, so this timer drives the clock label alone.
  add_job_timer(clock, nullptr, job);
  label(body, "每次消耗一张所选加速牌，不限使用次数。剩余时间不足时直接完成，多余加速不保留。", 26);
  std::vector<std::string> speeds;
  // Keeps cards whose effect kind is "speed" and of which at least one is held.
  for (const auto& entry : s.game->cards) {
    const Json* effect = vaq::model::get_object(entry.card, "item_effect");
    if (effect && get_text(*effect, "kind", "") == "speed" && held(entry.id) > 0) speeds.push_back(entry.id);
  }
  if (speeds.empty()) {
    label(body, "随身记忆里暂无加速牌。可在余忆台合成获得。").set_name("WorkshopNoSpeedCards");
    return;
  }
  const float cw = (modal_content_width() - 20) / 2;
  // Walks the cards in pairs: five cards give rows of 2, 2 and 1, and the min keeps the last row
  // within the list.
  for (std::size_t i = 0; i < speeds.size(); i += 2) {
    Control& row = block(body, 420);
    for (std::size_t k = i; k < std::min(i + 2, speeds.size()); ++k) {
      const std::string card_id = speeds[k];
      const float x = static_cast<float>(k - i) * (cw + 20);
      panel(row, {x, 0, cw, 410});
      const Json card = card_record(card_id);
      // The pointer is used without a null check, relying on the filter above that lets in only
      // cards with an item_effect. The division drops remainders: an amount of 600 gives 10
      // minutes, 90 gives 1.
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

// Shows the jobs the player runs in friends' slots, one box per entry of the outgoing list.
// Finished ones can be claimed from here without visiting, running ones get a countdown, and both
// offer a visit.
void workshop_view::borrowed_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("我借用的好友栏位", "overview");
  label(body, "最多同时借用两个好友栏位。完成后先领取者获得成品或返还材料。", 26);
  const Json* out = vaq::model::get_array(s.game->friend_workshop, "outgoing");
  if (!out || out->empty()) {
    label(body, "还没有借用栏位，可以从好友页面拜访余忆台。").set_name("WorkshopNoBorrowed");
    return;
  }
  // The index serves only to name the buttons; claims go by job id and visits by host code, so
  // reordering the list does not redirect them.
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

}  // namespace vaq::features
