/*
 * Supplies the default art lookup and foil patterns, each a function-local static built on first
 * use and shared by every context that does not override the method.
 */
#include "ui/kit/card_context.h"

#include "model/disk_store.h"
#include "model/resource_root.h"
#include "ui/kit/card_art.h"

namespace vaq::ui {

card_art& card_context::art() {
  static card_art packaged;
  return packaged;
}

const vaq::model::FoilPatterns& card_context::foils() const { return packaged_foils(); }

const vaq::model::FoilPatterns& packaged_foils() {
  static const vaq::model::FoilPatterns patterns = [] {
    vaq::model::DiskStore store;
    return vaq::model::FoilPatterns::load(store, vaq::model::packaged_resource_root());
  }();
  return patterns;
}

}  // namespace vaq::ui
