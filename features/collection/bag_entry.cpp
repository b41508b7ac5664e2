#include "features/collection/bag_entry.h"

#include "features/collection/bag_view.h"
#include "shell/main.h"
#include "shell/page_builder.h"

namespace vaq::features {

vaq::shell::page_entry bag_view_entry() {
  vaq::shell::page_entry entry;
  entry.field = "bag_view";
  entry.portrait = vaq::shell::build_page<bag_view>;
  // The one class lays itself out for either family.
  entry.wide = entry.portrait;
  return entry;
}

}  // namespace vaq::features
