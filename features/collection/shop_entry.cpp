#include "features/collection/shop_entry.h"

#include "features/collection/shop_view.h"
#include "shell/main.h"
#include "shell/page_builder.h"

namespace vaq::features {

vaq::shell::page_entry shop_view_entry() {
  vaq::shell::page_entry entry;
  entry.field = "shop_view";
  entry.portrait = vaq::shell::build_page<shop_view>;
  // The one class lays itself out for either family.
  entry.wide = entry.portrait;
  return entry;
}

}  // namespace vaq::features
