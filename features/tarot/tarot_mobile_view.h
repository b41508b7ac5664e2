#pragma once
// The daily tarot page in windows at least 1.15 times as wide as high: the landscape frame of the
// social pages with a side column (today, the past-readings window, the page picture), the
// compact spread and the detail panel beside it. A changed safe area rebuilds the page in place.
#include "features/tarot/tarot_view.h"

namespace vaq::features {

class tarot_mobile_view : public tarot_view {
 public:
  tarot_mobile_view();
  std::string_view type_name() const override { return "tarot_mobile_view"; }

  void _fit() override;
  // The window of the last seven readings.
  void open_past_readings();

 protected:
  void rebuild_page() override;

 private:
  bool m_rebuild_asked = false;
};

}  // namespace vaq::features
