/*
 * Draws the artwork of every card not flagged as foil as a thumbnail grid and writes it as one
 * PNG. write_contact_sheet() first decodes all pictures, because their number sets the height of
 * the canvas, then has paste() shrink each into its cell. The first picture that cannot be read
 * ends the run with an error text, before anything is written.
 */
#include "content/contact_sheet.h"

#include "content/art/png.h"
#include "content/files.h"
#include "content/resources.h"

namespace vaq::content {

namespace {

constexpr int THUMB_W = 180;
constexpr int THUMB_H = 320;
constexpr int GAP = 12;
constexpr int COLUMNS = 13;

// Box-filtered reduction of one picture into its cell.
void paste(Canvas& sheet, const Image& image, int left, int top) {
  for (int y = 0; y < THUMB_H; ++y) {
    for (int x = 0; x < THUMB_W; ++x) {
      // The source columns averaged into this pixel. From a 360-pixel-wide picture, x = 1 covers
      // columns 2 and 3. The max() keeps at least one column when the picture is narrower than the
      // cell, so count is never zero.
      const int sx0 = x * image.width / THUMB_W, sx1 = std::max(sx0 + 1, (x + 1) * image.width / THUMB_W);
      const int sy0 = y * image.height / THUMB_H, sy1 = std::max(sy0 + 1, (y + 1) * image.height / THUMB_H);
      float sum[4] = {0, 0, 0, 0};
      int count = 0;
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          const std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
          for (int k = 0; k < 4; ++k) sum[k] += px[k];
          ++count;
        }
      }
      // Averages of 0 to 255 become 0 to 1. The source alpha is ignored and the cell is drawn
      // opaque.
      sheet.set(left + x, top + y, {sum[0] / count / 255, sum[1] / count / 255, sum[2] / count / 255, 1});
    }
  }
}

}  // namespace

std::string write_contact_sheet(const DataSet& data, const std::filesystem::path& resource_dir,
                                const std::filesystem::path& out_png) {
  if (!data.catalog || !data.catalog->contains("cards")) return "无法读取游戏配置。";
  std::vector<Image> pictures;
  for (const Json& card : (*data.catalog)["cards"]) {
    if (card.contains("foil") && card["foil"] == true) continue;
    const std::string address = text_or(card, "artwork", "");
    auto bytes = read_file(resolve_resource(resource_dir, address));
    // A missing file and an undecodable one both end up as an empty image and give the same error.
    auto image = bytes ? decode_png(*bytes) : std::nullopt;
    if (!image) return "卡面图片无法读取：" + address;
    pictures.push_back(std::move(*image));
  }
  const int count = static_cast<int>(pictures.size());
  // Rounds up: 14 pictures need (14 + 12) / 13 = 2 rows.
  const int rows = (count + COLUMNS - 1) / COLUMNS;
  // One gap leads and one follows every cell, giving a width of 12 + 13 * 192 = 2508. With no
  // pictures the sheet still has one blank row.
  Canvas sheet(GAP + COLUMNS * (THUMB_W + GAP), GAP + std::max(1, rows) * (THUMB_H + GAP), {0.96f, 0.95f, 0.92f, 1});
  for (int i = 0; i < count; ++i)
    paste(sheet, pictures[i], GAP + (i % COLUMNS) * (THUMB_W + GAP), GAP + (i / COLUMNS) * (THUMB_H + GAP));
  if (!write_file(out_png, encode_png(sheet))) return "无法写入：" + out_png.string();
  return "";
}

}  // namespace vaq::content
