// Space pictures: the crop's rectangle, zoom and small-picture rule, transparent parts turning
// white; then through the client against the real server, a JPEG file picked in the open-file
// dialog (a stand-in program printing its path), framed and uploaded as the avatar and as the
// cover, and the files refused before anything is sent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/image/image_codec.h"
#include "features/space/profile_crop_mobile.h"
#include "features/space/profile_pictures.h"
#include "features/space/profile_runner.h"
#include "engine/gui/range.h"
#include "features/space/tests/support/space_world.h"
#include "server/tests/support/http_client.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

using vaq::engine::Image;
using vaq::engine::ImageCodec;
using vaq::engine::Rgba;

TEST(PictureCrop, RectanglesZoomAndTheSmallPictureRule) {
  struct example {
    int w, h, out_w, out_h;
    double zoom;
    int crop_w, crop_h;
    bool small;
  };
  const example examples[] = {
      {1000, 800, 1920, 640, 1, 999, 333, false},  // the cover's largest 3:1 frame
      {1000, 300, 1920, 640, 1, 900, 300, true},   // narrower than 960
      {1920, 640, 1920, 640, 1, 1920, 640, false},
      {200, 200, 512, 512, 1, 200, 200, true},     // narrower than 256
      {800, 600, 512, 512, 4, 150, 150, false},    // a quarter of the side
      {800, 600, 512, 512, 9, 150, 150, false},    // the zoom stops at 4
      {3, 3, 512, 512, 4, 1, 1, true},             // never below one pixel
  };
  for (const example& e : examples) {
    picture_crop crop(Image(e.w, e.h, {10, 20, 30, 255}), e.out_w, e.out_h);
    crop.set_zoom(e.zoom);
    const auto r = crop.crop_rect();
    EXPECT_EQ(r.width, e.crop_w) << e.w << "x" << e.h << " zoom " << e.zoom;
    EXPECT_EQ(r.height, e.crop_h) << e.w << "x" << e.h << " zoom " << e.zoom;
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, e.w);
    EXPECT_EQ(crop.small(), e.small) << e.w << "x" << e.h;
  }
  picture_crop panned(Image(800, 600, {10, 20, 30, 255}), 512, 512);
  panned.set_zoom(2);
  panned.pan(-100000, -100000, 400);  // far past the edge: the crop stops at the picture's corner
  EXPECT_EQ(panned.crop_rect().x, 800 - 300);
  EXPECT_EQ(panned.crop_rect().y, 600 - 300);
  EXPECT_DOUBLE_EQ(panned.zoom(), 2);
}

TEST(PictureCrop, TransparentPartsArriveWhiteInTheJpeg) {
  picture_crop crop(Image(600, 600, {0, 0, 0, 0}), 512, 512);
  std::string error;
  const std::string bytes = crop.encode(error);
  ASSERT_EQ(error, "");
  auto decoded = ImageCodec::decode(bytes);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value.width(), 512);
  const Rgba p = decoded.value.pixel(256, 256);
  EXPECT_GE(p.r, 250);
  EXPECT_GE(p.g, 250);
  EXPECT_GE(p.b, 250);
}

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A whole PNG whose header claims width × height (the decoder must refuse it from the header).
std::string png_claiming(int width, int height) {
  auto small = ImageCodec::encode_png(Image(1, 1, {255, 0, 0, 255}));
  std::string png = small.value;
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
    png[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
  }
  const std::uint32_t crc = crc32(png.substr(12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  return png;
}

class ProfilePictures : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    server = space_server();
    owner = std::make_unique<space_player>(*server, GetParam());
    dir = vaq::server::testing::make_temp_dir("vaq-space-pictures-");
    picture_dialog_program() = dir + "/dialog";
  }
  void TearDown() override { picture_dialog_program() = "zenity"; }
  // The dialog stand-in answers with `path`, as the real one prints the chosen file.
  void answer(const std::string& path) {
    std::ofstream script(dir + "/dialog");
    script << "#!/bin/sh\nprintf '%s\\n' '" << path << "'\n";
    script.close();
    std::filesystem::permissions(dir + "/dialog", std::filesystem::perms::owner_all);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << bytes;
    return dir + "/" + name;
  }
  ::testing::AssertionResult open_own() {
    if (auto s = owner->settle(); !s) return s;
    _profile_open(owner->shell(), "");
    return owner->until([&] { return owner->idle() && !owner->shell().cloud->profile_data.empty() && owner->named("ProfileImages"); });
  }
  ::testing::AssertionResult pick(const char* button) {
    if (auto p = owner->press("ProfileImages"); !p) return p;
    return owner->press(button);
  }
  Json reply() { return owner->shell().cloud->profile_data; }

  std::unique_ptr<vaq::server::testing::TestServer> server;
  std::unique_ptr<space_player> owner;
  std::string dir;
};

TEST_P(ProfilePictures, AJpegFileBecomesTheAvatarAndAnotherTheCover) {
  ASSERT_TRUE(open_own());
  const std::int64_t before = reply().value("media_revision", std::int64_t{-1});
  Image photo(900, 700, {200, 120, 40, 255});
  answer(file("photo.jpg", ImageCodec::encode_jpeg(photo, 0.9).value));
  ASSERT_TRUE(pick("ProfilePickAvatar"));
  ASSERT_TRUE(owner->press("ProfileCropSubmit"));
  ASSERT_TRUE(owner->until([&] { return owner->idle() && !reply().value("avatar_url", std::string()).empty(); }));
  EXPECT_EQ(owner->shell().status(), "图片已更新，好友打开你的空间即可看到。");
  EXPECT_EQ(reply().value("media_revision", std::int64_t{-1}), before + 1);

  answer(file("wide.jpg", ImageCodec::encode_jpeg(Image(2400, 900, {40, 90, 160, 255}), 0.9).value));
  ASSERT_TRUE(pick("ProfilePickCover"));
  ASSERT_TRUE(owner->press("ProfileCropSubmit"));
  ASSERT_TRUE(owner->until([&] { return owner->idle() && !reply().value("background_url", std::string()).empty(); }));
  EXPECT_EQ(reply().value("media_revision", std::int64_t{-1}), before + 2);
}

TEST_P(ProfilePictures, FilesTooLargeOrTooManyPixelsAreRefusedBeforeAnythingIsSent) {
  ASSERT_TRUE(open_own());
  const std::int64_t before = reply().value("media_revision", std::int64_t{-1});
  const std::string jpeg = ImageCodec::encode_jpeg(Image(600, 600, {1, 2, 3, 255}), 0.9).value;
  struct refused {
    std::string name, bytes, message;
  };
  const refused files[] = {
      {"big.jpg", jpeg + std::string(PICTURE_FILE_LIMIT + 1 - jpeg.size(), '\0'), PICTURE_TOO_LARGE},
      {"huge.png", png_claiming(8192, 8192), PICTURE_UNREADABLE},
      {"wide.png", png_claiming(8193, 100), PICTURE_UNREADABLE},
      {"text.jpg", "not a picture", PICTURE_UNREADABLE},
  };
  for (const refused& f : files) {
    owner->shell().set_status("");
    answer(file(f.name, f.bytes));
    ASSERT_TRUE(pick("ProfilePickAvatar")) << f.name;
    ASSERT_TRUE(owner->until([&] { return owner->shell().status() == f.message; })) << f.name << ": " << owner->shell().status();
    EXPECT_EQ(owner->named("ProfileCropSubmit"), nullptr) << f.name;
  }
  // Exactly 10 MiB passes the size check (the rest of the file is past the picture's end).
  answer(file("edge.jpg", jpeg + std::string(PICTURE_FILE_LIMIT - jpeg.size(), '\0')));
  ASSERT_TRUE(pick("ProfilePickAvatar"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileCropSubmit") != nullptr || owner->shell().status() == PICTURE_UNREADABLE; }));
  ASSERT_TRUE(owner->settle());
  _profile_open(owner->shell(), "");
  ASSERT_TRUE(owner->until([&] { return owner->idle() && !reply().empty(); }));
  EXPECT_EQ(reply().value("media_revision", std::int64_t{-1}), before) << "nothing was uploaded";
}

// Wide windows frame the picture in the shell's overlay: a render of the page leaves it open, the
// background refresh waits while it is up, and a second submit sends nothing more.
TEST_P(ProfilePictures, TheWideOverlaySurvivesARenderAndUploadsOnce) {
  if (GetParam().x < GetParam().y) GTEST_SKIP() << "portrait windows use the sheet";
  ASSERT_TRUE(open_own());
  const std::int64_t before = reply().value("media_revision", std::int64_t{-1});
  answer(file("photo.jpg", ImageCodec::encode_jpeg(Image(900, 700, {200, 120, 40, 255}), 0.9).value));
  ASSERT_TRUE(pick("ProfilePickAvatar"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileCropSubmit") != nullptr; }));
  auto* overlay = dynamic_cast<profile_crop_mobile*>(owner->shell().find_child(profile_crop_mobile::NAME, false));
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(owner->shell()._auto_sync_interacting());
  owner->rig->step(2);
  EXPECT_TRUE(vaq::shell::testing::layout_holds(*overlay));
  owner->shell()._render();
  owner->rig->step(3);
  ASSERT_EQ(owner->shell().find_child(profile_crop_mobile::NAME, false), overlay) << "the render left it open";
  overlay->submit();
  overlay->submit();
  ASSERT_TRUE(owner->until([&] { return owner->idle() && reply().value("media_revision", std::int64_t{-1}) >= before + 1; }));
  ASSERT_TRUE(owner->settle());
  EXPECT_EQ(reply().value("media_revision", std::int64_t{-1}), before + 1) << "one upload";
  EXPECT_EQ(owner->shell().find_child(profile_crop_mobile::NAME, false), nullptr);
}

// A picture whose red channel tells x and green tells y, so a decoded crop shows where it came from.
Image position_picture(int w, int h) {
  Image picture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.set_pixel(x, y, {static_cast<std::uint8_t>(x * 255 / (w - 1)), static_cast<std::uint8_t>(y * 255 / (h - 1)), 128, 255});
  return picture;
}

// Drag (mouse or finger) and pinch on the crop control of the page, then the picture the server
// serves: its corners decode to the corners of the region the gestures framed.
TEST_P(ProfilePictures, DragAndPinchFrameTheRegionTheServerReceives) {
  enum class gesture { mouse, touch, pinch };
  struct step {
    gesture how;
    float a = 0, b = 0;  // drag: a fraction of the frame's width and height; pinch: the spread factor
  };
  struct example {
    const char* what;
    const char* button;
    int w, h;
    std::vector<step> steps;
    double zoom;                // what the slider shows afterwards
    int x0, y0, x1, y1;         // the framed region in source pixels
    int out_w, out_h;
  };
  const example examples[] = {
      {"avatar dragged right by half the frame: the left edge", "ProfilePickAvatar", 1600, 800,
       {{gesture::mouse, 0.5f, 0}}, 1, 0, 0, 800, 800, 512, 512},
      {"avatar pinched to twice, then dragged by a finger a quarter right and down", "ProfilePickAvatar", 1600, 800,
       {{gesture::pinch, 2}, {gesture::touch, 0.25f, 0.25f}}, 2, 500, 100, 900, 500, 512, 512},
      {"cover dragged down by half the frame: the top edge", "ProfilePickCover", 2400, 1200,
       {{gesture::touch, 0, 0.5f}}, 1, 0, 0, 2400, 800, 1920, 640},
      {"cover pinched past four stops at four, centred", "ProfilePickCover", 2400, 1200,
       {{gesture::pinch, 8}}, 4, 900, 500, 1500, 700, 1920, 640},
  };
  ASSERT_TRUE(open_own());
  vaq::server::testing::HttpClient http(server->base_url(), server->settings().publishable_key);
  int index = 0;
  for (const example& e : examples) {
    SCOPED_TRACE(e.what);
    const std::int64_t before = reply().value("media_revision", std::int64_t{-1});
    answer(file("position" + std::to_string(index++) + ".png", ImageCodec::encode_png(position_picture(e.w, e.h)).value));
    ASSERT_TRUE(pick(e.button));
    ASSERT_TRUE(owner->until([&] { return owner->named("ProfileCropPreview") && owner->named("ProfileCropSubmit"); }));
    owner->reveal(*owner->named("ProfileCropPreview"));
    owner->rig->step(2);
    for (const step& s : e.steps) {
      vaq::engine::Control* frame = owner->named("ProfileCropPreview");
      ASSERT_NE(frame, nullptr);
      const vaq::engine::Rect2 r = vaq::engine::Driver::rect_of(*frame);
      const Vec2 centre = r.position + r.size * 0.5f;
      if (s.how == gesture::pinch) owner->driver().pinch(centre, s.a, 60);
      else if (s.how == gesture::mouse) owner->driver().drag(centre, centre + Vec2(r.size.x * s.a, r.size.y * s.b));
      else owner->driver().touch_drag(centre, centre + Vec2(r.size.x * s.a, r.size.y * s.b));
      owner->rig->step();
    }
    auto* slider = dynamic_cast<vaq::engine::Range*>(owner->named("ProfileCropZoom"));
    ASSERT_NE(slider, nullptr);
    EXPECT_NEAR(slider->value(), e.zoom, 0.01);
    ASSERT_TRUE(owner->press("ProfileCropSubmit"));
    ASSERT_TRUE(owner->until([&] { return owner->idle() && reply().value("media_revision", std::int64_t{-1}) == before + 1; }));
    const std::string url = reply().value(e.out_w == e.out_h ? "avatar_url" : "background_url", std::string());
    const auto served = http.get(url);
    ASSERT_EQ(served.status, 200) << url;
    auto decoded = ImageCodec::decode(served.body);
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.value.width(), e.out_w);
    ASSERT_EQ(decoded.value.height(), e.out_h);
    // Each corner pixel, a little inside, against the source position it should show (JPEG and
    // resampling blur a level or two; a drag that lags the pointer by a few percent is off by five).
    const struct {
      int ox, oy, sx, sy;
    } corners[] = {{4, 4, e.x0, e.y0}, {e.out_w - 5, 4, e.x1 - 1, e.y0}, {4, e.out_h - 5, e.x0, e.y1 - 1},
                   {e.out_w - 5, e.out_h - 5, e.x1 - 1, e.y1 - 1}};
    for (const auto& c : corners) {
      const Rgba got = decoded.value.pixel(c.ox, c.oy);
      EXPECT_NEAR(got.r, c.sx * 255 / (e.w - 1), 3) << "x at output " << c.ox << "," << c.oy;
      EXPECT_NEAR(got.g, c.sy * 255 / (e.h - 1), 3) << "y at output " << c.ox << "," << c.oy;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ProfilePictures, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
