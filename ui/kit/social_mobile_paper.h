#pragma once
// The landscape frame of the social pages: the landscape scale, a page that may scroll
// vertically inside the safe rectangle, and its own header, sheet and card view. In a narrow
// window it behaves as the portrait frame.
#include "ui/kit/social_paper.h"

namespace vaq::ui {

class social_mobile_paper : public social_paper {
 public:
  static constexpr const char* CARD_TAP_TARGET = "CardTapTarget";
  static constexpr const char* CARD_DETAIL = "SocialCardDetail";

  social_mobile_paper();
  std::string_view type_name() const override { return "social_mobile_paper"; }

  void setup(kit_host& h) override;
  void _fit() override;
  vaq::engine::Button& flow_button(vaq::engine::Node& parent, const std::string& title, kit_action callback) override;
  float modal_content_width() const override;
  vaq::engine::VBoxContainer& modal(const std::string& title) override;
  void confirm_operation(const std::string& message, std::function<void()> action) override;
  void header(const std::string& title, const std::string& subtitle) override;
  memory_card& card(vaq::engine::Node& parent, const Json& data, const vaq::engine::Rect2& rect) override;
  void show_card(const Json& data) override;

  // --- Fields ---
  bool mobile_landscape = false;
  vaq::engine::Rect2 layout_safe;
  bool layout_pending = false;
};

}  // namespace vaq::ui
