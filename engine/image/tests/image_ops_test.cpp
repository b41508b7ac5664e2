/*
 * Checks cropping, resampling and flattening on small synthetic pictures whose correct results can
 * be worked out by hand. Flat colours, a checkerboard and a half-transparent picture each bring
 * out a different kind of resampling error.
 */
#include "engine/image/image_ops.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vaq::engine {
namespace {

// Squares of 4 × 4 pixels, black at the top left: x = 4, y = 0 is white.
Image checker(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = ((x / 4 + y / 4) % 2) ? 255 : 0;
      img.set_pixel(x, y, {v, v, v, 255});
    }
  return img;
}

TEST(ImageOpsTest, CropClipsToThePicture) {
  Image img(10, 8, {1, 2, 3, 255});
  img.set_pixel(9, 7, {9, 9, 9, 255});
  struct Case { PixelRect rect; int w, h; };
  const Case cases[] = {
      {{0, 0, 10, 8}, 10, 8}, {{2, 3, 4, 4}, 4, 4}, {{8, 6, 10, 10}, 2, 2},
      {{-5, -5, 7, 7}, 2, 2}, {{10, 0, 3, 3}, 0, 0}, {{0, 0, 0, 5}, 0, 0},
  };
  for (const auto& c : cases) {
    Image out = ImageOps::crop(img, c.rect);
    EXPECT_EQ(out.width(), c.w);
    EXPECT_EQ(out.height(), c.h);
  }
  // The marked pixel at (9, 7) must move to (1, 1) when the crop starts at (8, 6).
  EXPECT_EQ(ImageOps::crop(img, {8, 6, 2, 2}).pixel(1, 1), (Rgba{9, 9, 9, 255}));
}

// Holds because each set of weights adds up to 1, including the clipped ones in the corners.
TEST(ImageOpsTest, LanczosKeepsFlatColoursAndSizes) {
  const std::pair<int, int> sizes[] = {{512, 512}, {1, 1}, {37, 91}, {1920, 640}, {3, 300}};
  Image flat(200, 120, {120, 200, 40, 255});
  for (auto [w, h] : sizes) {
    Image out = ImageOps::resize_lanczos3(flat, w, h);
    ASSERT_EQ(out.width(), w);
    ASSERT_EQ(out.height(), h);
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}}) {
      EXPECT_EQ(out.pixel(x, y), (Rgba{120, 200, 40, 255})) << w << "x" << h;
    }
  }
  EXPECT_TRUE(ImageOps::resize_lanczos3(flat, 0, 5).empty());
  EXPECT_TRUE(ImageOps::resize_lanczos3(Image(), 5, 5).empty());
}

TEST(ImageOpsTest, LanczosSameSizeIsIdentityAndDownscaleAverages) {
  Image img = checker(32, 32);
  // At equal size the taps fall at whole distances, where the kernel is 1 at zero and practically
  // 0 elsewhere.
  Image same = ImageOps::resize_lanczos3(img, 32, 32);
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 32; x += 3) EXPECT_EQ(same.pixel(x, y), img.pixel(x, y));
  // Shrinking a fine checker gives mid grey, not aliasing.
  Image small = ImageOps::resize_lanczos3(checker(256, 256), 8, 8);
  // Each output pixel spans 32 source pixels, many squares of both colours, so it settles near the
  // mean of 127.5.
  EXPECT_NEAR(small.pixel(4, 4).r, 128, 12);
}

TEST(ImageOpsTest, TransparentPixelsDoNotDarkenAndTurnWhite) {
  Image img(8, 8, {0, 0, 0, 0});
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) img.set_pixel(x, y, {255, 0, 0, 255});
  Image up = ImageOps::resize_lanczos3(img, 16, 16);
  // At the edge the colour stays red while alpha falls off.
  Rgba edge = up.pixel(7, 8);
  // Output column 7 is centred at 3.75 in the source, between the last clear column and the first
  // red one. Filtering without alpha weighting would mix in the clear pixels' black.
  EXPECT_GT(edge.r, 240);
  EXPECT_LT(edge.g, 10);
  Image white = ImageOps::composite_over(img);
  EXPECT_EQ(white.pixel(0, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(white.pixel(6, 0), (Rgba{255, 0, 0, 255}));
  Image half(1, 1, {0, 0, 0, 128});
  // Black at alpha 128 over white: (255 × 127 + 127) / 255 gives 127 in whole numbers.
  EXPECT_EQ(ImageOps::composite_over(half).pixel(0, 0), (Rgba{127, 127, 127, 255}));
}

}  // namespace
}  // namespace vaq::engine
