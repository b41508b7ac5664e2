// The home page "主页": the player card, the counters, the ten tiles with their motions, the
// ranking and icon links, the friend-message link and the unread badges. Sections: tiles,
// reading the shell, the design-canvas build, the landscape build, badges, per frame, entry.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/gui/range.h"
#include "engine/render/effect.h"
#include "engine/text/font.h"
#include "model/json.h"
#include "model/resource_root.h"
#include "model/workshop_rules.h"
#include "shell/main.h"
#include "ui/kit/home_view.h"
#include "ui/kit/text_fit.h"
#include "ui/kit/profile_image.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/unread_badge.h"

namespace vaq::ui {

using namespace vaq::engine;
using Json = vaq::engine::Json;
namespace titles = vaq::shell::titles;
namespace links = vaq::shell::links;

// ======================= Tiles =======================

const std::array<home_view::home_tile, 10>& home_view::home_tiles() {
  // Index order matters here: it gives each tile its motion phase, and landscape_tiles puts 0 to 5
  // in the grid and 6 to 9 in the last row. The rect does two jobs. It places the tile on the
  // design canvas, and _entry also uses it to cut the tile's icon out of a picture as large as the
  // whole design, so moving a rect moves the cut as well.
  static const std::array<home_tile, 10> tiles = {{
      {"定型屋（商店）", titles::SHOP, "定型屋", "用记忆碎片定型成牌", "sway", {1160, 238, 420, 340}},
      {"随身记忆", titles::BAG, "随身记忆", "查看卡牌，或分解成记忆碎片", "fan", {1614, 241, 420, 340}},
      {"余忆台", titles::WORKSHOP, "余忆台", "让记忆碎片成为新卡牌", "float", {2069, 240, 420, 340}},
      {"回响册", titles::ALBUM, "回响册", "翻阅已经收藏的回响", "fan", {1160, 611, 420, 340}},
      {"神秘车站", titles::STATION, "神秘车站", "开启卡包，遇见未知记忆", "breathe", {1614, 611, 420, 340}},
      {"印象集市", titles::MARKET, "印象集市", "让记忆在旅人之间流转", "roll", {2069, 611, 420, 340}},
      {"好友", titles::FRIENDS, "好友", "与好友分享记忆", "float", {1160, 970, 325, 272}},
      {"梦境对决", titles::DUEL, "梦境对战", "用收藏展开梦境对决", "sway", {1495, 970, 325, 272}},
      {"每日占卜", titles::TAROT, "每日占卜", "留一个问题，听记忆回应", "sway", {1831, 970, 325, 272}},
      {"回响名", titles::ECHO, "回响名", "留下属于你的名字", "quill", {2166, 970, 325, 272}},
  }};
  return tiles;
}

namespace {

// The kind travels as a string through links::RANKING when the link is pressed; the icon is a
// doodle file name without its folder or extension.
struct ranking {
  const char* kind;
  const char* caption;
  const char* icon;
};
// Both builds loop over exactly three entries and number the links HomeRanking0 to HomeRanking2 by
// position, so a new entry needs both loops changed.
constexpr ranking RANKINGS[] = {
    {"coins", "金币排行榜", "diamond"}, {"level", "等级排行榜", "analytics"}, {"echo", "回响名名人榜", "trophy"}};

// Loaded on first use and kept for the life of the program. A face that failed to load stays
// invalid, which is why _entry checks valid() and otherwise leaves the caption on the label's own
// font.
const Font& entry_font() {
  static const Font face = Font::from_file(
      vaq::model::resource_path(vaq::model::packaged_resource_root(), home_view::ENTRY_FONT));
  return face;
}

Label& centred(Label& label) {
  label.set_horizontal_alignment(TextAlign::Center);
  label.set_vertical_alignment(VAlign::Center);
  return label;
}

// A label's box grows to its text until it clips, so the box is given again once it does.
Label& cut_with_ellipsis(Label& label, const Rect2& box) {
  label.set_overrun(TextOverrun::Ellipsis);
  label.set_clip_text(true);
  label.set_size(box.size);
  return label;
}

// A label that shows its tooltip: the kit's texts ignore the pointer otherwise.
Label& with_tooltip(Label& label, const std::string& tooltip) {
  label.set_tooltip_text(tooltip);
  label.set_mouse_filter(MouseFilter::Pass);
  return label;
}

// ======================= Reading the shell =======================

std::int64_t whole(const Json& value) {
  // Whole numbers are read directly; others are rounded down, so 2.7 gives 2 and -0.5 gives -1.
  // Strings, null and other types count as 0 instead of throwing.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number()) return static_cast<std::int64_t>(std::floor(value.get<double>()));
  return 0;
}

// A record that is not an object, or lacks the key, reads as 0, so callers can use partly filled
// state without checks of their own.
std::int64_t member(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) ? whole(record[key]) : 0;
}

// Text that is absent or of another type becomes an empty string; echo_caption and own_avatar both
// take empty to mean "none".
std::string text_member(const Json& record, const char* key) {
  if (!record.is_object()) return {};
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The defaults describe a fresh workshop at level 1 and are what a shell without a game shows.
// required is never below 1, so the progress bar has a range to fill.
struct workshop_line {
  std::int64_t level = 1, invested = 0, required = 1;
  bool maxed = false;
};

workshop_line read_workshop(const vaq::shell::main& shell) {
  workshop_line line;
  if (!shell.game) return line;
  const Json& w = shell.game->state.value("workshop", Json::object());
  const Json settings = shell.game->economy.value("workshop", Json::object());
  // A missing level reads as 0 and is lifted to 1 before it is compared with the limit or handed
  // to cost().
  line.level = std::max<std::int64_t>(1, member(w, "level"));
  // Without a max_level setting there is no top level: the contains() check keeps a missing limit
  // from reading as 0 and making each level count as the last.
  line.maxed = settings.contains("max_level") && line.level >= member(settings, "max_level");
  // At the top level there is no next cost to ask for, so 1 stands in for it. The lower bound also
  // keeps the clamp below valid, since std::clamp needs its upper limit to be no smaller than the
  // lower one.
  line.required = line.maxed ? 1 : std::max<std::int64_t>(1, vaq::model::workshop::cost(line.level, settings));
  line.invested = std::clamp<std::int64_t>(member(w, "invested"), 0, line.required);
  return line;
}

// True only for a profile marked as the player's own that has a picture address. Callers must look
// at the result, not just the string, because url is left untouched when the profile is rejected.
bool own_avatar(const vaq::shell::main& shell, std::string& url) {
  const Json& profile = shell.home_profile;
  if (!profile.is_object() || !profile.value("mine", false)) return false;
  url = text_member(profile, "avatar_url");
  return !url.empty();
}

std::string player_name(const vaq::shell::main& shell) {
  return shell.game ? text_member(shell.game->state, "player_name") : std::string();
}

// Takes the name from the game state and shows a fixed "not worn" text when there is no game or no
// name.
std::string echo_caption(const vaq::shell::main& shell) {
  const std::string echo = shell.game ? text_member(shell.game->state, "echo_name") : std::string();
  return echo.empty() ? std::string("未佩戴") : echo;
}

std::int64_t coins(const vaq::shell::main& shell) { return shell.game ? member(shell.game->state, "coins") : 0; }

// Packs sit one level down, under "station"; a state without that record gives an empty object and
// so 0.
std::int64_t tickets(const vaq::shell::main& shell) {
  return shell.game ? member(shell.game->state.value("station", Json::object()), "packs") : 0;
}

// Builds the round frame only; the caller supplies the texture or the address. It ignores the
// pointer so that presses reach the avatar button it lies on.
profile_image& round_picture(Node& parent, const Rect2& rect) {
  auto& picture = parent.add<profile_image>();
  picture.set_ignore_texture_size(true);
  picture.set_stretch_mode(StretchMode::KeepAspectCovered);
  picture.set_mouse_filter(MouseFilter::Ignore);
  picture.set_rect(rect);
  picture.make_round();
  return picture;
}

}  // namespace

// ======================= Shared parts =======================

Button& home_view::_entry(const home_tile& item, std::size_t index) {
  // Makes one tile at its design position and records it in entries and animated. landscape_tiles
  // then moves it and edits the record just added, so the push to animated has to stay inside this
  // method, once per call.
  auto& tile = canvas->add<Button>();
  tile.set_name(item.page);
  tile.set_tooltip_text(item.tooltip);
  tile.set_cursor_shape(CursorShape::PointingHand);
  tile.add_theme_stylebox_override("normal", _style(Color::white(), Color::from_hex("565853")));
  tile.add_theme_stylebox_override("hover", _style(Color::from_hex("f4f3ed"), INK()));
  tile.add_theme_stylebox_override("pressed", _style(Color::from_hex("eae9df"), INK()));
  tile.add_theme_stylebox_override("disabled", _style(Color::white(), Color::from_hex("acada8")));
  tile.add_theme_stylebox_override("focus", _style(Color::transparent(), Color::from_hex("a59a78")));
  // Taken once, when the tile is built; nothing in this method follows a later change of busy().
  tile.set_disabled(busy());
  tile.set_rect(item.rect);
  const float width = item.rect.size.x;
  // Two tile heights share this code. A 420-wide tile has its icon from 15 to 241 and its caption
  // from 241 to 325 of 340 units; a 325-wide one has them from 15 to 179 and from 179 to 263 of
  // 272.
  const bool large = width > 400.0f;
  const Rect2 icon_box(25, 15, width - 50, large ? 226 : 164);
  const Rect2 caption_box(25, large ? 241 : 179, width - 50, 84);

  // The tile pictures are layers of the whole home design: the icon is cut where the tile stands.
  auto& icon = _picture(tile, std::string(item.picture) + ".png", {item.rect.position + icon_box.position, icon_box.size},
                        icon_box);
  icon.set_name("TileIcon");
  icon.set_effect(Effect::make(effects::INK_ONLY));
  // Scaling and rotation in move_tiles turn about this point, so it has to be the centre of the
  // icon's current size; landscape_tiles sets it again after resizing.
  icon.set_pivot_offset(icon_box.size * 0.5f);

  auto& caption = tile.add<Label>(item.caption);
  caption.set_name("TileCaption");
  if (entry_font().valid()) caption.set_font(entry_font());
  caption.set_font_size(42);
  caption.set_font_color(INK());
  caption.set_mouse_filter(MouseFilter::Ignore);
  centred(caption).set_rect(caption_box);

  kit_host* h = host;
  // The handler keeps its own copy of the page name and the host pointer, so it depends on neither
  // the tile record nor this view.
  const std::string page = item.page;
  tile.on_pressed = [h, page] {
    if (h) h->_go_to(page);
  };
  entries.push_back(&tile);
  // The stored position is the rest position that move_tiles returns the icon to. The phase shifts
  // each tile's wave by 0.71 from its neighbour's: 0.71 for the first, 1.42 for the second.
  animated.push_back({&icon, &tile, icon.position(), item.motion, static_cast<double>(index + 1) * 0.71});
  return tile;
}

// A link without text of its own and a doodle as its child; the doodle's box is relative to the
// link, not to the canvas.
Button& home_view::icon_link(const std::string& name, const std::string& icon, const Rect2& bounds,
                             const Rect2& doodle, kit_action action) {
  auto& link = _link("", bounds, std::move(action));
  link.set_name(name);
  _doodle(link, icon, doodle);
  return link;
}

// Builds the level line and the bar under it, and keeps both for later. update_messages aligns the
// message link to the bar, and fit_workshop_line narrows the line, so the profile has to be built
// before either can take effect.
Control& home_view::workshop_progress(const Rect2& line_rect, const Rect2& bar_rect, float font_size, Color color,
                                      bool landscape) {
  const workshop_line w = read_workshop(*m_shell);
  std::string text = "余忆台 Lv." + std::to_string(w.level);
  if (w.maxed) text += landscape ? " · 已满级" : "  ·  已满级";
  else if (landscape) text += " · " + std::to_string(w.invested) + " / " + std::to_string(w.required);
  else text += "  ·  已投入 " + std::to_string(w.invested) + " / " + std::to_string(w.required);
  m_workshop_line = &cut_with_ellipsis(_text(text, line_rect, font_size, color), line_rect);
  m_workshop_line->set_name("WorkshopLevel");
  // The full box is remembered because the label's own size shrinks while the message link shows;
  // the line is restored from this, not from its current size.
  m_workshop_rect = line_rect;
  m_workshop_font = font_size;

  auto& bar = canvas->add<ProgressBar>();
  bar.set_name("ExperienceBar");
  bar.set_show_percentage(false);
  bar.set_range(0, static_cast<double>(w.required));
  // At the top level invested may be 0 while required is 1, so the bar is given the full range
  // outright and does not look empty.
  bar.set_value(static_cast<double>(w.maxed ? w.required : w.invested), false);
  StyleBox back = StyleBox::flat(Color::from_hex("eeeee7"), Color::from_hex("d7d8cf"), 1.0f, 6.0f);
  bar.add_theme_stylebox_override("background", back);
  bar.add_theme_stylebox_override("fill", StyleBox::flat(Color::from_hex("858e78"), Color::transparent(), 0.0f, 6.0f));
  bar.set_rect(bar_rect);
  if (landscape) {
    bar.set_mouse_filter(MouseFilter::Ignore);
  } else {
    bar.set_tooltip_text(w.maxed ? "余忆台已满级"
                                 : "余忆台使用记忆碎片升级；此条显示已投入本级的记忆碎片，达到目标自动升级。");
  }
  m_bar = &bar;
  return bar;
}

// ======================= Design-canvas build (narrow windows) =======================

void home_view::_build_legacy_home() {
  // Tells _fit that this layout is only for narrow windows: once the window turns wide it asks for
  // a rebuild instead of scaling the canvas.
  legacy_home_only = true;
  make_canvas(DESIGN);
  vaq::shell::main& shell = *m_shell;

  _picture(*canvas, "主页样图.png", {0, 0, 2560, 1440}, {0, 0, 2560, 1440}).set_name("HomeArt");
  // The picture below is the whole design, so a white sheet hides its tile area before the live
  // tiles are added over it. It spans x 1150 to 2505 and y 228 to 1244, just outside the tiles,
  // which reach from 1160 to 2491 and from 238 to 1242. A tile moved beyond that needs a larger
  // sheet.
  auto& tile_mask = canvas->add<ColorRect>(Color::white());
  tile_mask.set_mouse_filter(MouseFilter::Ignore);
  tile_mask.set_rect({1150, 228, 1355, 1016});

  for (std::size_t i = 0; i < home_tiles().size(); ++i) _entry(home_tiles()[i], i);

  _profile();
  _rankings();

  // Same method for the top row: it has to come after the picture and before the counters and icon
  // links, or it would cover them too.
  auto& counter_mask = canvas->add<ColorRect>(Color::white());
  counter_mask.set_mouse_filter(MouseFilter::Ignore);
  counter_mask.set_rect({1390, 30, 990, 190});
  _currency({1180, 62, 410, 88}, coins(shell), "记忆碎片", kit_action::go_to(*host, titles::SHOP));
  _currency({1620, 58, 410, 88}, tickets(shell), "车票", kit_action::go_to(*host, titles::STATION));

  _text("ZORVANE CARD  /  让记忆，在这里停留。", {82, 315, 850, 42}, 24, Color::from_hex("777971"))
      .set_name("HomeMotto");
  // The handler holds the shell by reference, which works because home_view_entry adds this view
  // as a child of that shell.
  auto& link = _link("好友留言", {660, 315, 350, 42}, kit_action([&shell] { shell.pages.follow(links::CHAT_INBOX, shell); }));
  link.set_name("HomeMessages");
  link.set_text_alignment(TextAlign::Left);
  // Starts hidden; update_messages shows it once the shell's chat notice is visible.
  link.set_visible(false);
  messages = &link;

  struct icon_entry {
    const char* name;
    const char* icon;
    const char* caption;
    const char* tooltip;
    float x;
    std::function<void()> action;
  };
  const icon_entry icons[] = {
      {"HomeLive", "video-camera", "直播", "直播联动", 2130, [&shell] { shell.pages.follow(links::LIVE, shell); }},
      {"HomeMailbox", "mail", "邮箱", "邮箱", 2260, [&shell] { shell.pages.follow(links::MAIL, shell); }},
      {"HomeSettings", "setting-2", "设置", "设置", 2390, [&shell] { shell._open_settings(); }},
  };
  for (const icon_entry& item : icons) {
    auto& link_button = icon_link(item.name, item.icon, {item.x, 58, 115, 110}, {20, 10, 75, 75}, item.action);
    link_button.set_tooltip_text(item.tooltip);
    centred(_text(item.caption, {item.x, 168, 115, 40}, 23, Color::from_hex("777971")));
  }

  mail_badge = &canvas->add<Label>();
  mail_badge->set_name("MailUnreadBadge");
  update_mail_badge();

  // The host's reduced-motion choice is read while building. With it on, move_tiles holds the
  // icons at rest even under the pointer.
  motion_enabled = !(host && host->reduced_motion());
  set_status(&_text("", {82, 1385, 1400, 36}, 26));
  connect_fit();
  // The canvas still has scale 1 here, so it is fitted once at once; connect_fit only covers later
  // changes of size.
  _fit();
}

void home_view::_profile() {
  vaq::shell::main& shell = *m_shell;
  auto& avatar = _link("", {84, 72, 146, 146}, kit_action([&shell] { shell.pages.follow(links::PROFILE, shell, ""); }));
  avatar.set_name("HomeProfile");
  avatar.set_tooltip_text("个人空间");
  avatar.add_theme_stylebox_override("normal", _style(Color::white(), INK(), 73));
  avatar.add_theme_stylebox_override("hover", _style(Color::from_hex("f1f0e8"), INK(), 73));
  auto& fallback = round_picture(avatar, {15, 15, 116, 116});
  // The default lies beneath as a picture of its own, and a second one of the same size is added
  // over it only when there is an address to load.
  fallback.set_texture(profile_image::default_avatar());
  std::string url;
  if (own_avatar(shell, url)) {
    // Until the picture loads (or when it fails) the default shows through.
    auto& picture = round_picture(avatar, {15, 15, 116, 116});
    picture.set_name("HomeAvatar");
    picture.show_url(url);
  }

  _text("旅 人 档 案  /  云端", {262, 62, 600, 30}, 20, Color::from_hex("85877e"));
  const std::string name = player_name(shell);
  // The label may end in an ellipsis, so the tooltip carries the uncut name; the echo name below
  // is treated the same way.
  with_tooltip(cut_with_ellipsis(_text(name, {258, 99, 615, 60}, 42), {258, 99, 615, 60}), name).set_name("PlayerName");
  _link("改名", {888, 107, 86, 42}, kit_action([&shell] { shell._edit_name(); })).set_name("HomeRename");
  const std::string echo = echo_caption(shell);
  with_tooltip(cut_with_ellipsis(_text("回响名  ·  " + echo, {262, 165, 710, 43}, 26, Color::from_hex("686b61")),
                                 {262, 165, 710, 43}),
               echo)
      .set_name("EchoName");
  workshop_progress({262, 222, 710, 34}, {262, 266, 710, 12}, 20, Color::from_hex("85877e"), false);
}

void home_view::_rankings() {
  vaq::shell::main& shell = *m_shell;
  for (int i = 0; i < 3; ++i) {
    const ranking& r = RANKINGS[i];
    const std::string kind = r.kind;
    // The links stand 205 units apart, at y 440, 645 and 850. kind is copied into the handler as a
    // string of its own.
    auto& link = icon_link("HomeRanking" + std::to_string(i), r.icon, {42, 440 + 205.0f * i, 235, 175},
                           {75, 12, 85, 85}, kit_action([&shell, kind] { shell.pages.follow(links::RANKING, shell, kind); }));
    link.set_tooltip_text(r.caption);
    auto& caption = link.add<Label>(r.caption);
    caption.set_font_size(25);
    caption.set_font_color(INK());
    caption.set_mouse_filter(MouseFilter::Ignore);
    centred(caption).set_rect({0, 113, 235, 46});
  }
}

// ======================= Landscape build (wide windows) =======================

void home_view::_build_landscape_home() {
  // Changes what a resize means: _fit no longer rescales the canvas but compares safe rectangles
  // and asks for a new build.
  responsive_home = true;
  vaq::shell::main& shell = *m_shell;
  make_canvas(DESIGN);
  // Kept as the rectangle this layout was made for. _fit compares it with the current one, so it
  // must be stored before the sizes below are worked out from it.
  home_safe = _home_safe_rect();
  // The canvas is 900 units high and as wide as the window's shape allows. A safe area of 2400 by
  // 1080 gives a scale of 1.2 and W = 2000. The lower bound on the divisor keeps a zero-height
  // area from dividing by zero.
  const float s = home_safe.size.y / 900.0f;
  const float W = home_safe.size.x / std::max(s, 0.001f);
  m_home_width = W;
  canvas->set_size({W, 900});
  canvas->set_scale({s, s});
  canvas->set_position(home_safe.position);

  const float left = W * 0.5f;
  const float menu_x = left + 12;
  const float menu_width = W - menu_x - 24;
  // Each counter gets half of what is left after 830 units, within 150 to 330. At W = 1400 that is
  // 285; at W = 2000 it would be 585 and is cut to 330.
  const float cw = std::clamp((W - 830) / 2, 150.0f, 330.0f);
  // Counted from the right: the icon links take the last 354 units and the second counter ends at
  // W - 370. For W = 2000 the counters start at 950.
  const float counter_x = W - 360 - 2 * cw - 30;
  // The card must stay clear of both the tile menu and the counters, so the nearer one decides: at
  // W = 2000 it is min(976, 926) = 926, at W = 1400 it is min(676, 416) = 416.
  const float card_width = std::min(left - 24, counter_x - 24);

  _home_profile(card_width);

  // Only the left part of the design picture is cut out, so the tiles and counters painted in it
  // need no white sheets here.
  auto& art = _picture(*canvas, "主页样图.png", {0, 380, 1140, 1030}, {190, 285, left - 210, 540});
  art.set_name("HomeArt");
  art.set_stretch_mode(StretchMode::KeepAspectCentered);
  art.set_effect(Effect::make(effects::INK_ONLY));

  for (int i = 0; i < 3; ++i) {
    const ranking& r = RANKINGS[i];
    const std::string kind = r.kind;
    auto& link = icon_link("HomeRanking" + std::to_string(i), r.icon, {24, 300 + 175.0f * i, 170, 155},
                           {42, 5, 86, 86}, kit_action([&shell, kind] { shell.pages.follow(links::RANKING, shell, kind); }));
    link.set_tooltip_text(r.caption);
    // "回响名名人榜" at 30 is wider than its 170-unit box.
    text_fit::fit(centred(_text(r.caption, {24, 405 + 175.0f * i, 170, 45}, 30)), {24, 405 + 175.0f * i, 170, 45}, 30, 24);
  }

  _home_counter({counter_x, 28, cw, 120}, coins(shell), false, kit_action::go_to(*host, titles::SHOP));
  _home_counter({counter_x + cw + 20, 28, cw, 120}, tickets(shell), true, kit_action::go_to(*host, titles::STATION));

  struct icon_entry {
    const char* name;
    const char* icon;
    const char* caption;
    float x;
    std::function<void()> action;
  };
  const icon_entry icons[] = {
      {"HomeLive", "video-camera", "直播", W - 354, [&shell] { shell.pages.follow(links::LIVE, shell); }},
      {"HomeMailbox", "mail", "邮箱", W - 244, [&shell] { shell.pages.follow(links::MAIL, shell); }},
      {"HomeSettings", "setting-2", "设置", W - 134, [&shell] { shell._open_settings(); }},
  };
  for (const icon_entry& item : icons) {
    icon_link(item.name, item.icon, {item.x, 25, 110, 130}, {22, 4, 66, 66}, item.action);
    centred(_text(item.caption, {item.x, 105, 110, 45}, 30));
  }

  mail_badge = &canvas->add<Label>();
  mail_badge->set_name("MailUnreadBadge");
  update_mail_badge();

  landscape_tiles(menu_x, menu_width);

  // The bar comes from _home_profile, which has to run first. The 230-unit width is provisional:
  // update_messages replaces it with the measured text and badge width, keeping the right end on
  // the bar's end.
  const float bar_right = m_bar ? m_bar->position().x + m_bar->size().x : card_width;
  auto& link = _link("好友留言", {bar_right - 230, 160, 230, 48}, kit_action([&shell] { shell.pages.follow(links::CHAT_INBOX, shell); }));
  link.set_name("HomeMessages");
  link.set_font_size(30);
  link.set_text_alignment(TextAlign::Left);
  link.set_visible(false);
  messages = &link;

  set_status(&_text("", {24, 850, W - 760, 40}, 26));
  motion_enabled = !(host && host->reduced_motion());
  // No _fit() call is needed after this, as the canvas was scaled and placed at the top of the
  // build.
  connect_fit();
}

// Tiles 0 to 5 in a grid of 3 columns and 2 rows, tiles 6 to 9 in one row of 4 under it. The
// pictures are still cut where the design canvas has the tiles.
void home_view::landscape_tiles(float menu_x, float menu_width) {
  for (std::size_t i = 0; i < home_tiles().size(); ++i) {
    Button& tile = _entry(home_tiles()[i], i);
    const bool grid = i < 6;
    const int columns = grid ? 3 : 4;
    const int row = grid ? static_cast<int>(i) / 3 : 2;
    const int column = grid ? static_cast<int>(i) % 3 : static_cast<int>(i) - 6;
    const float height = grid ? 197.0f : 220.0f;
    // Gaps of 18 units are taken off before dividing. A menu 964 wide gives grid columns of about
    // 309.3 and last-row columns of 227.5.
    const float column_width = (menu_width - static_cast<float>(columns - 1) * 18) / static_cast<float>(columns);
    // Rows start at y 185, 400 and 615: a 197-unit tile plus an 18-unit gap makes the 215-unit
    // step, and the 220-unit last row ends at 835, above the status line at 850.
    tile.set_rect({menu_x + static_cast<float>(column) * (column_width + 18), 185 + 215.0f * static_cast<float>(row),
                   column_width, height});
    // This is the record _entry pushed a moment ago, so nothing else may be added to animated
    // between the two.
    animated_tile& motion = animated.back();
    TextureRect& icon = *motion.icon;
    icon.set_stretch_mode(StretchMode::KeepAspectCentered);
    icon.set_rect({15, 8, column_width - 30, height - 65});
    icon.set_pivot_offset(icon.size() * 0.5f);
    // The origin saved by _entry belongs to the design layout. Without this line move_tiles would
    // put the icon back at that old place on the next frame.
    motion.origin = icon.position();
    if (auto* caption = dynamic_cast<Label*>(tile.find_child("TileCaption", false))) {
      // Four-character captions at 32 are wider than the last row's boxes in narrow landscape windows.
      text_fit::fit(*caption, {5, height - 55, column_width - 10, 48}, 32, 24);
    }
  }
}

// The width is the card's right edge on the canvas. The bar and the rename link both end there,
// and the name box stops 3 units before the link, at width - 108.
void home_view::_home_profile(float width) {
  vaq::shell::main& shell = *m_shell;
  auto& avatar = _link("", {24, 28, 110, 110}, kit_action([&shell] { shell.pages.follow(links::PROFILE, shell, ""); }));
  avatar.set_name("HomeProfile");
  avatar.set_tooltip_text("个人空间");
  auto& picture = round_picture(avatar, {0, 0, 110, 110});
  picture.set_name("HomeAvatar");
  // One picture serves for both cases here: it gets the default first, and an address is loaded
  // into the same node.
  picture.set_texture(profile_image::default_avatar());
  std::string url;
  if (own_avatar(shell, url)) picture.show_url(url);

  const Rect2 name_box{152, 23, width - 260, 62};
  cut_with_ellipsis(_text(player_name(shell), name_box, 40), name_box).set_name("PlayerName");
  auto& rename = _link("改名", {width - 105, 25, 105, 100}, kit_action([&shell] { shell._edit_name(); }));
  rename.set_name("HomeRename");
  rename.set_font_size(30);
  // Stops before 改名, whose 100-unit height reaches down into this row.
  const Rect2 echo_box{152, 92, width - 260, 48};
  cut_with_ellipsis(_text("回响名 · " + echo_caption(shell), echo_box, 30, Color::from_hex("686b61")), echo_box)
      .set_name("EchoName");
  workshop_progress({24, 160, width - 24, 48}, {24, 219, width - 24, 14}, 30, Color::from_hex("686b61"), true);
  _text("ZORVANE CARD", {24, 247, width - 24, 42}, 30, Color::from_hex("777971")).set_name("HomeMotto");
}

// ======================= Badges =======================

void home_view::update_mail_badge() {
  // Runs on each frame as well as during the build, so a missing badge or shell simply means
  // nothing to do.
  if (!mail_badge || !m_shell) return;
  const vaq::shell::main& shell = *m_shell;
  std::int64_t count = 0;
  // The listing counts only while its owner is the signed-in user. After signing out or changing
  // accounts the count is 0 until a listing with the new owner arrives.
  if (shell.cloud && !shell.cloud->user_id.empty() && shell.mail_owner == shell.cloud->user_id)
    count = std::max(member(shell.mail_data, "unread"), member(shell.mail_data, "pending"));
  // Placement depends on the layout, since the mailbox link is tied to the right edge of a canvas
  // of varying width in landscape and stands at a fixed x otherwise.
  if (responsive_home) unread_badge::update(*mail_badge, count, m_home_width - 125, 20);
  else unread_badge::update(*mail_badge, count, 2390, 48);
}

// ======================= Per frame =======================

void home_view::request_home_render() {
  // _fit can ask on every frame while the window no longer matches the layout; the flag lets only
  // the first request queue a render.
  if (home_rebuild_pending || !host) return;
  home_rebuild_pending = true;
  kit_host* h = host;
  // Deferred because requests come from inside a resize signal or the frame callback of the view
  // to be replaced. The lambda holds the host and not this view, so it does not rely on the view
  // still being there.
  call_deferred([h] { h->_render(); });
}

void home_view::home_frame(double seconds) {
  // The badge follows every mailbox listing the shell keeps, within a frame.
  update_mail_badge();
  update_messages();
  move_tiles(seconds);
}

void home_view::update_messages() {
  if (!messages || !m_shell) return;
  const vaq::shell::main& shell = *m_shell;
  const bool shown = shell.chat_notice && shell.chat_notice->visible();
  // Setters run only on a real change, here and further down, since this method is called each
  // frame.
  if (messages->visible() != shown) messages->set_visible(shown);
  if (!shown) {
    // The line must also be fitted when the link is hidden, or it would keep the narrow width it
    // had beside the link.
    fit_workshop_line();
    return;
  }
  std::int64_t unread = 0;
  if (shell.chat_inbox.is_array())
    for (const Json& entry : shell.chat_inbox) unread += member(entry, "unread");
  // Made the first time the link shows. As a child of the link it is placed in the link's
  // coordinates and moves along with it.
  if (!chat_badge) {
    chat_badge = &messages->add<Label>();
    chat_badge->set_name("ChatUnreadBadge");
  }
  const float text_width = std::ceil(messages->text_layout().size.x);
  const float top = (messages->size().y - 40.0f) * 0.5f;
  // The badge's width follows its count; place it by the width it has, again when that changed.
  for (int pass = 0; pass < 2; ++pass) {
    const float width = chat_badge->size().x;
    // The x passed is the badge's right edge: the text, an 18-unit gap and the badge's own width.
    // If a new count widens it from 40 to 56, the second pass places it again with 56.
    unread_badge::update(*chat_badge, unread, text_width + 18 + width, top);
    if (chat_badge->size().x == width) break;
  }
  // In landscape the link is as wide as its content and ends with the bar. Text of 120 and a badge
  // of 40 make 178 units, so with the bar ending at 926 the link starts at 748. The narrow layout
  // keeps its fixed box.
  if (responsive_home && m_bar) {
    const float width = text_width + 18 + chat_badge->size().x;
    const float bar_right = m_bar->position().x + m_bar->size().x;
    if (messages->size().x != width) messages->set_size({width, messages->size().y});
    if (messages->position().x != bar_right - width) messages->set_position({bar_right - width, messages->position().y});
  }
  // Comes last because it reads the link's position, which may just have moved.
  fit_workshop_line();
}

// The message link shares the workshop line's row: while it shows, the line keeps left of it.
void home_view::fit_workshop_line() {
  if (!responsive_home || !m_workshop_line || !messages) return;
  Rect2 box = m_workshop_rect;
  // With the link at 748 and the line at 24, the line gets 748 - 12 - 24 = 712 units. The lower
  // bound keeps the width from turning negative when the link starts further left.
  if (messages->visible()) box.size.x = std::max(0.0f, messages->position().x - 12 - box.position.x);
  // Text is fitted again only when the box has changed, not on each frame. Fitting starts from the
  // original font size, so the text can grow back once the link hides.
  if (box.size == m_workshop_line->size()) return;
  text_fit::fit(*m_workshop_line, box, m_workshop_font, 22);
}

void home_view::move_tiles(double seconds) {
  // The share of the remaining scale change made in this frame: about 0.27 at 60 frames a second.
  // Frames longer than a sixteenth of a second are capped at 1, so the scale lands on its target
  // and does not overshoot.
  const float follow = static_cast<float>(std::min(seconds * 16.0, 1.0));
  for (animated_tile& tile : animated) {
    TextureRect& icon = *tile.icon;
    const bool active = tile.button->is_hovered() && !tile.button->disabled();
    // Leaving a tile, disabling it or turning motion off puts its icon back at once, without
    // easing.
    if (!active || !motion_enabled) {
      icon.set_position(tile.origin);
      icon.set_rotation(0.0f);
      icon.set_scale({1, 1});
      continue;
    }
    // Runs between -1 and 1, once in about 1.65 seconds. The view's shared clock drives it, so a
    // tile joins its wave wherever that happens to be when the pointer arrives.
    const float w = static_cast<float>(std::sin(elapsed * 3.8 + tile.phase));
    Vec2 offset;
    float angle = 0.0f;
    // A held tile shrinks below its normal size and a hovered one grows a little. Only this scale
    // is eased; offset and angle follow the wave directly.
    float target = tile.button->is_held() ? 0.94f : 1.035f;
    // An unknown mode matches no branch and still gets the hover scale.
    if (tile.mode == "sway" || tile.mode == "fan") angle = 0.045f * w;
    else if (tile.mode == "float") offset.y = 8 * w;
    else if (tile.mode == "roll") offset.x = 9 * w;
    else if (tile.mode == "quill") angle = 0.045f * w, offset.y = 5 * w;
    else if (tile.mode == "breathe") target += 0.014f * w;
    const float scale = icon.scale().x + (target - icon.scale().x) * follow;
    icon.set_scale({scale, scale});
    // The offset is added to the rest position, not to the current one, so movement cannot pile up
    // from frame to frame.
    icon.set_position(tile.origin + offset);
    icon.set_rotation(angle);
  }
}

// ======================= Page table entry =======================

vaq::shell::feature_module home_module() {
  vaq::shell::feature_module module;
  module.name = "home";
  auto home = home_view_entry();
  // Set on this module's entry only; an entry taken straight from home_view_entry() does not have
  // it.
  home.auto_synced = true;
  module.pages = {{titles::HOME, std::move(home)}};
  return module;
}

vaq::shell::page_entry home_view_entry() {
  vaq::shell::page_entry entry;
  entry.field = "home_view";
  entry.portrait = [](vaq::shell::main& shell) -> Control* {
    // The player's own space shown on the home page, taken when the page is built.
    if (shell.server_mode() && shell.cloud->profile_data.value("mine", false))
      shell.home_profile = vaq::model::deep_copy(shell.cloud->profile_data);
    auto& view = shell.add<home_view>();
    view.set_name("HomeView");
    // build() picks the wide or narrow layout from the view's size, so the size has to be set
    // first.
    if (shell.tree()) view.set_rect({{0, 0}, shell.tree()->window_size()});
    view.build(shell_host::of(shell));
    // The pointer does not pass ownership: the view was added to the shell as its child.
    return &view;
  };
  return entry;
}

}  // namespace vaq::ui
