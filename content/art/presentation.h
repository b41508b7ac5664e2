#pragma once
// The packaged pictures under assets/presentation/ that the views cut regions from. Each picture
// puts its content exactly at the regions the views take (the home tiles at their design-canvas
// rectangles, the counter frames, the default avatar, the book sheets, the duel board).

#include <string>
#include <vector>

#include "content/art/canvas.h"

namespace vaq::content {

struct Picture {
  std::string file;  // name under assets/presentation/
  Canvas canvas;
};

struct Region {
  float x, y, w, h;
};

// Every picture, in a fixed order.
std::vector<std::string> presentation_files();
// Draws one picture by file name; an empty 1 x 1 canvas for an unknown name.
Canvas draw_presentation(const std::string& file);

// The home tiles: picture file (without ".png") and design-canvas rectangle.
struct HomeTile {
  std::string picture;
  Region rect;
  std::string motif;
};
const std::vector<HomeTile>& home_tiles();
// The region of a tile's picture that the home page cuts for its icon.
Region tile_icon_region(const HomeTile& tile);

inline constexpr Region TICKET_FRAME{1920, 56, 430, 91};
inline constexpr Region COIN_FRAME{1440, 62, 430, 88};
inline constexpr Region HOME_ART{0, 380, 1140, 1030};
inline constexpr Region AVATAR{1041, 559, 400, 400};
inline constexpr Region BOOK_SHEET{690, 375, 490, 530};
inline constexpr Region DUEL_BOARD{110, 132, 374, 230};

}  // namespace vaq::content
