#pragma once
// Screenshots through the off-screen GL backend compared with committed golden pictures.
// VAQ_UPDATE_GOLDEN=1 rewrites the golden pictures instead; a picture that differs is saved
// beside the test as <name>_actual.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/image/image_codec.h"
#include "engine/testing/driver.h"
#include "ui/kit/memory_card.h"

namespace vaq::ui::testing {

inline std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Nothing under `node` is still fading in and every card shows its picture; `pale` names what
// stays pale by design (a preview face, a failure mark) and is not waited for.
inline bool settled_picture(vaq::engine::Node& node,
                            const std::function<bool(const vaq::engine::Control&)>& pale = {}) {
  if (auto* control = dynamic_cast<vaq::engine::Control*>(&node)) {
    if (!control->visible()) return true;
    if (control->modulate().a < 0.999f && !(pale && pale(*control))) return false;
    if (auto* card = dynamic_cast<vaq::ui::memory_card*>(control))
      if (!card->artwork_source().empty() && !card->artwork()) return false;
  }
  for (const auto& child : node.children())
    if (!settled_picture(*child, pale)) return false;
  return true;
}

// `folder` is the golden folder under the source tree ("ui/kit/tests/golden").
// Rasterisers may differ in the last bits of edges: only clearly different pixels count.
inline void expect_matches_golden(vaq::engine::Driver& d, const std::string& folder, const std::string& name) {
  using namespace vaq::engine;
  const std::string path = std::string(VAQ_SOURCE_DIR) + "/" + folder + "/" + name + ".png";
  std::string error;
  const RgbaPixels shot = d.screenshot(&error);
  if (shot.empty()) GTEST_SKIP() << "no off-screen GL: " << error;
  if (std::getenv("VAQ_UPDATE_GOLDEN")) {
    ASSERT_EQ(shot.save_png(path), "");
    GTEST_SKIP() << "golden picture written";
  }
  const IoResult<Image> golden = ImageCodec::decode(read_whole_file(path));
  ASSERT_TRUE(golden.ok()) << path << ": " << golden.error;
  ASSERT_EQ(golden.value.width(), shot.width);
  ASSERT_EQ(golden.value.height(), shot.height);
  long differing = 0;
  double total = 0.0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const Rgba g = golden.value.pixel(x, y);
      const std::uint8_t* p = shot.row(y) + x * 4;
      const int diff = std::max({std::abs(p[0] - g.r), std::abs(p[1] - g.g), std::abs(p[2] - g.b)});
      if (diff > 16) ++differing;
      total += diff;
    }
  const long pixels = static_cast<long>(shot.width) * shot.height;
  if (differing > pixels / 500) shot.save_png(name + "_actual.png");
  EXPECT_LE(differing, pixels / 500) << name;
  EXPECT_LT(total / static_cast<double>(pixels), 1.0) << name;
}

}  // namespace vaq::ui::testing
