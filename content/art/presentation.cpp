/*
 * Paints the packaged pictures by file name. painters() pairs each name with a function that
 * returns a finished Canvas; presentation_files lists the names and draw_presentation runs the
 * matching function. The painters place their content at fixed regions, several of them shared
 * through the header, and build it from panel, hills and motif_into. Most pictures start
 * transparent, so what isn't painted stays see-through.
 */
#include "content/art/presentation.h"

#include <cmath>
#include <functional>

#include "content/art/compose.h"

namespace vaq::content {

namespace {

constexpr float PI = 3.14159265358979f;
const Rgba INK = parse_color("#30312f");
const Rgba PAPER = parse_color("#fffaf0");
const Rgba CLEAR{0, 0, 0, 0};
// The palettes copy INK and PAPER during start-up, so those two must stay defined above them.
const Colors WARM{INK, PAPER, parse_color("#e07a3f"), parse_color("#7c9a6d"), parse_color("#f2b441")};
const Colors SEA{INK, PAPER, parse_color("#2f7fa8"), parse_color("#e7a96b"), parse_color("#f1e3c6")};
const Colors DREAM{INK, PAPER, parse_color("#9b7fe0"), parse_color("#ffd77a"), parse_color("#7ad7f0")};

void motif_into(Canvas& c, const std::string& motif, const Colors& colors, Region r, std::uint64_t seed = 1) {
  blit_fit(c, motif_picture(motif, colors, seed), r.x, r.y, r.w, r.h);
}

// Paints the border as a full box and the fill as a smaller one over it, so the whole panel stays
// inside r. Boxes take a centre and half sizes, hence the halves; max stops a small radius from
// turning negative.
void panel(Canvas& c, Region r, float radius, Rgba fill, Rgba border, float border_width = 4) {
  fill_box(c, r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, radius, border);
  fill_box(c, r.x + r.w / 2, r.y + r.h / 2, r.w / 2 - border_width, r.h / 2 - border_width,
           std::max(0.0f, radius - border_width), fill);
}

void hills(Canvas& c, Region r, Rgba color, float phase) {
  std::vector<Point> ridge = {{r.x, r.y + r.h}};
  for (int i = 0; i <= 40; ++i) {
    const float t = i / 40.0f;
    // The ridge swings between 0.25 and 0.65 of the region's height, measured from its top, over
    // 1.3 waves. phase shifts the wave so that two ranges don't run in parallel.
    ridge.push_back({r.x + r.w * t, r.y + r.h * (0.45f + 0.2f * det_sin(t * 2 * PI * 1.3f + phase))});
  }
  ridge.push_back({r.x + r.w, r.y + r.h});
  fill_polygon(c, ridge, color);
}

// The home design: the player area top left stays light; the art fills the region the landscape
// home cuts from it; the tile area and the counters are covered by the page.
Canvas home_mockup() {
  Canvas c(2560, 1440, PAPER);
  const Region art = HOME_ART;
  panel(c, {art.x + 40, art.y + 20, art.w - 80, art.h - 60}, 60, parse_color("#f7dcae"), INK, 6);
  fill_circle(c, 820, 640, 150, parse_color("#f2b441"));
  hills(c, {80, 700, 980, 420}, parse_color("#e8b98a"), 0.3f);
  // The nearer range is painted second and covers the foot of the first.
  hills(c, {80, 820, 980, 380}, parse_color("#c9a27a"), 1.7f);
  motif_into(c, "train", WARM, {180, 820, 520, 440});
  motif_into(c, "clock", WARM, {700, 560, 260, 260});
  motif_into(c, "lantern", WARM, {820, 900, 200, 320});
  motif_into(c, "bird", SEA, {160, 560, 200, 200});
  line(c, 80, 1240, 1060, 1240, 10, INK);
  line(c, 80, 1275, 1060, 1275, 6, INK);
  for (int i = 0; i < 12; ++i) line(c, 110 + i * 80.0f, 1240, 90 + i * 80.0f, 1275, 6, INK);
  // Under the page's masks: a sketch of the tile grid and the counter strip.
  stroke_box(c, 1150 + 1355 / 2.0f, 228 + 1016 / 2.0f, 1355 / 2.0f, 1016 / 2.0f, 30, 4, parse_color("#d7d8cf"));
  // Written as corner plus half size: the strip runs from x = 1390 to 2380 and from y = 30 to 220,
  // around TICKET_FRAME and COIN_FRAME. The box before it encloses the home_tiles() rectangles in
  // the same way. Neither is computed from them, so moved tiles or counters need new numbers here.
  stroke_box(c, 1390 + 990 / 2.0f, 30 + 190 / 2.0f, 990 / 2.0f, 190 / 2.0f, 30, 4, parse_color("#d7d8cf"));
  return c;
}

Canvas tile_picture(const HomeTile& tile) {
  Canvas c(2560, 1440, CLEAR);
  const Region r = tile_icon_region(tile);
  // The seed comes from the picture's name, so it is the same on each run, and renaming a tile may
  // change the random details of its motif.
  motif_into(c, tile.motif, WARM, {r.x + 6, r.y + 6, r.w - 12, r.h - 12}, hash_text(tile.picture));
  return c;
}

Canvas counter_frame(Region r, const std::string& icon, const Colors& colors) {
  Canvas c(2560, 240, CLEAR);
  // A radius of half the panel's height makes the ends round: for TICKET_FRAME the height is 87
  // and the radius 43.5.
  panel(c, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, (r.h - 4) / 2, PAPER, INK, 4);
  fill_circle(c, r.x + r.h / 2 + 6, r.y + r.h / 2, r.h / 2 - 8, with_alpha(colors.light, 0.6f));
  motif_into(c, icon, colors, {r.x + 10, r.y + 6, r.h - 12, r.h - 12});
  // The icon ends at r.x + r.h - 2, which is r.x + 89 for the taller frame, so a divider at 100
  // clears it. A frame much higher than that would need it moved.
  line(c, r.x + 100, r.y + 14, r.x + 100, r.y + r.h - 14, 3, with_alpha(INK, 0.35f));
  return c;
}

Canvas fish_logo() {
  Canvas c(1600, 1000, CLEAR);
  const Region r = AVATAR;
  // The radius comes from the width alone, so the disc fits because AVATAR is square.
  fill_circle(c, r.x + r.w / 2, r.y + r.h / 2, r.w / 2, parse_color("#d3ecf1"));
  stroke_circle(c, r.x + r.w / 2, r.y + r.h / 2, r.w / 2 - 10, 8, with_alpha(INK, 0.5f));
  motif_into(c, "fish", SEA, {r.x + 40, r.y + 40, r.w - 80, r.h - 80});
  return c;
}

Canvas album_board() {
  Canvas c(840, 736, CLEAR);
  panel(c, {20, 20, 800, 696}, 40, parse_color("#fbf3e4"), INK, 5);
  for (int i = 0; i < 3; ++i) {
    const float x = 120 + i * 200.0f;
    // i - 1 gives -1, 0 and 1, so the outer cards lean opposite ways and the middle one stands
    // straight. The ink box and the card over it need the same angle for an even border of 6.
    fill_box(c, x + 60, 380, 80, 140, 14, INK, (i - 1) * 0.12f);
    fill_box(c, x + 60, 380, 74, 134, 10, i == 1 ? parse_color("#f2b441") : parse_color("#e8d8c0"), (i - 1) * 0.12f);
  }
  motif_into(c, "book", WARM, {290, 440, 260, 240});
  line(c, 80, 150, 760, 150, 6, INK);
  return c;
}

Canvas shelf_preview() {
  Canvas c(680, 736, CLEAR);
  for (int row = 0; row < 2; ++row) {
    const float y = 300 + row * 300.0f;
    fill_box(c, 340, y + 20, 300, 14, 6, INK);
    for (int i = 0; i < 3; ++i)
      stroke_box(c, 160 + i * 180.0f, y - 100, 60, 110, 12, 5, with_alpha(INK, 0.35f));
  }
  // Painted last, so the feather lies over the right-hand slot of the upper row.
  motif_into(c, "feather", WARM, {420, 80, 200, 200});
  return c;
}

Canvas book_bottom() {
  Canvas c(1600, 1000, CLEAR);
  const Region r = BOOK_SHEET;
  panel(c, {r.x + 8, r.y + 8, r.w - 16, r.h - 16}, 26, parse_color("#c98f5a"), INK, 6);
  fill_box(c, r.x + 40, r.y + r.h / 2, 26, r.h / 2 - 14, 10, parse_color("#a86d3e"));
  panel(c, {r.x + 100, r.y + 60, r.w - 150, r.h - 120}, 18, parse_color("#fbf3e4"), with_alpha(INK, 0.6f), 3);
  return c;
}

Canvas book_top() {
  Canvas c(1600, 1000, CLEAR);
  const Region r = BOOK_SHEET;
  // A pocket across the lower part: the cover card is tucked behind it.
  panel(c, {r.x + 8, r.y + 330, r.w - 16, r.h - 338}, 22, parse_color("#e2b07a"), INK, 6);
  for (int i = 0; i < 6; ++i) fill_circle(c, r.x + 120 + i * 55.0f, r.y + 365, 6, with_alpha(INK, 0.45f));
  fill_polygon(c, star_points(r.x + r.w / 2, r.y + 440, 5, 38, 16), parse_color("#f2b441"));
  fill_polygon(c, {{r.x + 8, r.y + 8}, {r.x + 90, r.y + 8}, {r.x + 8, r.y + 90}}, with_alpha(INK, 0.85f));
  return c;
}

Canvas duel_board() {
  Canvas c(600, 420, CLEAR);
  const Region r = DUEL_BOARD;
  panel(c, {r.x, r.y, r.w, r.h}, 26, parse_color("#2a2050"), INK, 5);
  for (int i = 0; i < 3; ++i) {
    // Cards fan out as on the album board, by 0.25 rad to each side, and this wider box forms
    // their border.
    fill_box(c, r.x + 100 + i * 90.0f, r.y + 120, 40, 70, 8, INK, (i - 1) * 0.25f);
    fill_box(c, r.x + 100 + i * 90.0f, r.y + 120, 35, 65, 6, i == 1 ? parse_color("#c9a7ff") : parse_color("#efe8ff"), (i - 1) * 0.25f);
  }
  motif_into(c, "moon", DREAM, {r.x + 270, r.y + 10, 90, 90});
  return c;
}

Canvas sign_picture(int width, int height, const std::string& motif, const Colors& colors, Rgba board) {
  Canvas c(width, height, CLEAR);
  panel(c, {10, 10, width - 20.0f, height - 20.0f}, 40, board, INK, 5);
  // The motif keeps 40 from each edge, so width and height must both exceed 80.
  motif_into(c, motif, colors, {40, 40, width - 80.0f, height - 80.0f});
  return c;
}

Canvas big_ticket() {
  Canvas c(1400, 640, CLEAR);
  panel(c, {10, 10, 1380, 620}, 40, parse_color("#fbf3e4"), INK, 6);
  // Fourteen dots from y = 50 to 596 form the tear line; the tinted field ends at x = 1000 on its
  // left and the train starts at 1080 on its right.
  for (int i = 0; i < 14; ++i) fill_circle(c, 1040, 50 + i * 42.0f, 8, with_alpha(INK, 0.5f));
  fill_box(c, 530, 320, 470, 250, 24, with_alpha(parse_color("#f2b441"), 0.25f));
  motif_into(c, "train", WARM, {1080, 360, 280, 240});
  return c;
}

using Painter = std::function<Canvas()>;

// The order here is the order presentation_files() reports. Filling the list draws nothing; a
// picture is painted when its function is called.
const std::vector<std::pair<std::string, Painter>>& painters() {
  static const std::vector<std::pair<std::string, Painter>> all = [] {
    std::vector<std::pair<std::string, Painter>> out;
    out.emplace_back("主页样图.png", home_mockup);
    // Capturing tile by reference is valid after the loop because it refers to an element of the
    // static list in home_tiles(), which is never changed. A loop variable held by value would
    // leave the function with a dangling reference.
    for (const HomeTile& tile : home_tiles()) out.emplace_back(tile.picture + ".png", [&tile] { return tile_picture(tile); });
    out.emplace_back("车票数量框.png", [] { return counter_frame(TICKET_FRAME, "ticket", WARM); });
    out.emplace_back("记忆碎片（货币）数量框.png", [] { return counter_frame(COIN_FRAME, "crystal", DREAM); });
    out.emplace_back("鱼的标志.png", fish_logo);
    out.emplace_back("回响册看板.png", album_board);
    out.emplace_back("集卡册预览.png", shelf_preview);
    out.emplace_back("集卡册底部.png", book_bottom);
    out.emplace_back("集卡册顶部.png", book_top);
    out.emplace_back("梦境对决看板.png", duel_board);
    out.emplace_back("车站看板.png", [] { return sign_picture(800, 700, "lighthouse", WARM, parse_color("#f7dcae")); });
    out.emplace_back("大车票.png", big_ticket);
    out.emplace_back("赠送车票.png", [] { return sign_picture(640, 420, "ticket", WARM, parse_color("#fbf3e4")); });
    out.emplace_back("补充车票图.png", [] { return sign_picture(640, 420, "sparkle", WARM, parse_color("#fbf3e4")); });
    out.emplace_back("余忆台看板.png", [] { return sign_picture(800, 700, "engine", WARM, parse_color("#f1e3c6")); });
    return out;
  }();
  return all;
}

}  // namespace

// Each entry gives the picture name, its rectangle on the 2560 x 1440 canvas and the motif. The
// name becomes both the file name and the seed in tile_picture.
const std::vector<HomeTile>& home_tiles() {
  static const std::vector<HomeTile> tiles = {
      {"定型屋（商店）", {1160, 238, 420, 340}, "crystal"}, {"随身记忆", {1614, 241, 420, 340}, "letter"},
      {"余忆台", {2069, 240, 420, 340}, "engine"},          {"回响册", {1160, 611, 420, 340}, "book"},
      {"神秘车站", {1614, 611, 420, 340}, "train"},         {"印象集市", {2069, 611, 420, 340}, "lantern"},
      {"好友", {1160, 970, 325, 272}, "bird"},              {"梦境对决", {1495, 970, 325, 272}, "comet"},
      {"每日占卜", {1831, 970, 325, 272}, "eye"},           {"回响名", {2166, 970, 325, 272}, "feather"},
  };
  return tiles;
}

Region tile_icon_region(const HomeTile& tile) {
  // Splits the two tile sizes by width: tiles 420 wide get an icon 226 high, those 325 wide get
  // 164. The first tile, at (1160, 238), yields the region (1185, 253, 370, 226).
  const float height = tile.rect.w > 400 ? 226 : 164;
  return {tile.rect.x + 25, tile.rect.y + 15, tile.rect.w - 50, height};
}

std::vector<std::string> presentation_files() {
  std::vector<std::string> out;
  for (const auto& [file, painter] : painters()) out.push_back(file);
  return out;
}

// Compares the full name including ".png" and paints afresh on each call, since no result is kept.
Canvas draw_presentation(const std::string& file) {
  for (const auto& [name, painter] : painters()) {
    if (name == file) return painter();
  }
  return Canvas(1, 1, CLEAR);
}

}  // namespace vaq::content
