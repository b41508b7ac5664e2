/*
 * Crops, rescales and flattens pictures, each time returning a new Image and leaving the source
 * untouched. Resizing is done in two passes: make_taps works out, for each output column and row,
 * which source pixels contribute and by how much, then rows are filtered across and the results
 * blended down. Between the passes colours are floats multiplied by alpha, and they are divided by
 * it again when the output bytes are written.
 */
#include "engine/image/image_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vaq::engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLobes = 3.0;

double sinc(double x) {
  // The limit at zero, where the formula below would divide zero by zero.
  if (x == 0.0) return 1.0;
  double px = kPi * x;
  return std::sin(px) / px;
}

double lanczos(double x) {
  if (x <= -kLobes || x >= kLobes) return 0.0;
  return sinc(x) * sinc(x / kLobes);
}

// For each output coordinate: the first source index and normalised weights.
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<float> weights;  // count[i] entries per output, at offset[i]
  std::vector<std::size_t> offset;
};

// Builds the filter table for one axis. Shrinking 8 pixels to 4 gives scale 2 and support 6, so
// output 0 has its centre at 1.0 and its range, -5 to 7, is clipped to source pixels 0 to 6: seven
// taps. Enlarging keeps the kernel at its natural width of three pixels a side.
Taps make_taps(int in, int out) {
  Taps t;
  double scale = static_cast<double>(in) / out;
  double stretch = std::max(scale, 1.0);  // widen the kernel when shrinking
  double support = kLobes * stretch;
  for (int i = 0; i < out; ++i) {
    double centre = (i + 0.5) * scale;
    int lo = static_cast<int>(std::floor(centre - support));
    int hi = static_cast<int>(std::ceil(centre + support));
    lo = std::max(lo, 0);
    hi = std::min(hi, in);
    std::vector<double> w;
    double sum = 0.0;
    for (int j = lo; j < hi; ++j) {
      double v = lanczos((j + 0.5 - centre) / stretch);
      w.push_back(v);
      sum += v;
    }
    t.first.push_back(lo);
    t.count.push_back(static_cast<int>(w.size()));
    t.offset.push_back(t.weights.size());
    // Dividing by the sum makes the weights add up to 1, so a flat area keeps its value even at
    // the borders, where clipping has cut part of the kernel off.
    for (double v : w) t.weights.push_back(static_cast<float>(sum != 0.0 ? v / sum : 0.0));
  }
  return t;
}

// The kernel has negative lobes, so results can land below 0 or above 255 near sharp edges;
// without the clamp they would wrap to the opposite extreme.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// Clips by intersecting the two rectangles: {-5, -5, 7, 7} leaves x and y from 0 to 2, a 2 × 2
// picture.
Image ImageOps::crop(const Image& source, PixelRect rect) {
  int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  int x1 = std::min(rect.x + rect.width, source.width()), y1 = std::min(rect.y + rect.height, source.height());
  if (x1 <= x0 || y1 <= y0) return {};
  Image out(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y) {
    const auto* from = source.data() + static_cast<std::size_t>(y) * source.stride() + static_cast<std::size_t>(x0) * 4;
    std::copy(from, from + out.stride(), out.data() + static_cast<std::size_t>(y - y0) * out.stride());
  }
  return out;
}

// Rows are filtered horizontally on demand and dropped once no output row needs them, so memory
// stays at a few rows whatever the source size (a crop may be 8192 pixels wide).
Image ImageOps::resize_lanczos3(const Image& source, int width, int height) {
  if (width < 1 || height < 1 || source.empty()) return {};
  const int sw = source.width(), sh = source.height();
  Taps tx = make_taps(sw, width);
  Taps ty = make_taps(sh, height);
  std::vector<std::vector<float>> rows(static_cast<std::size_t>(sh));
  // An empty vector marks a row that is not computed yet. This works because width is at least 1
  // here, so a finished row is never empty.
  auto filtered_row = [&](int y) -> const std::vector<float>& {
    auto& row = rows[static_cast<std::size_t>(y)];
    if (!row.empty()) return row;
    row.assign(static_cast<std::size_t>(width) * 4, 0.0f);
    const std::uint8_t* src = source.data() + static_cast<std::size_t>(y) * source.stride();
    for (int x = 0; x < width; ++x) {
      const float* w = &tx.weights[tx.offset[static_cast<std::size_t>(x)]];
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < tx.count[static_cast<std::size_t>(x)]; ++k) {
        const std::uint8_t* p = src + static_cast<std::size_t>(tx.first[static_cast<std::size_t>(x)] + k) * 4;
        // Colours are weighted by alpha as 0 to 1, while alpha itself is summed on its 0 to 255
        // scale.
        float a = p[3] * (1.0f / 255.0f);
        acc[0] += p[0] * a * w[k];
        acc[1] += p[1] * a * w[k];
        acc[2] += p[2] * a * w[k];
        acc[3] += p[3] * w[k];
      }
      std::copy(acc, acc + 4, row.begin() + static_cast<std::ptrdiff_t>(x) * 4);
    }
    return row;
  };
  Image out(width, height);
  int released = 0;
  for (int y = 0; y < height; ++y) {
    const std::size_t yi = static_cast<std::size_t>(y);
    // The first source row never decreases as y grows, so the rows released here are not asked for
    // again. Swapping with a temporary really frees the memory, which clear() would not.
    for (; released < ty.first[yi]; ++released) std::vector<float>().swap(rows[static_cast<std::size_t>(released)]);
    const float* w = &ty.weights[ty.offset[yi]];
    auto* d = out.data() + yi * static_cast<std::size_t>(out.stride());
    std::vector<float> acc(static_cast<std::size_t>(width) * 4, 0.0f);
    for (int k = 0; k < ty.count[yi]; ++k) {
      const auto& row = filtered_row(ty.first[yi] + k);
      for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += row[i] * w[k];
    }
    for (int x = 0; x < width; ++x) {
      const float* p = &acc[static_cast<std::size_t>(x) * 4];
      float a = std::clamp(p[3], 0.0f, 255.0f);
      // Undoes the multiplication by alpha: colour 200 at alpha 128 was stored as about 100.4, and
      // times 255 / 128 it is 200 again. Zero alpha gives zero colour instead of a division by
      // zero.
      float inv = a > 0.0f ? 255.0f / a : 0.0f;
      d[x * 4] = to_byte(p[0] * inv);
      d[x * 4 + 1] = to_byte(p[1] * inv);
      d[x * 4 + 2] = to_byte(p[2] * inv);
      d[x * 4 + 3] = to_byte(a);
    }
  }
  return out;
}

Image ImageOps::composite_over(const Image& source, Rgba bg) {
  Image out(source.width(), source.height());
  const auto* s = source.data();
  auto* d = out.data();
  // Adding 127 before dividing rounds to the nearest value. The background's own alpha is ignored.
  for (std::size_t i = 0; i < source.byte_size(); i += 4) {
    unsigned a = s[i + 3];
    d[i] = static_cast<std::uint8_t>((s[i] * a + bg.r * (255 - a) + 127) / 255);
    d[i + 1] = static_cast<std::uint8_t>((s[i + 1] * a + bg.g * (255 - a) + 127) / 255);
    d[i + 2] = static_cast<std::uint8_t>((s[i + 2] * a + bg.b * (255 - a) + 127) / 255);
    d[i + 3] = 255;
  }
  return out;
}

}  // namespace vaq::engine
