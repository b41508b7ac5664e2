// Sections: build · identity and actions · showcase · sheets · per frame.
#include "features/space/profile_view.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <functional>
#include <memory>

#include "engine/gui/button.h"
#include "engine/gui/flow_container.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/option_button.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/range.h"
#include "engine/gui/texture_rect.h"
#include "features/space/avatar_crop.h"
#include "features/space/profile_crop_mobile.h"
#include "features/space/profile_pictures.h"
#include "features/space/profile_runner.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/profile_image.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;
namespace titles = vaq::shell::titles;

namespace {

// Height over width: a card 240 wide is 426.7 high.
constexpr float CARD_RATIO = 16.0f / 9.0f;

// A missing key, a value that is not a string and an empty string all give the fallback, and so
// does a record that is not an object.
std::string text_of(const Json& record, const char* key, const std::string& fallback = "") {
  const Json value = record.is_object() ? record.value(key, Json()) : Json();
  return value.is_string() && !value.get<std::string>().empty() ? value.get<std::string>() : fallback;
}

// Strings and null give the fallback, so a malformed count cannot throw while the page is being
// built.
std::int64_t whole(const Json& record, const char* key, std::int64_t fallback) {
  const Json value = record.is_object() ? record.value(key, Json()) : Json();
  return value.is_number() ? value.get<std::int64_t>() : fallback;
}

// Overlong text ends in an ellipsis and keeps its one row, since the rects below it are fixed.
void one_line(Label& label) {
  label.set_wrap(TextWrap::None);
  label.set_clip_text(true);
  label.set_overrun(TextOverrun::Ellipsis);
}

std::string book_title(const Json& book) {
  return text_of(book, "name") + (text_of(book, "variant") == "foil" ? " · 镭射" : " · 普通");
}

// The relation's status; a reply without one counts as friends.
std::string relation_status(const Json& reply) {
  // Falling back to "accepted" covers both a relation that is no object and one without a status.
  const Json relation = reply.value("relation", Json());
  return relation.is_object() ? text_of(relation, "status", "accepted") : "accepted";
}

}  // namespace

profile_view::profile_view() { set_name("profile_view"); }

// The name falls back before the suffix is added, so a nameless player still gets a complete
// title.
std::string profile_view::title_text() const {
  if (profile.value("mine", false) == true) return "我的空间";
  return text_of(profile, "name", "好友") + "的空间";
}

// ----------------------------------------------------------------------------------- build

void profile_view::build(vaq::shell::main& shell) {
  // The page is rebuilt from shell state on each render. What must outlast a render, such as the
  // draft and the editing and preview flags, is kept on the shell and only read here.
  m_shell = &shell;
  profile = shell.cloud->profile_data.is_object() ? shell.cloud->profile_data : Json::object();
  const bool mine = profile.value("mine", false) == true;
  // Both modes need one's own space, so a flag left on the shell has no effect on another player's
  // page.
  editing = shell.profile_editing && mine;
  visitor = shell.profile_preview && mine;
  // The portrait page runs down to the showcase's second row, which is taller while editing.
  const float slot_h = 240 * CARD_RATIO + 56 + (editing ? 2 * 72 : 72);
  logical_height = std::max(1900.0f, 1040 + 76 + 2 * (60 + slot_h + 24) + 40);
  setup(vaq::ui::shell_host::of(shell));
  // Read after setup(), which is given the height set above; the landscape positions below are
  // counted from this width.
  m_width = logical_width;
  // An empty record means that the reply is not here yet; _profile_open empties it before the
  // first read.
  if (profile.empty()) {
    build_loading();
  } else if (narrow) {
    auto& back = button(*canvas, "‹ 返回", {24, 40, 200, 80}, kit_action([this] { go_back(); }), false, true);
    back.set_name("ProfileBack");
    back.set_font_size(30);
    auto& title = text_at(*canvas, title_text(), {240, 40, 636, 80}, 46);
    title.set_name("ProfileTitle");
    one_line(title);
    status_line({24, 128, 852, 44});
    banner({24, 180, 852, 284});
    identity(484);
    totals({24, 910, 852, 110});
    showcase(*canvas, 24, 1040, 852);
  } else {
    const float W = m_width;
    auto& back = button(*canvas, "‹ 返回", {30, 20, 200, 90}, kit_action([this] { go_back(); }), false, true);
    back.set_name("ProfileBack");
    auto& title = text_at(*canvas, title_text(), {250, 24, W - 500, 80}, 46);
    title.set_name("ProfileTitle");
    one_line(title);
    auto& more = button(*canvas, "更多", {W - 200, 20, 170, 90}, kit_action([this] { space_more(); }));
    more.set_name("ProfileMore");
    status_line({250, 110, W - 480, 40});
    identity_landscape({30, 160, 420, 730});
    const float right = 480, avail = W - right - 30;
    // The cover keeps its 3:1 shape. At a width of 1600, avail is 1090 and the cover 600 × 200; at
    // 1000, avail is 490 and the cover 490 × 163.
    const float cover_h = std::min(200.0f, avail / 3), cover_w = cover_h * 3;
    banner({right, 160, cover_w, cover_h});
    totals({right, 166 + cover_h, std::min(avail, 900.0f), 100});
    // Below the cover come the totals, from 166 + cover_h and 100 high, then a gap of 6. With a
    // cover of 200 the panel starts at 472 and is 418 high, ending at 890.
    const float top = 272 + cover_h;
    Control& body = scroll_panel({right, top, avail, 890 - top}, 900);
    // The showcase reports how much height it used, and the scrolled body is sized from that, so
    // the second row can be reached whatever the slot width.
    const float used = showcase(body, 12, 8, avail - 64);
    body.set_custom_minimum_size({avail - 40, used + 24});
  }
  _fit();
}

// Uses no profile data but keeps the back button, so the player can leave while the reply is on
// its way.
void profile_view::build_loading() {
  if (narrow) {
    auto& back = button(*canvas, "‹ 返回", {24, 40, 200, 80}, kit_action([this] { go_back(); }), false, true);
    back.set_name("ProfileBack");
    text_at(*canvas, "个人空间", {240, 40, 636, 80}, 46).set_name("ProfileTitle");
    text_at(*canvas, "正在读取空间…", {24, 200, 852, 60}, 30, MUTED()).set_name("ProfileLoading");
    return;
  }
  auto& back = button(*canvas, "‹ 返回", {30, 20, 200, 90}, kit_action([this] { go_back(); }), false, true);
  back.set_name("ProfileBack");
  text_at(*canvas, "个人空间", {250, 24, m_width - 500, 80}, 46).set_name("ProfileTitle");
  auto& more = button(*canvas, "更多", {m_width - 200, 20, 170, 90}, kit_action([this] { space_more(); }));
  more.set_name("ProfileMore");
  Label& status = status_line({30, 840, m_width - 60, 44});
  // Overwrites the feedback the label was created with, since the loading notice matters more
  // here.
  status.set_text("正在读取空间…");
}

Label& profile_view::status_line(const Rect2& rect) {
  // Starts with the host's current feedback, so a message survives the rebuild that follows it;
  // set_status then registers the new label in place of the one from the earlier build.
  auto& status = canvas->add<Label>(host->feedback());
  status.set_name("ProfileStatus");
  status.set_mouse_filter(MouseFilter::Ignore);
  status.set_rect(rect);
  status.set_meta(std::string(vaq::ui::status_style::INLINE_STATUS), true);
  one_line(status);
  set_status(&status);
  return status;
}

void profile_view::banner(const Rect2& rect) {
  auto& frame = panel(*canvas, rect);
  frame.set_name("ProfileCover");
  frame.add_theme_stylebox_override("panel", StyleBox::flat(SAGE(), INK(), 2.0f, 18.0f));
  const std::string url = text_of(profile, "background_url");
  // Without a url the plain coloured panel stays as the default cover.
  if (!url.empty()) {
    auto& picture = frame.add<vaq::ui::profile_image>();
    picture.set_name("ProfileCoverPicture");
    picture.set_ignore_texture_size(true);
    picture.set_stretch_mode(StretchMode::Scale);
    picture.set_mouse_filter(MouseFilter::Ignore);
    // Inset by 2 on each side, the width of the frame's border, so the picture does not cover the
    // outline.
    picture.set_rect({{2, 2}, rect.size - Vec2(4, 4)});
    picture.show_url(url);
  }
  if (editing) {
    vaq::shell::main* shell = m_shell;
    auto& change = button(frame, "更换封面", {rect.size.x - 230, rect.size.y - 90, 210, 70},
                          kit_action([shell] { shell->pages.follow("_profile_pick", *shell, "background"); }));
    change.set_name("ProfileChangeCover");
  }
}

// ------------------------------------------------------------------------ identity and actions

void profile_view::identity(float top) {
  // The portrait rows hang from top: at 484 the signature is at 654 and the buttons run from 744
  // to 814, clear of the totals at 910.
  avatar(*canvas, text_of(profile, "avatar_url"), {24, top, 150, 150}).set_name("ProfileAvatar");
  auto& name = text_at(*canvas, text_of(profile, "name", "旅人"), {194, top, 682, 56}, 40);
  name.set_name("ProfileName");
  name.set_horizontal_alignment(TextAlign::Left);
  one_line(name);
  auto& echo = text_at(*canvas, "回响名\n" + text_of(profile, "echo_name", "未佩戴"), {194, top + 60, 400, 90}, 28);
  echo.set_name("ProfileEchoName");
  echo.set_horizontal_alignment(TextAlign::Left);
  auto& level = text_at(*canvas, "造梦师 Lv." + std::to_string(whole(profile, "level", 1)), {600, top + 60, 276, 44}, 28);
  level.set_name("ProfileLevel");
  level.set_horizontal_alignment(TextAlign::Right);
  const float sig_y = top + 170;
  if (editing) {
    auto& field = canvas->add<LineEdit>();
    field.set_name("ProfileSignatureField");
    field.set_rect({24, sig_y, 852, 70});
    field.set_placeholder("写一句签名，最多 40 字");
    field.set_max_length(40);
    field.set_font_size(28);
    // Filled from the draft, not from the reply, so typed text is still there when a render
    // rebuilds the field.
    field.set_text(m_shell->profile_draft.value("signature", std::string()));
    field.set_editable(!busy());
    vaq::shell::main* shell = m_shell;
    // Connected after the text is set, so filling the field does not write to the draft. It
    // captures the shell, which holds the draft, and not this view.
    field.text_changed.connect([shell](const std::string& text) { shell->profile_draft["signature"] = text; });
  } else {
    auto& sig = text_at(*canvas, text_of(profile, "signature"), {24, sig_y, 852, 70}, 28, MUTED());
    sig.set_name("ProfileSignature");
    sig.set_horizontal_alignment(TextAlign::Left);
    one_line(sig);
  }
  const float y = sig_y + 90, w = 270;
  // Three buttons of 270 with gaps of 21 fill the 852 of the column exactly.
  actions({{24, y, w, 70}, {24 + w + 21, y, w, 70}, {24 + 2 * (w + 21), y, w, 70}});
}

// The same parts as identity(), stacked in one column. With the column at y 160 the signature is
// at 430 and the buttons at 496, 592 and 688; the last text starts at 784 and ends by 884, inside
// the column's 890.
void profile_view::identity_landscape(const Rect2& c) {
  const float x = c.position.x, y = c.position.y, w = c.size.x;
  avatar(*canvas, text_of(profile, "avatar_url"), {x + (w - 110) / 2, y, 110, 110}).set_name("ProfileAvatar");
  auto& name = text_at(*canvas, text_of(profile, "name", "旅人"), {x, y + 112, w, 56}, 36);
  name.set_name("ProfileName");
  one_line(name);
  auto& echo = text_at(*canvas, "回响名 · " + text_of(profile, "echo_name", "未佩戴"), {x, y + 170, w, 48}, 32);
  echo.set_name("ProfileEchoName");
  one_line(echo);
  auto& level = text_at(*canvas, "造梦师 Lv." + std::to_string(whole(profile, "level", 1)), {x, y + 220, w, 48}, 32);
  level.set_name("ProfileLevel");
  const float sig_y = y + 270;
  if (editing) {
    auto& field = canvas->add<LineEdit>();
    field.set_name("ProfileSignatureField");
    field.set_rect({x, sig_y, w, 62});
    field.set_placeholder("签名（最多40字）");
    field.set_max_length(40);
    field.set_font_size(30);
    field.set_text(m_shell->profile_draft.value("signature", std::string()));
    field.set_editable(!busy());
    vaq::shell::main* shell = m_shell;
    field.text_changed.connect([shell](const std::string& text) { shell->profile_draft["signature"] = text; });
  } else {
    auto& sig = text_at(*canvas, text_of(profile, "signature"), {x, sig_y, w, 62}, 32, MUTED());
    sig.set_name("ProfileSignature");
    one_line(sig);
  }
  // A step of 96 leaves 6 between buttons that are 90 high.
  const float by = sig_y + 66;
  actions({{x, by, w, 90}, {x, by + 96, w, 90}, {x, by + 192, w, 90}});
  if (editing) {
    auto& note = text_at(*canvas, "图片确认上传后立即保存。", {x, by + 288, w, 48}, 32, MUTED());
    note.set_name("ProfileNote");
  } else {
    auto& code = text_at(*canvas, "好友编号\n" + text_of(profile, "code"), {x, by + 288, w, 100}, 32, MUTED());
    code.set_name("ProfileCode");
  }
}

// Chooses the buttons by state in this order: editing, preview, one's own space, another player's
// space. Both layouts share this choice and differ just in the places they pass in.
void profile_view::actions(const std::vector<Rect2>& at) {
  vaq::shell::main* shell = m_shell;
  const bool mine = profile.value("mine", false) == true;
  struct action {
    action(std::string name, std::string caption, std::function<void()> run, bool disabled = false,
           std::string tooltip = {})
        : name(std::move(name)), caption(std::move(caption)), run(std::move(run)), disabled(disabled),
          tooltip(std::move(tooltip)) {}
    std::string name, caption;
    std::function<void()> run;
    bool disabled;
    std::string tooltip;
  };
  std::vector<action> list;
  // Fixed when the page is built, so a save names the revision of the reply that this page shows.
  const std::int64_t revision = whole(profile, "space_revision", 0);
  if (mine && editing) {
    list = {{"ProfileSave", "保存空间", [shell, revision] { shell->start(_profile_save(*shell, revision)); }},
            {"ProfileCancelEdit", "取消编辑", [shell] {
               // Cancelling needs no request: the draft is discarded and the render shows the
               // stored reply again.
               shell->profile_editing = false;
               shell->profile_draft = Json::object();
               shell->_render();
             }},
            {"ProfileChangeAvatar", "更换头像", [shell] { shell->pages.follow("_profile_pick", *shell, "avatar"); }}};
  } else if (mine && visitor) {
    list = {{"ProfileEdit", "返回编辑", [shell] { profile_start_edit(*shell); }},
            {"ProfilePreview", "结束预览", [shell] {
               shell->profile_preview = false;
               shell->_render();
             }}};
  } else if (mine) {
    list = {{"ProfileEdit", "编辑空间", [shell] { profile_start_edit(*shell); }},
            {"ProfilePreview", "预览访客视角", [shell] {
               shell->profile_preview = true;
               shell->_render();
             }},
            {"ProfileImages", "图片设置", [this] { image_settings(); }}};
  } else {
    // Three relation states are told apart: accepted, pending and anything else, which offers a
    // new request. A pending one splits by direction: the sender can withdraw it, the receiver can
    // accept it.
    const std::string status = relation_status(profile);
    const std::string code = text_of(profile, "code");
    const Json relation = profile.value("relation", Json());
    if (status == "accepted") {
      list = {{"ProfileChat", "发消息", [shell, code] {
                 // The code is copied into the handler and placed on the shell, where the page
                 // opened next can read it.
                 shell->chat_code = code;
                 shell->_go_to(titles::FRIEND_CHAT);
               }},
              {"ProfileGift", "赠送卡牌", [shell, code] {
                 shell->gift_peer_code = code;
                 shell->_go_to(titles::FRIENDS);
               }, !shell->_trade_unlocked(), narrow ? "双方造梦师等级达到 7 级后可赠卡" : ""}};
    } else if (status == "pending" && relation.value("outgoing", false) == true) {
      list = {{"ProfileFriendAction", "撤回好友申请", [shell] { shell->start(_profile_friend(*shell, "cancel")); }}};
    } else if (status == "pending") {
      list = {{"ProfileFriendAction", "接受好友申请", [shell] { shell->start(_profile_friend(*shell, "accept")); }}};
    } else {
      list = {{"ProfileFriendAction", "添加好友", [shell] { shell->start(_profile_friend(*shell, "request")); }}};
    }
  }
  // Bounded by both lists: a state with two actions leaves the third place empty, and an action
  // without a place is not drawn.
  for (std::size_t i = 0; i < list.size() && i < at.size(); ++i) {
    Button& b = button(*canvas, list[i].caption, at[i], kit_action(list[i].run));
    b.set_name(list[i].name);
    b.set_font_size(narrow ? 28 : 32);
    if (list[i].disabled) b.set_disabled(true);
    if (!list[i].tooltip.empty()) b.set_tooltip_text(list[i].tooltip);
  }
}

void profile_view::totals(const Rect2& rect) {
  std::int64_t normal = 0, foil = 0;
  // Sums over all sets: counts of 2 and 1 show as 3. A missing count adds 0, and so does an entry
  // that is no object.
  const Json collections = profile.value("collections", Json::array());
  for (const Json& set : collections) {
    normal += whole(set, "normal_count", 0);
    foil += whole(set, "foil_count", 0);
  }
  const std::pair<std::string, std::string> columns[] = {{"普通收藏", std::to_string(normal) + " 套"},
                                                         {"镭射收藏", std::to_string(foil) + " 套"},
                                                         {"梦境胜场", std::to_string(whole(profile, "wins", 0))}};
  const float w = rect.size.x / 3, half = rect.size.y / 2;
  const char* names[] = {"ProfileNormal", "ProfileFoil", "ProfileWins"};
  for (int i = 0; i < 3; ++i) {
    const float x = rect.position.x + i * w;
    // Caption and value are both named from the same stem, so "ProfileWins" is the number and
    // "ProfileWinsCaption" the text over it.
    text_at(*canvas, columns[i].first, {x, rect.position.y, w, half}, 26, MUTED()).set_name(std::string(names[i]) + "Caption");
    text_at(*canvas, columns[i].second, {x, rect.position.y + half, w, half}, 32).set_name(names[i]);
  }
}

// ----------------------------------------------------------------------------------- showcase

float profile_view::showcase(Node& parent, float left, float top, float width) {
  auto& heading = text_at(parent, "珍藏展台", {left, top, width - 260, 56}, 36);
  heading.set_name("ProfileShowcase");
  heading.set_horizontal_alignment(TextAlign::Left);
  auto& all = button(parent, "全部收藏 ›", {left + width - 240, top, 240, 56}, kit_action([this] { all_books(); }), false, true);
  all.set_name("ProfileAllBooks");
  float y = top + (narrow ? 76 : 100);
  // Three slots and two gaps share the width, up to 240 each. A width of 852 would allow 268 and
  // is held at 240; a width of 426 gives slots of 126 with cards 224 high.
  const float gap = 24, slot_w = std::min(240.0f, (width - 2 * gap) / 3);
  const float card_h = slot_w * CARD_RATIO;
  // The same sum as in build(), which reserves the portrait page's height from it.
  const float slot_h = card_h + 56 + (editing ? 2 * 72 : 72);
  for (const auto& [kind, caption] : {std::pair<std::string, const char*>{"cards", "卡牌展示"}, {"books", "回响展示"}}) {
    auto& row = text_at(parent, caption, {left, y, width, 48}, 30);
    row.set_name("ProfileRow_" + kind);
    row.set_horizontal_alignment(TextAlign::Left);
    y += narrow ? 60 : 64;
    for (int i = 0; i < 3; ++i) slot(parent, kind, i, {left + i * (slot_w + gap), y, slot_w, slot_h});
    y += slot_h + 24;
  }
  // The height used, including the gap of 24 after the last row.
  return y - top;
}

// What a slot shows: the draft while editing, the saved showcase otherwise. Null means an empty
// slot.
Json profile_view::selected(const std::string& kind, int index) const {
  if (editing) {
    const Json draft = m_shell->profile_draft.value(kind, Json::array());
    // Checked before indexing, because the draft may be an empty object, or its list shorter than
    // the slot's index.
    if (!draft.is_array() || index >= static_cast<int>(draft.size()) || draft[index].is_null()) return Json();
    const Json choices = profile.value("choices", Json::object());
    const Json list = choices.is_object() ? choices.value(kind, Json::array()) : Json::array();
    // The draft stores keys alone, so the full record is looked up among the choices. A key no
    // longer offered there shows as an empty slot, though the draft still holds it.
    for (const Json& entry : list)
      if (entry.is_object() && entry.value("key", Json()) == draft[index]) return entry;
    return Json();
  }
  const Json showcase = profile.value("showcase", Json::object());
  const Json list = showcase.is_object() ? showcase.value(kind, Json::array()) : Json::array();
  if (!list.is_array() || index >= static_cast<int>(list.size()) || !list[index].is_object()) return Json();
  return list[index];
}

void profile_view::slot(Node& parent, const std::string& kind, int index, const Rect2& rect) {
  // One box holds the whole slot, so everything inside is placed relative to the slot and the same
  // code serves both layouts. It ignores the mouse itself; its buttons and cards take the presses.
  auto& box = parent.add<Control>();
  box.set_name("ProfileSlot_" + kind + "_" + std::to_string(index));
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect(rect);
  const float w = rect.size.x, card_h = w * CARD_RATIO;
  const Json item = selected(kind, index);
  std::string caption;
  if (item.is_null()) {
    auto& frame = panel(box, {0, 0, w, card_h});
    frame.set_name("ProfileSlotFrame");
    auto& empty = text_at(frame, editing ? "＋" : "未陈列", {0, card_h / 2 - 30, w, 60}, 30, MUTED());
    empty.set_name("ProfileSlotEmpty");
    empty.set_horizontal_alignment(TextAlign::Center);
  } else if (kind == "cards") {
    const Json card_data = item.value("card", Json::object());
    vaq::ui::memory_card& c = card(box, card_data, {0, 0, w, card_h});
    c.set_name("ProfileSlotCard");
    // The card's data is captured by value, since the local record ends with this call and the
    // press comes later.
    c.pressed.connect([this, card_data] { show_card(card_data); });
    caption = text_of(card_data, "name", "卡牌");
  } else {
    auto& frame = panel(box, {0, 0, w, card_h});
    frame.set_name("ProfileSlotBook");
    frame.add_theme_stylebox_override("panel", StyleBox::flat(Color::from_hex(text_of(item, "variant") == "foil" ? "e8e4f4" : "f4eedb"), INK(), 2.0f, 18.0f));
    const Json cards = item.value("record", Json::object()).value("cards", Json::object());
    // The first card in the book's record serves as its cover. A book recorded without cards keeps
    // the bare coloured frame.
    if (cards.is_object() && !cards.empty()) {
      vaq::ui::memory_card& c = card(frame, cards.begin().value(), {w * 0.15f, card_h * 0.12f, w * 0.7f, w * 0.7f * CARD_RATIO});
      c.set_name("ProfileSlotCover");
      c.pressed.connect([this, item] { read_book(item); });
    }
    caption = text_of(item, "name") + (text_of(item, "variant") == "foil" ? " · 镭射" : "");
  }
  auto& name = text_at(box, caption, {0, card_h + 8, w, 44}, 26);
  name.set_name("ProfileSlotName");
  one_line(name);
  // The name ends at card_h + 52, so the buttons start at 56. While editing, the second one begins
  // 72 lower and ends at card_h + 192, within the 200 the slot has under the card.
  float by = card_h + 56;
  if (editing) {
    auto& pick = button(box, item.is_null() ? "选择" : "替换", {0, by, w, 64}, kit_action([this, kind, index] { choose(kind, index); }));
    pick.set_name("ProfileSlotChoose");
    pick.set_font_size(26);
    // An empty slot has nothing to remove and offers the choice alone.
    if (!item.is_null()) {
      auto& remove = button(box, "移除", {0, by + 72, w, 64}, kit_action([this, kind, index] { set_choice(kind, index, Json()); }));
      remove.set_name("ProfileSlotRemove");
      remove.set_font_size(26);
    }
  } else if (kind == "books" && !item.is_null()) {
    auto& read = button(box, "翻阅回响", {0, by, w, 64}, kit_action([this, item] { read_book(item); }));
    read.set_name("ProfileSlotRead");
    read.set_font_size(26);
  }
}

// Puts one key into the draft, or clears the slot when the key is null. Nothing is sent until the
// space is saved.
void profile_view::set_choice(const std::string& kind, int index, const Json& key) {
  Json& draft = m_shell->profile_draft;
  // The draft is emptied when editing ends, so a press that arrives afterwards finds no list and
  // changes nothing.
  if (!draft.is_object() || !draft.value(kind, Json()).is_array()) return;
  draft[kind][index] = key;
  vaq::shell::main* shell = m_shell;
  // Put off until the press has finished, because the render rebuilds the page that holds the
  // pressed button. The deferred call needs just the shell.
  call_deferred([shell] { shell->_render(); });
}

// ------------------------------------------------------------------------------------- sheets

namespace {

// The source a picker cell names: a filed collection's "· 第 N 次…" part is left out.
std::string shown_source(const Json& entry) {
  std::string source = text_of(entry, "source");
  // Cuts at the last marker, so "星夜 · 第 2 次收录" becomes "星夜". A source without the marker is shown
  // whole.
  if (const auto cut = source.rfind(" · 第"); cut != std::string::npos) source = source.substr(0, cut);
  return source;
}

std::string choice_title(const std::string& kind, const Json& entry) {
  return kind == "cards" ? text_of(entry.value("card", Json::object()), "name", "卡牌") : book_title(entry);
}

// The two kinds keep this in different places: a card has a boolean in its card record, a book a
// variant string.
bool choice_foil(const std::string& kind, const Json& entry) {
  if (kind == "cards") return entry.value("card", Json::object()).value("foil", false) == true;
  return text_of(entry, "variant") == "foil";
}

std::string lower(std::string text) {
  // Works byte by byte. In the default C locale just A to Z change, so the bytes of Chinese
  // characters pass through untouched. The cast is needed because tolower is undefined for
  // negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// An entry must pass each filter that is set; "all" and an empty search switch a filter off. It
// reads nothing but its arguments, so it can be called without a page.
bool space_choice_passes(const std::string& kind, const Json& entry, const space_picker_filter& filter, const Json& set) {
  if (!entry.is_object()) return false;
  const bool foil = choice_foil(kind, entry);
  if ((filter.version == "normal" && foil) || (filter.version == "foil" && !foil)) return false;
  if (filter.set_id != "all") {
    if (kind == "cards") {
      const Json card = entry.value("card", Json::object());
      // A set lists base cards, so a variant is matched by its base_id, and by its own id when it
      // names no base.
      const std::string base = text_of(card, "base_id", text_of(card, "id"));
      // With no set record the list is empty and no card passes, so the caller must supply the set
      // whenever set_id is not "all".
      const Json ids = set.is_object() ? set.value("cards", Json::array()) : Json::array();
      bool found = false;
      for (const Json& id : ids) found = found || (id.is_string() && id.get<std::string>() == base);
      if (!found) return false;
    } else {
      const Json id = entry.value("set_id", Json());
      // An id may arrive as a number: 3 is dumped to "3" and compared as text. A book without an
      // id belongs to no particular set.
      if (id.is_null() || (id.is_string() ? id.get<std::string>() : id.dump()) != filter.set_id) return false;
    }
  }
  if (!filter.search.empty()) {
    const Json key = entry.value("key", Json());
    // The key is searched along with the title, so a number or pattern that appears just in the
    // key is found too. Both sides are lowered, so "FOIL" finds "foil".
    const std::string haystack = lower(choice_title(kind, entry) + (key.is_string() ? key.get<std::string>() : key.dump()));
    if (haystack.find(lower(filter.search)) == std::string::npos) return false;
  }
  if (kind == "cards" && filter.source != "all") {
    // An exact match marks the cards carried along; any other source counts as filed. The
    // comparison below then passes when the wish and the fact agree.
    const bool bag = text_of(entry, "source") == "随身记忆";
    if ((filter.source == "bag") != bag) return false;
  }
  return true;
}

void profile_view::choose(const std::string& kind, int index) {
  const bool cards = kind == "cards";
  VBoxContainer& body = modal(cards ? "选择展示的卡牌" : "选择展示的回响");
  const float width = modal_content_width();
  // Shared by the search field, the version buttons and the refill, which all outlive this call.
  auto filter = std::make_shared<space_picker_filter>();

  auto& row = body.add<FlowContainer>();
  row.set_name("SpacePickerFilters");
  row.set_gaps(16, 16);
  row.set_custom_minimum_size({width, 0});
  auto& search = row.add<LineEdit>();
  search.set_name("SpacePickerSearch");
  search.set_placeholder(cards ? "卡牌名称 / 编号 / 镭射花纹" : "搜索回响");
  search.add_theme_font_size_override("font_size", 28);
  search.set_custom_minimum_size({narrow ? width : 420.0f, 72});

  auto& sets = row.add<OptionButton>();
  sets.set_name("SpacePickerSet");
  sets.set_font_size(28);
  sets.set_custom_minimum_size({narrow ? width : 320.0f, 72});
  sets.add_item("全部套牌");
  // Stored as std::string on purpose: the refill casts it back to that exact type, and a plain
  // literal would make any_cast throw.
  sets.set_item_metadata(0, std::string("all"));
  for (const Json& set : m_shell->game->card_sets()) {
    const std::string id = text_of(set, "id");
    // A set without a name is listed by its id.
    sets.add_item(text_of(set, "name", id));
    sets.set_item_metadata(sets.item_count() - 1, id);
  }
  sets.select(0);
  vaq::ui::set_picker::attach(sets);
  // The key ends in the kind, so cards and books are remembered apart. The first refill reads
  // whatever is selected after this, not a fixed index 0.
  vaq::shell::selection_memory::bind(sets, "profile_view/choose/sets" + kind);

  // Stays null for books, which have no source filter; filter->source then keeps its default.
  OptionButton* source = nullptr;
  if (cards) {
    source = &row.add<OptionButton>();
    source->set_name("SpacePickerSource");
    source->set_font_size(28);
    source->set_custom_minimum_size({narrow ? width : 260.0f, 72});
    const std::pair<const char*, const char*> sources[] = {{"全部来源", "all"}, {"随身记忆", "bag"}, {"已收录", "filed"}};
    for (const auto& [caption, id] : sources) {
      source->add_item(caption);
      source->set_item_metadata(source->item_count() - 1, std::string(id));
    }
    source->select(0);
    vaq::shell::selection_memory::bind(*source, "profile_view/choose/options" + kind);
  }
  auto& versions = body.add<HBoxContainer>();
  versions.set_name("SpacePickerVersions");
  versions.add_theme_constant_override("separation", 16);
  auto& grid = body.add<GridContainer>();
  grid.set_name("SpacePickerGrid");
  const int columns = narrow ? 3 : 5;
  grid.set_columns(columns);
  grid.set_gaps(16, 20);

  // The refill can be called after the sheet has closed, so it reaches the controls through weak
  // references and stops when the row or grid is gone.
  Weak<HBoxContainer> versions_ref(versions);
  Weak<GridContainer> grid_ref(grid);
  Weak<OptionButton> sets_ref(sets);
  Weak<OptionButton> source_ref(source ? source : nullptr);
  // What is left after the gaps of 16, shared by the columns: a width of 1000 in five columns
  // gives (1000 - 64) / 5 = 187.2.
  const float cell_w = (width - (columns - 1) * 16) / columns;
  auto refill = std::make_shared<std::function<void()>>();
  // The controls hold the refill; it holds itself only weakly.
  std::weak_ptr<std::function<void()>> self = refill;
  *refill = [this, kind, index, filter, versions_ref, grid_ref, sets_ref, source_ref, cell_w, self, cards] {
    // The strong pointer keeps the function alive while it runs and is also what the version
    // buttons below capture.
    const auto refill = self.lock();
    if (!refill) return;
    HBoxContainer* version_row = versions_ref.get();
    GridContainer* results = grid_ref.get();
    if (!version_row || !results) return;
    // Set and source are read from the controls on each run, while version and search are written
    // to the filter by their handlers.
    if (OptionButton* s = sets_ref.get(); s && s->selected() >= 0)
      filter->set_id = std::any_cast<std::string>(s->item_metadata(s->selected()));
    if (OptionButton* s = source_ref.get(); s && s->selected() >= 0)
      filter->source = std::any_cast<std::string>(s->item_metadata(s->selected()));
    // The version buttons are rebuilt too, because the highlight is given when a button is made.
    version_row->clear_children();
    const std::pair<const char*, const char*> variants[] = {{"all", "全部"}, {"normal", "普通"}, {"foil", "镭射"}};
    for (const auto& [variant, caption] : variants) {
      const std::string v = variant;
      Button& b = button(*version_row, caption, {0, 0, 150, 65}, kit_action([this, filter, v, refill] {
                           filter->version = v;
                           // The row holding this button is rebuilt: not from inside its press.
                           call_deferred([refill] { (*refill)(); });
                         }),
                         filter->version == v);
      b.set_name("SpacePicker_" + v);
      b.set_font_size(28);
      b.set_custom_minimum_size({150, 65});
    }
    results->clear_children();
    // The set is looked up once per refill, not once per entry. For "all" the filter does not read
    // it, so null will do.
    const Json set = filter->set_id == "all" ? Json() : m_shell->game->card_set(filter->set_id);
    const Json choices = profile.value("choices", Json::object());
    const Json list = choices.is_object() ? choices.value(kind, Json::array()) : Json::array();
    int shown = 0;
    // Cells are built for the entries that pass, in the order of the reply's choices.
    for (const Json& entry : list) {
      if (!space_choice_passes(kind, entry, *filter, set)) continue;
      ++shown;
      const Json key = entry.value("key", Json());
      // Node names need text, so a key of another type is dumped; the untouched key is what the
      // choice button stores.
      const std::string key_text = key.is_string() ? key.get<std::string>() : key.dump();
      const float card_h = cell_w * CARD_RATIO;
      auto& cell = results->add<Control>();
      cell.set_name("SpacePickerCell_" + key_text);
      cell.set_mouse_filter(MouseFilter::Ignore);
      float y = 0;
      if (cards) {
        const Json data = entry.value("card", Json::object());
        vaq::ui::memory_card& c = card(cell, data, {0, 0, cell_w, card_h});
        // Pressing the picture shows the card; choosing it is left to the button underneath.
        c.pressed.connect([this, data] { show_card(data); });
        y = card_h + 6;
        // Wide pages draw texts at 32 at least: the lines are spaced for that.
        const float line_h = narrow ? 40 : 50;
        auto& from = text_at(cell, shown_source(entry), {0, y, cell_w, line_h}, 26, MUTED());
        from.set_name("SpacePickerSource_" + key_text);
        one_line(from);
        y += line_h + 4;
      } else {
        auto& frame = panel(cell, {0, 0, cell_w, card_h});
        frame.add_theme_stylebox_override(
            "panel", StyleBox::flat(Color::from_hex(choice_foil(kind, entry) ? "e8e4f4" : "f4eedb"), INK(), 2.0f, 18.0f));
        const Json book_cards = entry.value("record", Json::object()).value("cards", Json::object());
        if (book_cards.is_object() && !book_cards.empty()) {
          vaq::ui::memory_card& c = card(frame, book_cards.begin().value(),
                                         {cell_w * 0.15f, card_h * 0.12f, cell_w * 0.7f, cell_w * 0.7f * CARD_RATIO});
          c.set_name("SpacePickerCover");
          // Copied for the handler, since entry refers to a list that ends with this refill.
          const Json book = entry;
          c.pressed.connect([this, book] { read_book(book); });
        }
        y = card_h + 6;
      }
      const float title_h = narrow ? 44 : 50;
      auto& title = text_at(cell, choice_title(kind, entry), {0, y, cell_w, title_h}, 26);
      title.set_name("SpacePickerTitle");
      one_line(title);
      y += title_h + 4;
      Button& pick = button(cell, "选择", {0, y, cell_w, 65}, kit_action([this, kind, index, key] { set_choice(kind, index, key); }));
      pick.set_name("SpacePickerChoice_" + key_text);
      pick.set_font_size(28);
      y += narrow ? 65 : 90;
      // The children are placed by hand, so the cell must state its own size for the grid. A wide
      // card cell of 200 is 355.6 + 6 + 54 + 54 + 90 = 559.6 high.
      cell.set_custom_minimum_size({cell_w, y});
    }
    // A label takes the place of an empty grid, so a strict filter does not look like a failed
    // load.
    if (!shown) {
      Label& none = flow_label(*results, "暂无符合条件的收藏。");
      none.set_name("SpacePickerEmpty");
    }
  };
  // Typing refills at once: the search field is outside the row and grid that are cleared, so it
  // stays in place.
  search.text_changed.connect([filter, refill](const std::string& text) {
    filter->search = text;
    (*refill)();
  });
  sets.item_selected.connect([refill](int) { (*refill)(); });
  if (source) source->item_selected.connect([refill](int) { (*refill)(); });
  (*refill)();
}

// Lists the books of the reply for the owner and for visitors alike; the link to the album is
// added in one's own space.
void profile_view::all_books() {
  VBoxContainer& body = modal("全部收藏");
  const Json books = profile.value("books", Json::array());
  bool any = false;
  for (const Json& book : books) {
    // Entries that are no objects are skipped and do not count, so a list of nothing else shows
    // the empty notice.
    if (!book.is_object()) continue;
    any = true;
    flow_button(body, book_title(book), kit_action([this, book] { read_book(book); })).set_name("ProfileBook_" + text_of(book, "key"));
  }
  if (!any) flow_label(body, "还没有可翻阅的回响。");
  if (profile.value("mine", false) == true)
    flow_button(body, "前往回响册", kit_action::go_to(*host, titles::ALBUM)).set_name("ProfileToAlbum");
}

void profile_view::read_book(const Json& book) {
  VBoxContainer& body = modal(text_of(book, "name") + " · " + (text_of(book, "variant") == "foil" ? "镭射回响" : "普通回响"));
  const Json cards = book.value("record", Json::object()).value("cards", Json::object());
  // A book may be recorded without its cards. It still opens, with a notice instead of a list.
  if (!cards.is_object() || cards.empty()) {
    flow_label(body, "这次历史收录未记录花纹，无法还原。").set_name("ProfileReaderEmpty");
    return;
  }
  for (const auto& [id, record] : cards.items()) {
    // The binding refers into the local cards object, so the handler needs a copy of the record.
    const Json data = record;
    flow_button(body, text_of(data, "name", "卡牌"), kit_action([this, data] { show_card(data); })).set_name("ProfileReaderCard_" + id);
  }
}

void profile_view::image_settings() {
  VBoxContainer& body = modal("空间图片");
  vaq::shell::main* shell = m_shell;
  flow_button(body, "更换头像", kit_action([shell] { shell->pages.follow("_profile_pick", *shell, "avatar"); })).set_name("ProfilePickAvatar");
  flow_button(body, "更换封面", kit_action([shell] { shell->pages.follow("_profile_pick", *shell, "background"); })).set_name("ProfilePickCover");
  // Resetting asks for confirmation inside _profile_clear, so pressing this changes nothing yet.
  flow_button(body, "恢复默认头像", kit_action([shell] { _profile_clear(*shell, "avatar"); })).set_name("ProfileClearAvatar");
  flow_button(body, "恢复默认封面", kit_action([shell] { _profile_clear(*shell, "background"); })).set_name("ProfileClearCover");
}

void profile_view::space_more() {
  VBoxContainer& body = modal("空间操作");
  vaq::shell::main* shell = m_shell;
  if (profile.value("mine", false) == true) {
    flow_button(body, "修改昵称", kit_action([shell] { shell->_edit_name(); })).set_name("ProfileRename");
    flow_button(body, "佩戴回响名", kit_action::go_to(*host, titles::ECHO)).set_name("ProfileWearName");
  }
}

// Receives the picked picture; revision and owner date from the opening of the file dialog and are
// passed on unchanged to the upload, which checks the owner again.
void profile_view::crop(Image picture, const std::string& kind, std::int64_t revision, const std::string& owner) {
  const bool avatar_kind = kind == "avatar";
  if (!narrow) {
    // Wide windows frame the picture in an overlay of the shell's, which a render leaves open.
    vaq::shell::main* shell = m_shell;
    // An overlay left open from an earlier pick gives way to the new picture, so two crops are not
    // worked on at once.
    if (auto* old = shell->find_child(profile_crop_mobile::NAME, false)) old->queue_free();
    auto& overlay = shell->add<profile_crop_mobile>();
    overlay.setup(*shell, std::move(picture), kind);
    // Captures the shell and not this view, because the overlay can outlive the view that opened
    // it.
    overlay.confirmed = [shell, kind, revision, owner](std::string bytes) {
      shell->start(_profile_upload(*shell, std::move(bytes), kind, revision, owner));
    };
    return;
  }
  // Measured while the picture is still here; it is moved into the crop control below.
  const bool small = picture_small(picture.width(), picture.height(), avatar_kind ? 512 : 1920, avatar_kind ? 512 : 640);
  VBoxContainer& body = modal(avatar_kind ? "裁剪头像" : (narrow ? "更换空间封面 · 3:1" : "裁剪背景图 · 3:1"));
  const std::string warning = small ? " 图片较小，保存后可能模糊。" : "";
  Label& hint = flow_label(body, "拖动图片调整位置，缩放选择范围。" + warning, 28);
  hint.set_name("ProfileCropHint");
  // A cover at most 780 wide is framed 260 high, an avatar at most 420 square; a narrow sheet
  // shrinks both.
  const float width = std::min(modal_content_width(), avatar_kind ? 420.0f : 780.0f);
  auto& framing = body.add<avatar_crop>();
  framing.setup(std::move(picture), avatar_kind ? 512 : 1920, avatar_kind ? 512 : 640);
  framing.set_name("ProfileCropPreview");
  framing.set_custom_minimum_size(avatar_kind ? Vec2(width, width) : Vec2(width, width / 3));
  framing.set_size_flags_horizontal(size_flags::SHRINK_CENTER);
  const crop_zoom zoom = add_crop_zoom(body, framing);
  zoom.slider->set_custom_minimum_size({width, 48});
  flow_button(body, "＋", kit_action([zoom] { zoom.nudge(0.2); })).set_name("ProfileCropIn");
  flow_button(body, "－", kit_action([zoom] { zoom.nudge(-0.2); })).set_name("ProfileCropOut");
  flow_button(body, narrow ? "重置裁剪" : "重置", kit_action([zoom] { zoom.reset(); })).set_name("ProfileCropReset");
  flow_label(body, avatar_kind ? "圆内为最终显示区域，确认后立即保存。" : "预览即最终封面，1920×640，确认后立即保存。", 26)
      .set_name("ProfileCropNote");
  vaq::shell::main* shell = m_shell;
  // Kept in shared storage, so that copies of the handler see the same flag and a second press
  // sends nothing.
  auto submitted = std::make_shared<bool>(false);
  Weak<Label> hint_ref(hint);
  Button& send = flow_button(body, "裁剪并上传", kit_action([this, shell, framed = zoom.framed, submitted, hint_ref, kind, revision, owner] {
    avatar_crop* f = framed.get();
    if (*submitted || !f) return;
    std::string error;
    std::string bytes = f->state().encode(error);
    // Shown in the hint line, with the sheet left open and the flag unset, so the player can
    // reframe and try again.
    if (!error.empty()) {
      if (Label* h = hint_ref.get()) h->set_text(error);
      return;
    }
    *submitted = true;
    // The bytes are already in a local, so the crop control is no longer needed when the sheet
    // goes.
    close_modal();
    shell->start(_profile_upload(*shell, std::move(bytes), kind, revision, owner));
  }));
  send.set_name("ProfileCropSubmit");
  send.set_disabled(false);
  // Closing is deferred because the sheet contains the button being pressed.
  Button& cancel = flow_button(body, "取消", kit_action([this] { call_deferred([this] { close_modal(); }); }));
  cancel.set_name("ProfileCropCancel");
  cancel.set_disabled(false);
}

// Leaves both modes but not the draft, which is replaced when a space is opened or editing starts
// again.
void profile_view::go_back() {
  m_shell->profile_editing = false;
  m_shell->profile_preview = false;
  const std::string* back = m_shell->meta_as<std::string>(PROFILE_RETURN_PAGE);
  // Without a remembered page, or with an empty one, the way back leads to the friends page.
  m_shell->_go_to(back && !back->empty() ? *back : titles::FRIENDS);
}

// -------------------------------------------------------------------------------- per frame

void profile_view::frame_step(double seconds) { landscape_paper::frame_step(seconds); }

}  // namespace vaq::features
