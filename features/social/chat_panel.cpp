// The chat panel. Sections: build, head and actions, the log, compose and send, per frame.
#include "features/social/chat_panel.h"

#include <algorithm>

#include "engine/core/task.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/panel_container.h"
#include "engine/text/text_shaper.h"
#include "features/social/chat_runner.h"
#include "features/social/friends_runner.h"
#include "features/social/friends_view.h"
#include "ui/kit/virtual_list.h"
#include "shell/main.h"
#include "shell/ui_motion.h"
#include "ui/kit/chat_fonts.h"
#include "ui/kit/text_fit.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::model::Json;
using vaq::ui::album_view;
using vaq::ui::kit_action;
namespace titles = vaq::shell::titles;

namespace {
// Shared by the bubble's label and by the measuring in bind_row; if the two sizes differed, the
// reserved height would no longer fit the text.
constexpr float kBubbleFont = 30;
constexpr double kEnterTime = 0.26;

std::string text_of(const Json& record, const char* key) { return vaq::model::get_text(record, key, ""); }

// A missing key, a non-number or a record that is not an object gives 0, which fill_log takes as
// "no message". The value passes through a double, so ids are exact up to 2^53.
std::int64_t whole(const Json& record, const char* key) {
  const Json* v = record.is_object() ? vaq::model::find(record, key) : nullptr;
  return v && v->is_number() ? static_cast<std::int64_t>(v->get<double>()) : 0;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "月a" is four bytes long and
// counts as 2. The counter and the length limit both use this number.
std::size_t length(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Empty text is blank too, because all_of holds for an empty range.
bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
}

// "2026-12-31T08:05:09Z" → "2026-12-31 08:05:09 UTC".
std::string tooltip_time(const std::string& iso) {
  std::string t = iso;
  std::replace(t.begin(), t.end(), 'T', ' ');
  // The first 19 characters reach to the seconds, so a fraction or zone mark after them is
  // dropped. Nothing is converted; the suffix is simply appended.
  return t.substr(0, 19) + " UTC";
}

// The first ten characters, "2026-12-31", serve both as the date line's text and as the key that
// bind_row compares between neighbouring messages. A missing time gives an empty date.
std::string date_of(const std::string& iso) {
  std::string t = iso.substr(0, 10);
  std::replace(t.begin(), t.end(), 'T', ' ');
  return t;
}
}  // namespace

chat_panel::chat_panel() {
  set_name("ChatPanel");
  set_mouse_filter(MouseFilter::Ignore);
}

// ======================= Build =======================

void chat_panel::build(vaq::shell::main& shell, friends_view& page) {
  // These members come first because the build steps below read them. The width and height are
  // taken from size(), so the panel needs its rectangle before build() is called.
  m_shell = &shell;
  m_page = &page;
  // The panel keeps the friend it was built for. The shell's chat data may belong to another
  // friend, so refresh() compares its code with this one before showing messages.
  m_code = shell.chat_code;
  m_landscape = page.mobile_landscape;
  m_width = size().x;
  m_height = size().y;
  page.panel(*this, {0, 0, m_width, m_height}).set_name("ChatFrame");
  build_head();
  build_actions(m_landscape ? 118 : 130);
  build_compose();
  const float top = m_landscape ? 226 : 246;
  const float bottom = m_height - (m_landscape ? 150 : 210);
  // Only the messages in view are built; their rows are reused while the log scrolls.
  auto& log = add<vaq::ui::virtual_list>();
  log.set_name("ChatLog");
  log.body().set_name("ChatMessages");
  log.set_rect({20, top, m_width - 40, bottom - top});
  log.set_shape({.row_height = 130, .measured = true, .row_gap = 16, .top = 8, .bottom = 8});
  log.set_rows([this] { return make_row(); }, [this](Control& row, std::size_t index) { bind_row(row, index); });
  // Must be set before refresh() fills the log, since bind_row reads the log's width through it.
  m_log = &log;
  set_process_callback([this](double) { tick(); });
  if (m_landscape)
    if (GuiRoot* root = gui()) {
      // Enter sends in a landscape window, unless it ends an input-method composition.
      root->input().add_interceptor(*this, [this](const InputEvent& e) {
        const auto* key = std::get_if<KeyEvent>(&e);
        // Shift+Enter and held-down repeats are turned down here and stay with the text box.
        if (!key || !key->pressed || key->repeat || !key->is_enter() || key->modifiers.shift) return false;
        if (!m_compose || !m_compose->has_focus()) return false;
        // The Enter that confirms a composition can arrive when the composition text is already
        // gone, so a tenth of a second after tick() last saw such text is still left alone. With
        // text last seen at 12.00, Enter at 12.05 does not send, but at 12.20 it does. A negative
        // m_last_ime means no composition so far.
        if (!m_compose->ime_text().empty() || (m_last_ime >= 0 && m_shell->now() - m_last_ime < 0.1)) return false;
        if (m_send && !m_send->disabled()) send();
        // Also returned when the send button is disabled, so plain Enter in the focused box gets
        // the same answer whether or not a message goes out.
        return true;
      });
    }
  // Comes last because it fills the controls created above: echo line, log, compose box and send
  // button.
  refresh();
}

// ======================= Head and actions =======================

void chat_panel::build_head() {
  vaq::shell::main& shell = *m_shell;
  const Json entry = inbox_entry(shell, m_code);
  m_page->avatar(*this, text_of(entry, "avatar_url"), {20, 18, 90, 90}).set_name("ChatAvatar");
  // The name handed on as fallback is, in order of preference, the loaded chat's peer name, the
  // inbox entry's name, then a general word for a friend. The peer name counts only if the loaded
  // chat belongs to this friend.
  std::string fallback = text_of(entry, "name");
  if (fallback.empty()) fallback = "好友";
  if (text_of(shell.chat_data, "code") == m_code && !text_of(shell.chat_data, "peer_name").empty())
    fallback = text_of(shell.chat_data, "peer_name");
  auto& heading = m_page->text_at(*this, _friend_display(shell, m_code, fallback), {130, 16, m_width - 150, 50},
                                  m_landscape ? 32 : 36);
  heading.set_name("ChatHeading");
  heading.set_overrun(TextOverrun::Ellipsis);
  heading.set_max_lines(1);
  m_echo = &m_page->text_at(*this, "", {130, 66, m_width - 150, 40}, m_landscape ? 22 : 24, album_view::MUTED());
  m_echo->set_name("ChatEcho");
}

Button& chat_panel::action(const std::string& caption, const Rect2& rect, std::function<void()> fn) {
  Button& b = m_page->button(*this, caption, rect, kit_action(std::move(fn)));
  // Five captions share a portrait row and four a narrow landscape panel: narrow side margins,
  // and a caption that shrinks to its cell rather than growing the button over the next one.
  vaq::ui::text_fit::tighten(b, 8);
  const float font = m_landscape ? 22 : 24;
  return vaq::ui::text_fit::fit(b, rect, font, font - 6);
}

void chat_panel::build_actions(float y) {
  vaq::shell::main& shell = *m_shell;
  const std::string code = m_code;
  friends_view* page = m_page;
  // Must equal the number of action() calls below: portrait adds the back button, landscape leaves
  // it out.
  const int count = m_landscape ? 4 : 5;
  const float gap = 10, h = m_landscape ? 56 : 64;
  // The cells and gaps fill the width between side margins of 20. A portrait panel 800 wide gets
  // (800 - 40 - 40) / 5 = 144 per button, the first at 20 and the last ending at 780.
  const float w = (m_width - 40 - gap * (count - 1)) / count;
  float x = 20;
  // Each call hands out the current cell and moves on by one, so the order of the calls is the
  // order on screen.
  auto next = [&]() {
    Rect2 r{x, y, w, h};
    x += w + gap;
    return r;
  };
  if (!m_landscape) action("返回好友", next(), [&shell] { shell._go_to(titles::FRIENDS); }).set_name("ChatBack");
  action("查看空间", next(), [&shell, code] { shell.pages.follow(vaq::shell::links::PROFILE, shell, code); })
      .set_name("ChatSpace");
  Button& gift = action("赠送卡牌", next(), [&shell, code] { _choose_gift_friend(shell, code); });
  gift.set_name("ChatGift");
  if (!m_landscape) gift.set_tooltip_text("双方造梦师等级达到 7 级后可赠卡");
  // Decided while building; a change in either condition shows once the page builds the panel
  // again.
  if (shell.cloud_busy || !shell._trade_unlocked()) gift.set_disabled(true);
  action("拜访余忆台", next(), [&shell, code] { shell.pages.follow(vaq::shell::links::FRIEND_WORKSHOP, shell, code); })
      .set_name("ChatWorkshop");
  action("好友操作", next(), [page, code] { page->peer_more(code); }).set_name("ChatPeerMore");
  m_live = &m_page->text_at(*this, "", {20, y + h + 6, m_width - 40, 34}, 20, album_view::MUTED());
  m_live->set_name("ChatLive");
}

// ======================= The log =======================

float chat_panel::bubble_width(const std::string& body, bool delivery, float log_width, float font_size) {
  TextOptions options;
  options.size = font_size;
  const TextMetrics m = measure_text(body, vaq::ui::chat_fonts::get_font(body), options);
  float width = m.size.x + 8;
  // The order matters: the cap is applied last and wins over the delivery minimum. In a log 760
  // wide a short gift text gets 440, under the cap of 494; in one 600 wide the cap of 390 holds
  // even for a gift.
  if (delivery) width = std::max(width, 440.0f);
  return std::min(width, log_width * 0.65f);
}

float chat_panel::text_height(const std::string& body, float width, float font_size) {
  TextOptions options;
  options.size = font_size;
  // Font, size and wrapping have to match what make_row and bind_row give the label, or the
  // measured lines would break differently from the drawn ones.
  options.wrap = TextWrap::Smart;
  options.width = width;
  return std::ceil(measure_text(body, vaq::ui::chat_fonts::get_font(body), options).size.y);
}

bool chat_panel::blocked() const { return m_shell->chat_data.value("blocked", false) == true; }

void chat_panel::refresh() {
  vaq::shell::main& shell = *m_shell;
  const bool now_blocked = blocked();
  const Json* messages = vaq::model::get_array(shell.chat_data, "messages");
  const bool ours = text_of(shell.chat_data, "code") == m_code;
  // A blocked chat, or data that belongs to another friend, shows as an empty log.
  const Json list = now_blocked || !messages || !ours ? Json::array() : *messages;
  const std::string shown = list.dump();
  if (m_echo) {
    if (now_blocked) m_echo->set_text(chat_text::BLOCKED);
    else {
      std::string echo = ours ? text_of(shell.chat_data, "peer_echo") : "";
      m_echo->set_text("回响名 · " + (echo.empty() ? std::string("未佩戴") : echo));
    }
  }
  // Comparing the whole text catches changes inside a message, such as a gift becoming claimed, as
  // well as new ids. An unchanged list leaves the rows and the scroll position alone.
  if (!m_filled || shown != m_shown || now_blocked != m_was_blocked) fill_log(list);
  m_was_blocked = now_blocked;
  if (m_compose) {
    const std::string draft = shell.chat_drafts.is_object() ? shell.chat_drafts.value(m_code, std::string()) : "";
    // The draft in the shell is the authority. Typing writes to it through text_changed, so the
    // two agree while the player types, and the box is rewritten only after the draft was changed
    // elsewhere.
    if (m_compose->text() != draft) m_compose->set_text(draft);
    m_compose->set_editable(!now_blocked);
  }
  // Called even if the text stayed the same, because the busy, pending and blocked states also
  // decide the button.
  update_send();
  if (m_page && m_page->mobile_landscape) m_page->refresh_list();
  if (m_log) vaq::ui::touch_scroll::queue_configure(*m_log);
}

// One message of the log: its date line when the date changed, the friend's avatar or the
// player's, and the bubble with its text and, on a gift, the claim button. Reused for whichever
// message scrolls into view, so it keeps only the delivery it shows.
class chat_panel::message_row : public VBoxContainer {
 public:
  Label* date = nullptr;
  Control* spacer = nullptr;
  Control* friend_face = nullptr;
  Control* own_face = nullptr;
  PanelContainer* bubble = nullptr;
  Label* text = nullptr;
  Button* claim = nullptr;
  std::string delivery_id;
};

// Creates the parts of a row once, with both faces and the claim button, and no message content.
// bind_row later fills them and hides what the message does not need.
std::unique_ptr<Control> chat_panel::make_row() {
  vaq::shell::main& shell = *m_shell;
  auto row = std::make_unique<message_row>();
  message_row& r = *row;
  r.set_mouse_filter(MouseFilter::Ignore);
  r.add_theme_constant_override("separation", 8);
  r.date = &r.add<Label>();
  r.date->set_name("ChatDate");
  r.date->set_horizontal_alignment(TextAlign::Center);
  r.date->set_font_size(23);
  r.date->set_font_color(album_view::MUTED());
  r.date->set_mouse_filter(MouseFilter::Ignore);
  auto& line = r.add<HBoxContainer>();
  line.set_mouse_filter(MouseFilter::Ignore);
  line.add_theme_constant_override("separation", 14);
  auto face = [&](const std::string& url) {
    auto& holder = line.add<Control>();
    holder.set_custom_minimum_size({90, 90});
    holder.set_mouse_filter(MouseFilter::Ignore);
    holder.set_size_flags_vertical(size_flags::SHRINK_BEGIN);
    m_page->avatar(holder, url, {0, 0, 90, 90});
    return &holder;
  };
  // The order of the children sets the side: spacer, friend's face, bubble, own face. For the
  // player's message the expanding spacer pushes the bubble to the right; for a friend's message
  // it is hidden and the face and bubble start at the left.
  r.spacer = &line.add<Control>();
  r.spacer->set_size_flags_horizontal(size_flags::EXPAND_FILL);
  r.spacer->set_mouse_filter(MouseFilter::Ignore);
  r.friend_face = face(text_of(inbox_entry(shell, m_code), "avatar_url"));
  r.bubble = &line.add<PanelContainer>();
  r.bubble->set_name("Bubble");
  r.bubble->set_size_flags_vertical(size_flags::SHRINK_BEGIN);
  auto& column = r.bubble->add<VBoxContainer>();
  column.add_theme_constant_override("separation", 10);
  column.set_mouse_filter(MouseFilter::Ignore);
  r.text = &column.add<Label>();
  r.text->set_name("BubbleText");
  r.text->set_font_size(kBubbleFont);
  r.text->set_font_color(vaq::ui::home_view::INK());
  r.text->set_wrap(TextWrap::Smart);
  r.text->set_mouse_filter(MouseFilter::Ignore);
  r.claim = &column.add<Button>();
  r.claim->set_custom_minimum_size({250, 66});
  r.claim->set_font_size(28);
  r.claim->set_size_flags_horizontal(size_flags::SHRINK_BEGIN);
  message_row* target = &r;
  // The id is read at the press, not captured, so a reused row claims the gift it shows now. The
  // raw pointer holds because the row owns this button.
  r.claim->on_pressed = [&shell, target] {
    if (!target->delivery_id.empty()) shell.start(_claim_delivery(shell, target->delivery_id));
  };
  r.own_face = face(text_of(shell.home_profile, "avatar_url"));
  return row;
}

// The row may have shown another message before, so whatever depends on the message must be set
// again here, including the parts that get hidden.
void chat_panel::bind_row(Control& control, std::size_t index) {
  vaq::shell::main& shell = *m_shell;
  auto& r = static_cast<message_row&>(control);
  const Json& m = m_messages.at(index);
  const std::int64_t id = whole(m, "id");
  r.set_name("Message " + std::to_string(id));
  const std::string date = date_of(text_of(m, "time"));
  r.date->set_text(date);
  // The date depends on the message before as well. For messages of the 30th, 30th and 31st the
  // line shows at index 0 and 2.
  r.date->set_visible(index == 0 || date_of(text_of(m_messages.at(index - 1), "time")) != date);
  const bool mine = m.value("mine", false);
  r.spacer->set_visible(mine);
  r.friend_face->set_visible(!mine);
  r.own_face->set_visible(mine);
  StyleBox box = StyleBox::flat(mine ? album_view::SAGE() : Color::white(), vaq::ui::home_view::INK(), 2.0f, 22.0f);
  box.content_margin = {18, 12, 18, 12};
  r.bubble->add_theme_stylebox_override("panel", box);
  r.bubble->set_tooltip_text(tooltip_time(text_of(m, "time")));
  const std::string body = text_of(m, "body");
  const Json* delivery = vaq::model::get_object(m, "delivery");
  r.text->set_text(body);
  r.text->set_font(vaq::ui::chat_fonts::get_font(body));
  // Measured here rather than left to the label: a reused row must take the new text's height
  // before the list measures it.
  const float width = bubble_width(body, delivery != nullptr, m_log->size().x, kBubbleFont);
  r.text->set_custom_minimum_size({width, text_height(body, width, kBubbleFont)});
  r.claim->set_visible(delivery != nullptr);
  // Emptied for a message without a delivery, which makes the press handler do nothing instead of
  // using an id left from an earlier message.
  r.delivery_id = delivery ? text_of(*delivery, "id") : std::string();
  if (delivery) {
    const bool claimed = delivery->value("claimed", false) == true;
    r.claim->set_name("ClaimDelivery_" + r.delivery_id);
    // Claimed is tested first, so a claimed gift reads the same for giver and receiver. Only an
    // unclaimed gift from the friend offers a claim, worded by its kind.
    r.claim->set_text(claimed ? "已领取"
                      : mine  ? "等待好友领取"
                              : (text_of(*delivery, "kind") == "recipes" ? "领取配方册" : "领取卡牌"));
    r.claim->set_disabled(claimed || mine || shell.cloud_busy);
  }
  if (m_enter_above >= 0 && id > m_enter_above)
    if (auto* motion = vaq::shell::ui_motion::instance()) motion->enter(r, kEnterTime);
}

void chat_panel::fill_log(const Json& messages) {
  auto* log = static_cast<vaq::ui::virtual_list*>(m_log);
  const bool first_fill = !m_filled;
  // Must be read before the list changes. Within 8 of the end still counts as being at the bottom:
  // with a maximum of 1200, a position of 1192 follows new messages and 1191 does not.
  const bool at_bottom = first_fill || log->at_end() || log->scroll_vertical() >= log->max_scroll().y - 8;
  const std::int64_t old_first = m_messages.empty() ? 0 : whole(m_messages.front(), "id");
  const std::size_t old_count = m_messages.size();
  // Counts the messages ahead of the one that used to be first. If that one is gone, the loop runs
  // through and the flag stays false, so the count is not used as an offset.
  std::size_t added_before = 0;
  bool holds_old_first = false;
  for (const Json& m : messages) {
    if (whole(m, "id") == old_first) {
      holds_old_first = true;
      break;
    }
    ++added_before;
  }
  // From the second fill on, messages newer than every one shown before enter with a motion.
  m_enter_above = first_fill ? -1 : m_highest;
  // Never goes down, not even when the log is emptied by a block, so the old messages do not enter
  // again as new once the block is lifted.
  for (const Json& m : messages) m_highest = std::max(m_highest, whole(m, "id"));
  // Stored before the list is told of any new rows, because bind_row looks up its message here by
  // index.
  m_messages = messages;
  m_shown = messages.dump();
  m_filled = true;
  if (Control* empty = m_empty.get()) empty->queue_free();
  m_empty.reset();
  if (messages.empty()) {
    Label& empty = m_page->empty_flow(log->body(), chat_text::EMPTY_LOG);
    empty.set_name("ChatEmpty");
    empty.set_rect({0, 40, log->size().x, 60});
    m_empty = &empty;
  }
  // The size check makes sure the former rows can all still be there behind the new ones;
  // otherwise the insert positions below would not add up and the plain recount is used.
  if (old_first > 0 && holds_old_first && added_before > 0 && added_before + old_count <= messages.size()) {
    // Older messages came in front: the reader stays on the message that was at the top.
    log->insert_items(0, added_before);
    // Newer messages may have arrived in the same fill. From 11, 12, 13 to 9 through 14, two rows
    // go in at 0, then one at index 2 + 3 = 5.
    if (messages.size() > old_count + added_before)
      log->insert_items(old_count + added_before, messages.size() - old_count - added_before);
    log->refresh();
  } else {
    log->set_count(messages.size());
    // A reader who has scrolled up to older messages is not pulled down by a new one.
    if (at_bottom) start(scroll_to_end());
  }
  start(end_of_entries());
}

Task<void> chat_panel::scroll_to_end() {
  co_await next_frame();
  auto* log = static_cast<vaq::ui::virtual_list*>(m_log);
  // Checked after the wait, since another fill may have emptied the log in the meantime and size()
  // - 1 would wrap around to a huge index.
  if (!m_messages.empty()) log->scroll_to_item(m_messages.size() - 1, vaq::ui::virtual_list::align::end);
}

// Ends the entry phase one frame after a fill. Without it, a recent message would play its motion
// again whenever scrolling binds it to a row.
Task<void> chat_panel::end_of_entries() {
  co_await next_frame();
  m_enter_above = -1;
}

// ======================= Compose and send =======================

void chat_panel::build_compose() {
  vaq::shell::main& shell = *m_shell;
  const float h = m_landscape ? 110 : 140;
  const float y = m_height - h - (m_landscape ? 20 : 60);
  const float send_w = m_landscape ? 150 : 170;
  auto& box = add<TextEdit>();
  box.set_name("ChatCompose");
  box.set_placeholder("给好友留句话…");
  box.set_wrap(TextWrap::Smart);
  const std::string draft = shell.chat_drafts.is_object() ? shell.chat_drafts.value(m_code, std::string()) : "";
  box.set_text(draft);
  box.add_theme_font_override("font", vaq::ui::chat_fonts::get_font(draft.empty() ? box.placeholder() : draft));
  box.set_font_size(m_landscape ? 28 : 30);
  // Box and send column share the width with margins and a gap of 20 each. At 800 wide in portrait
  // the box is 800 - 60 - 170 = 570, from 20 to 590, and the column runs from 610 to 780.
  box.set_rect({20, y, m_width - 60 - send_w, h});
  // The paper's text boxes have no edge; the compose box shows where to write.
  StyleBox edge = StyleBox::flat(Color::white(), Color::from_hex("999f91"), 2.0f, 12.0f);
  edge.content_margin = Margins::symmetric(12, 8);
  // One box for all three states keeps the edge the same when the field gains focus or a block
  // makes it read-only.
  for (const char* state : {"normal", "focus", "read_only"}) box.add_theme_stylebox_override(state, edge);
  const std::string code = m_code;
  // Connected after the saved draft was put in, so restoring it does not run this handler.
  box.text_changed.connect([this, code](const std::string& text) {
    m_shell->chat_drafts[code] = text;
    // The font is picked by the text it has to show, so it is picked again on each change, and by
    // the placeholder when the box is empty.
    m_compose->add_theme_font_override("font",
                                       vaq::ui::chat_fonts::get_font(text.empty() ? m_compose->placeholder() : text));
    update_send();
  });
  m_compose = &box;
  m_counter = &m_page->text_at(*this, "", {m_width - 20 - send_w, y, send_w, 40}, 22, album_view::MUTED());
  m_counter->set_name("ChatCounter");
  m_counter->set_horizontal_alignment(TextAlign::Center);
  m_send = &m_page->button(*this, "发送", {m_width - 20 - send_w, y + 48, send_w, h - 48}, kit_action([this] { send(); }),
                           true);
  m_send->set_name("ChatSend");
  if (!m_landscape)
    m_page->text_at(*this, "离线留言也会保留。", {20, m_height - 52, m_width - 40, 40}, 22, album_view::MUTED())
        .set_name("ChatFooter");
}

void chat_panel::update_send() {
  // A text change can call this before build_compose has finished. The counter is created before
  // the send button, so testing the button covers both.
  if (!m_send || !m_compose || !m_shell) return;
  const vaq::shell::main& shell = *m_shell;
  const bool pending = shell.chat_pending.is_object() && shell.chat_pending.contains(m_code);
  const std::string& text = m_compose->text();
  const std::size_t n = length(text);
  m_counter->set_text(std::to_string(n) + " / " + std::to_string(chat_text::BODY_MAX));
  // Sending takes precedence over a pending message in the caption.
  m_send->set_text(shell.chat_busy ? "发送中…" : pending ? "重试发送" : "发送");
  bool disabled = shell.chat_busy || blocked();
  // With a message pending, the button stands for a retry, so an empty or overlong box does not
  // disable it; being busy or blocked still does.
  if (!pending && (blank(text) || n > chat_text::BODY_MAX)) disabled = true;
  m_send->set_disabled(disabled);
}

void chat_panel::send() {
  // The button's disabled state is the one gate for both the press and Enter, so update_send() has
  // to keep it current. No text is passed on: the draft is already in the shell.
  if (!m_shell || m_send->disabled()) return;
  m_shell->start(_chat_run(*m_shell, "send"));
}

// ======================= Per frame =======================

void chat_panel::tick() {
  if (!m_shell) return;
  // Stamped each frame while composition text exists, which gives the Enter handler the time the
  // composition was last seen.
  if (m_compose && !m_compose->ime_text().empty()) m_last_ime = m_shell->now();
  if (m_live && m_shell->chat_live) {
    const std::string text = m_shell->chat_live->status + chat_text::LIVE_SUFFIX;
    // Runs per frame, so the label is touched only when the status text really differs.
    if (m_live->text() != text) m_live->set_text(text);
  }
}

}  // namespace vaq::features
