#pragma once
// The crop step of a space picture in wide windows, "ProfileCropMobile": a shade over the whole
// window and a white sheet in the safe area, 900 design units high, with the crop control on the
// left and its zoom, hints and buttons on the right. "裁剪并上传" encodes once and hands the JPEG
// to `confirmed`; the overlay lives on the shell, so a render of the page leaves it open.
#include <functional>
#include <string>

#include "engine/gui/label.h"
#include "engine/gui/range.h"
#include "features/space/avatar_crop.h"
#include "ui/kit/social_mobile_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class profile_crop_mobile : public vaq::ui::social_mobile_paper {
 public:
  static constexpr const char* NAME = "ProfileCropMobile";

  profile_crop_mobile();
  std::string_view type_name() const override { return "profile_crop_mobile"; }

  using vaq::ui::social_mobile_paper::setup;
  void setup(vaq::shell::main& host, vaq::engine::Image picture, const std::string& kind);
  void submit();
  void _fit() override;
  bool submitted() const { return m_submitted; }

  std::function<void(std::string)> confirmed;

 private:
  vaq::engine::Control* m_sheet = nullptr;
  avatar_crop* m_crop = nullptr;
  vaq::engine::Label* m_hint = nullptr;
  float m_design_width = 1600;
  bool m_submitted = false;
};

}  // namespace vaq::features
