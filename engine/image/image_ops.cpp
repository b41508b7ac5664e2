#include "engine/image/image_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vaq::engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLobes = 3.0;

double sinc(double x) {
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
    for (double v : w) t.weights.push_back(static_cast<float>(sum != 0.0 ? v / sum : 0.0));
  }
  return t;
}

std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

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

Image ImageOps::resize_lanczos3(const Image& source, int width, int height) {
  if (width < 1 || height < 1 || source.empty()) return {};
  const int sw = source.width(), sh = source.height();
  // Premultiplied float copy of the source.
  std::vector<float> pre(static_cast<std::size_t>(sw) * sh * 4);
  for (std::size_t i = 0; i < pre.size(); i += 4) {
    float a = source.data()[i + 3] / 255.0f;
    pre[i] = source.data()[i] * a;
    pre[i + 1] = source.data()[i + 1] * a;
    pre[i + 2] = source.data()[i + 2] * a;
    pre[i + 3] = source.data()[i + 3];
  }
  Taps tx = make_taps(sw, width);
  std::vector<float> mid(static_cast<std::size_t>(width) * sh * 4, 0.0f);
  for (int y = 0; y < sh; ++y) {
    const float* row = &pre[static_cast<std::size_t>(y) * sw * 4];
    float* dst = &mid[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      const float* w = &tx.weights[tx.offset[x]];
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < tx.count[x]; ++k) {
        const float* p = row + static_cast<std::size_t>(tx.first[x] + k) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * w[k];
      }
      std::copy(acc, acc + 4, dst + static_cast<std::size_t>(x) * 4);
    }
  }
  Taps ty = make_taps(sh, height);
  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    const float* w = &ty.weights[ty.offset[y]];
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < ty.count[y]; ++k) {
        const float* p = &mid[(static_cast<std::size_t>(ty.first[y] + k) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * w[k];
      }
      float a = std::clamp(acc[3], 0.0f, 255.0f);
      auto* d = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      float inv = a > 0.0f ? 1.0f / (a / 255.0f) : 0.0f;
      d[0] = to_byte(acc[0] * inv);
      d[1] = to_byte(acc[1] * inv);
      d[2] = to_byte(acc[2] * inv);
      d[3] = to_byte(a);
    }
  }
  return out;
}

Image ImageOps::composite_over(const Image& source, Rgba bg) {
  Image out(source.width(), source.height());
  const auto* s = source.data();
  auto* d = out.data();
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
