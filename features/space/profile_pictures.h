#pragma once
// Space pictures: the file checks, the crop of an avatar (512 × 512) or a cover (1920 × 640), the
// JPEG within 2 MiB, and the handlers from the pick through the upload to the re-read.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "engine/image/image.h"
#include "engine/image/image_ops.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

inline constexpr std::int64_t PICTURE_FILE_LIMIT = 10485760;
inline constexpr std::size_t UPLOAD_LIMIT = 2097152;
inline constexpr const char* PICTURE_TOO_LARGE = "图片需小于 10 MB。";
inline constexpr const char* PICTURE_UNREADABLE = "无法读取图片，图片宽高最多 8192 像素，总像素最多 3200 万。";
inline constexpr const char* PICKER_NODE = "ProfilePicturePicker";

// The program the open-file dialog runs (a stand-in script in tests).
std::string& picture_dialog_program();

// The picture in a file, or the refusal the player sees.
struct picked_picture {
  vaq::engine::Image image;
  std::string error;
};
picked_picture read_picture(const std::string& path);

// The crop of a picture for one output size: the pan centre and the zoom (1 to 4).
class picture_crop {
 public:
  picture_crop(vaq::engine::Image source, int out_width, int out_height);
  vaq::engine::PixelRect crop_rect() const;
  void set_zoom(double value);
  void reset();
  // Moves the crop opposite to a pointer movement over a control `control_width` wide.
  void pan(double dx, double dy, double control_width);
  vaq::engine::Image cropped_image() const;
  // The framed picture as JPEG; empty with the refusal when it stays over 2 MiB.
  std::string encode(std::string& error) const;
  // Whether the crop at zoom 1 is too narrow for a sharp result.
  bool small() const;
  double zoom() const { return m_zoom; }
  const vaq::engine::Image& source() const { return m_source; }
  int out_width() const { return m_out_w; }
  int out_height() const { return m_out_h; }

 private:
  void settle();
  vaq::engine::Image m_source;
  int m_out_w, m_out_h;
  double m_cx, m_cy, m_zoom = 1;
};

// Whether a picture of width × height is too small for a sharp output of that size.
bool picture_small(int width, int height, int out_width, int out_height);

// Opens the file dialog for "avatar" or "background" on one's own space.
void _profile_pick(vaq::shell::main& shell, const std::string& kind);
vaq::engine::Task<void> _profile_upload(vaq::shell::main& shell, std::string bytes, std::string kind,
                                        std::int64_t revision_before, std::string owner_id);

}  // namespace vaq::features
