#include "features/station_workshop/station_view_entry.h"

#include "features/station_workshop/station_mobile_view.h"
#include "features/station_workshop/station_view.h"
#include "shell/page_builder.h"

namespace vaq::features {

vaq::shell::page_entry station_view_entry() {
  vaq::shell::page_entry entry;
  entry.field = "station_view";
  entry.portrait = vaq::shell::build_page<station_view>;
  entry.wide = vaq::shell::build_page<station_mobile_view>;
  // The shell's resize step: the page re-fits its canvas (the width is not used).
  entry.resize = [](vaq::engine::Control& view) {
    if (auto* page = dynamic_cast<station_surface*>(&view)) page->resize_results(view.size().x + 48);
  };
  return entry;
}

}  // namespace vaq::features
