/*
 * Exercises the codec and the header probe from end to end, mostly on pictures it generates and
 * encodes itself, with small fixture files for WebP because the codec does not encode that format.
 * Damaged and oversized inputs are made by cutting or patching valid encodings, so that one
 * specific thing is wrong in each. The remaining tests pin down the limits, the JPEG settings and
 * SVG rendering. Files are found relative to VAQ_SOURCE_DIR.
 */
#include "engine/image/image_codec.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/image/image_ops.h"
#include "engine/io/files.h"

namespace vaq::engine {
namespace {

// A failed read is recorded as a test failure but does not stop the test; the caller goes on with
// whatever value the result holds.
std::string fixture(const std::string& name) {
  auto r = Files::read(std::string(VAQ_SOURCE_DIR) + "/engine/image/tests/data/" + name);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.value;
}

// Red runs from 0 to 255 left to right and green top to bottom, so swapped axes or flipped rows
// would show. The max keeps a picture one pixel wide or high from dividing by zero.
Image gradient(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.set_pixel(x, y, {static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)),
                           static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)), 90, 255});
  return img;
}

// Writes a number the way PNG stores it, high byte first: 100000 becomes 00 01 86 A0. The casts
// keep only the low eight bits of each shift.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

TEST(ImageCodecTest, DecodesEachFormatByContent) {
  Image src = gradient(40, 30);
  auto png = ImageCodec::encode_png(src);
  auto jpeg = ImageCodec::encode_jpeg(src, 0.88);
  ASSERT_TRUE(png.ok()) << png.error;
  ASSERT_TRUE(jpeg.ok()) << jpeg.error;
  struct Case { std::string name, bytes; ImageFormat format; int w, h; };
  const Case cases[] = {
      {"png", png.value, ImageFormat::png, 40, 30},
      {"jpeg", jpeg.value, ImageFormat::jpeg, 40, 30},
      {"webp lossless", fixture("lossless-8x6.webp"), ImageFormat::webp, 8, 6},
      {"webp lossy", fixture("lossy-16x16.webp"), ImageFormat::webp, 16, 16},
  };
  // Header and decoded picture are checked against the same expected size, so a probe that
  // disagreed with the decoder would be caught here.
  for (const auto& c : cases) {
    EXPECT_EQ(ImageProbe::sniff(c.bytes), c.format) << c.name;
    auto header = ImageProbe::read_header(c.bytes);
    EXPECT_EQ(header.width, c.w) << c.name;
    EXPECT_EQ(header.height, c.h) << c.name;
    auto img = ImageCodec::decode(c.bytes);
    ASSERT_TRUE(img.ok()) << c.name << ": " << img.error;
    EXPECT_EQ(img.value.width(), c.w) << c.name;
    EXPECT_EQ(img.value.height(), c.h) << c.name;
  }
  // Lossless formats come back exactly.
  auto back = ImageCodec::decode(png.value).value;
  // The bottom right corner, where red and green both reach 255; a row or column offset would
  // change it.
  EXPECT_EQ(back.pixel(39, 29), src.pixel(39, 29));
  auto webp = ImageCodec::decode(fixture("lossless-8x6.webp")).value;
  EXPECT_EQ(webp.pixel(3, 2), (Rgba{90, 80, 200, 255}));
  EXPECT_EQ(webp.pixel(0, 0).a, 0);
}

// The bytes are a perfectly good PNG both times; only the requested format differs.
TEST(ImageCodecTest, DecodeAsRefusesOtherFormats) {
  auto png = ImageCodec::encode_png(gradient(4, 4)).value;
  EXPECT_FALSE(ImageCodec::decode_as(png, ImageFormat::jpeg).ok());
  EXPECT_TRUE(ImageCodec::decode_as(png, ImageFormat::png).ok());
}

TEST(ImageCodecTest, CorruptAndHostileInputIsRefused) {
  auto png = ImageCodec::encode_png(gradient(64, 64)).value;
  auto jpeg = ImageCodec::encode_jpeg(gradient(64, 64), 0.9).value;
  // An image bomb: a valid PNG signature and header claiming 100000 × 100000 pixels.
  std::string png_bomb = png.substr(0, 16) + be32(100000) + be32(100000) + png.substr(24);
  // A JPEG whose frame header claims 65535 × 65535.
  std::string jpeg_bomb = jpeg;
  // Looks for the baseline frame header, FF C0, and overwrites its height and width at offsets 5
  // to 8. The loop bound keeps those four writes inside the string. If no such marker existed the
  // picture would stay intact, decode normally and fail the expectation below.
  for (std::size_t i = 2; i + 9 < jpeg_bomb.size(); ++i) {
    if (static_cast<unsigned char>(jpeg_bomb[i]) == 0xFF && static_cast<unsigned char>(jpeg_bomb[i + 1]) == 0xC0) {
      jpeg_bomb[i + 5] = jpeg_bomb[i + 6] = jpeg_bomb[i + 7] = jpeg_bomb[i + 8] = '\xFF';
      break;
    }
  }
  // A WebP extended header claiming 16M × 16M.
  std::string webp_bomb = std::string("RIFF") + std::string("\x20\0\0\0", 4) + "WEBPVP8X" +
                          std::string("\x0a\0\0\0\0\0\0\0", 8) + "\xff\xff\xff\xff\xff\xff" + std::string(8, '\0');
  // The 33 bytes of the header-only PNG are the 8-byte signature and the complete 25-byte IHDR
  // chunk. That header passes the probe and the limits, so it is the decoder that has to refuse
  // it.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "hello, not a picture"},
      {"truncated png", png.substr(0, png.size() / 2)},
      {"truncated jpeg", jpeg.substr(0, 40)},
      {"png header only", png.substr(0, 33)},
      {"png bomb", png_bomb},
      {"jpeg bomb", jpeg_bomb},
      {"webp bomb", webp_bomb},
      {"garbage after signature", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(500, '\x42')},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(ImageCodec::decode(bytes).ok()) << name;
  }
  // Shows that the patched size, written over bytes 16 to 23, is parsed correctly, so the refusal
  // above comes from the limits and not from an unreadable header.
  EXPECT_EQ(ImageProbe::read_header(png_bomb).width, 100000);
}

TEST(ImageCodecTest, LimitsAreInclusive) {
  auto png = ImageCodec::encode_png(gradient(100, 50)).value;
  // The fields are bytes, width, height and pixels. The last three match the picture exactly, with
  // 100 × 50 = 5000 pixels, and must still let it through.
  ImageLimits exact{1 << 20, 100, 50, 5000};
  EXPECT_TRUE(ImageCodec::decode(png, exact).ok());
  // Each entry takes one limit to one below what the picture needs and leaves the others
  // sufficient, so every check has to work on its own.
  const ImageLimits tight[] = {{1 << 20, 99, 50, 5000}, {1 << 20, 100, 49, 5000}, {1 << 20, 100, 50, 4999},
                               {static_cast<std::int64_t>(png.size()) - 1, 100, 50, 5000}};
  for (const auto& l : tight) EXPECT_FALSE(ImageCodec::decode(png, l).ok());
}

TEST(ImageCodecTest, FilesAreRefusedByLengthBeforeReading) {
  auto path = std::string(VAQ_SOURCE_DIR) + "/engine/image/tests/data/lossy-16x16.webp";
  auto length = Files::length(path);
  ImageLimits exact;
  // A limit equal to the file's length is accepted, and one byte less is refused, the same
  // inclusive rule as for bytes in memory.
  exact.max_bytes = length;
  EXPECT_TRUE(ImageCodec::decode_file(path, exact).ok());
  exact.max_bytes = length - 1;
  EXPECT_FALSE(ImageCodec::decode_file(path, exact).ok());
  EXPECT_FALSE(ImageCodec::decode_file(path + ".missing").ok());
}

TEST(ImageCodecTest, JpegQualityChangesSizeAndDropsAlpha) {
  // Noise is hard to compress, so the two quality settings give clearly different sizes; a flat
  // picture might not separate them.
  Image noisy(128, 128);
  std::uint32_t seed = 7;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // A linear congruential generator with a fixed seed, so each run sees the same picture.
      // Unsigned arithmetic wraps by definition, and the lowest eight bits, the least random ones,
      // are not used.
      seed = seed * 1664525u + 1013904223u;
      noisy.set_pixel(x, y, {static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                             static_cast<std::uint8_t>(seed >> 8), 10});
    }
  auto high = ImageCodec::encode_jpeg(noisy, 0.88);
  auto low = ImageCodec::encode_jpeg(noisy, 0.7);
  ASSERT_TRUE(high.ok() && low.ok());
  EXPECT_GT(high.value.size(), low.value.size());
  // The source alpha is 10 everywhere, so reading 255 shows that the encoder dropped it.
  EXPECT_EQ(ImageCodec::decode(low.value).value.pixel(5, 5).a, 255);
  EXPECT_FALSE(ImageCodec::encode_jpeg(Image(), 0.9).ok());
  // Channels keep their order through the encoder.
  for (Rgba colour : {Rgba{230, 20, 20, 255}, Rgba{20, 230, 20, 255}, Rgba{20, 20, 230, 255}}) {
    // JPEG is lossy, hence the tolerance of 6. Swapping red and blue would move a channel by 210,
    // far outside it.
    auto back = ImageCodec::decode(ImageCodec::encode_jpeg(Image(16, 16, colour), 0.88).value).value.pixel(8, 8);
    EXPECT_NEAR(back.r, colour.r, 6);
    EXPECT_NEAR(back.g, colour.g, 6);
    EXPECT_NEAR(back.b, colour.b, 6);
  }
}

TEST(ImageCodecTest, SvgRendersToFitTheAskedSize) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect x='0' y='0' width='10' height='10' "
      "fill='#ff0000'/></svg>";
  // The drawing is a red square filling its whole 10 × 10 view box, so a square request is covered
  // completely.
  auto img = ImageCodec::render_svg(svg, 48, 48);
  ASSERT_TRUE(img.ok()) << img.error;
  EXPECT_EQ(img.value.width(), 48);
  EXPECT_EQ(img.value.height(), 48);
  EXPECT_EQ(img.value.pixel(5, 16).r, 255);
  // A square drawing asked into a wide box keeps its aspect.
  auto fitted = ImageCodec::render_svg(svg, 48, 32);
  ASSERT_TRUE(fitted.ok());
  // The smaller scale wins: 48 / 10 is 4.8 and 32 / 10 is 3.2, so the result is 32 × 32 and not
  // the requested box.
  EXPECT_EQ(fitted.value.width(), 32);
  EXPECT_EQ(fitted.value.height(), 32);
  // A zero side, a side above the cap and text that is not SVG are each turned away before
  // rendering.
  EXPECT_FALSE(ImageCodec::render_svg(svg, 0, 10).ok());
  EXPECT_FALSE(ImageCodec::render_svg(svg, 100000, 10).ok());
  EXPECT_FALSE(ImageCodec::render_svg("not svg", 10, 10).ok());
}

// Renders real artwork, which uses more of SVG than the square above. Without the asset folder the
// test is skipped, not failed.
TEST(ImageCodecTest, EveryPackagedDoodleIconRenders) {
  const std::filesystem::path folder =
      std::filesystem::path(VAQ_SOURCE_DIR) / "assets/presentation/doodle icons/SVG/interface";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no packaged icons in this checkout";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".svg") continue;
    ++count;
    auto svg = Files::read(entry.path().string());
    ASSERT_TRUE(svg.ok());
    auto img = ImageCodec::render_svg(svg.value, 96, 96);
    ASSERT_TRUE(img.ok()) << entry.path() << ": " << img.error;
    // Counts pixels more than half opaque. A renderer that met something it did not support could
    // still return a picture of the right size with nothing on it, and the size alone would not
    // reveal that.
    int ink = 0;
    for (int y = 0; y < img.value.height(); ++y)
      for (int x = 0; x < img.value.width(); ++x) ink += img.value.pixel(x, y).a > 128;
    EXPECT_GT(ink, 20) << entry.path();
  }
  // Without this, a folder holding no SVG files would pass without testing anything.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace vaq::engine
