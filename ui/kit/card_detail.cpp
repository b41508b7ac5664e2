/*
 * Lays out one card with its name and description in a layer of its own, added to the view itself
 * and scaled separately from the page canvas. show() derives the geometry from the view's safe
 * rectangle, builds the layer, then adds the parts through the view's virtual operations. The
 * geometry is computed once per call, so an open overlay keeps its layout when the window changes.
 */
#include "ui/kit/card_detail.h"

#include <algorithm>

#include "engine/gui/scroll_container.h"
#include "model/text.h"
#include "ui/kit/album_view.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::ui::card_detail {

using namespace vaq::engine;

namespace {

// Each sentence of an item card's description becomes its own paragraph.
std::string description_text(const vaq::model::Json& data) {
  std::string text = readable_text::card_description(vaq::model::get_text(data, "description", ""));
  if (!vaq::model::has(data, "item_effect")) return text;
  std::string spaced;
  const std::string stop = "。";
  for (std::size_t i = 0; i < text.size();) {
    // The full stop takes several bytes, so it is compared and skipped as a whole while other text
    // is copied byte by byte. "甲。乙。" becomes two paragraphs, and the break added after the last
    // stop is trimmed off.
    if (text.compare(i, stop.size(), stop) == 0) {
      spaced += stop + "\n\n";
      i += stop.size();
    } else {
      spaced += text[i++];
    }
  }
  return vaq::model::text::trim(spaced);
}

// The overlay's own canvas: 900 wide in portrait windows, 900 high otherwise.
struct geometry {
  Rect2 safe;
  bool portrait = false;
  float factor = 1.0f;
  Vec2 bounds;
  float width = 0, x = 0, top = 45, height = 0;
  float tx = 0, tw = 0, title_y = 0;

  explicit geometry(const Rect2& safe_rect) : safe(safe_rect) {
    // 1920 x 1080 has a ratio of 1.78 and is laid out side by side: factor 1.2, bounds 1600 x 900,
    // width 1120, x 240. 1080 x 1920 has 0.56 and is stacked: factor 1.2, bounds 900 x 1600, width
    // 800, x 50.
    portrait = safe.size.x / safe.size.y < 1.15f;
    factor = portrait ? safe.size.x / 900.0f : safe.size.y / 900.0f;
    bounds = safe.size / factor;
    width = std::min(1120.0f, bounds.x - 100.0f);
    x = (bounds.x - width) * 0.5f;
    height = portrait ? bounds.y - 90.0f : 810.0f;
    tx = portrait ? x + 32.0f : x + 465.0f;
    tw = portrait ? width - 64.0f : width - 520.0f;
    title_y = portrait ? 575.0f : 135.0f;
  }
  Rect2 card() const {
    const float cw = portrait ? 250.0f : 350.0f;
    const Vec2 at = portrait ? Vec2(x + (width - cw) * 0.5f, 110.0f) : Vec2(x + 55.0f, 120.0f);
    return {at, {cw, cw * 16.0f / 9.0f}};
  }
  Rect2 description() const {
    // In portrait the height puts the lower edge at height - 70, 10 above the back button at
    // height - 60. For 1080 x 1920 that is 1510 - 575 - 240 = 695. Very short panels keep at least
    // 80.
    return {tx, title_y + 170.0f, tw, portrait ? std::max(80.0f, height - title_y - 240.0f) : 390.0f};
  }
};

Control& make_layer(album_view& view, const geometry& g) {
  auto& layer = view.add<Control>();
  layer.set_name("AlbumCardDetail");
  layer.set_mouse_filter(MouseFilter::Ignore);
  layer.set_z_index(DRAW_ORDER);
  layer.set_position(g.safe.position);
  // The size is in layer units; the scale brings it back to the safe rectangle, as in 1600 * 1.2 =
  // 1920.
  layer.set_size(g.bounds);
  layer.set_scale({g.factor, g.factor});
  // The shade takes every pointer input; pressing it does nothing.
  auto& shade = layer.add<ColorRect>(Color(0, 0, 0, 0.22f));
  shade.set_name("Shade");
  shade.set_rect({{0, 0}, g.bounds});
  return layer;
}

void add_description(Control& layer, const geometry& g, const vaq::model::Json& data) {
  auto& scroll = layer.add<ScrollContainer>();
  scroll.set_name("CardDescriptionScroll");
  scroll.set_horizontal_enabled(false);
  scroll.set_rect(g.description());
  auto& description = scroll.add<Label>(description_text(data));
  description.set_name("CardDescription");
  description.set_mouse_filter(MouseFilter::Ignore);
  readable_text::paragraph(description);
  // Size, colour and spacing follow paragraph() so that these values are the ones that stand.
  description.set_font_size(26);
  description.set_font_color(album_view::MUTED());
  description.set_line_spacing(12);
  touch_scroll::queue_configure(scroll);
}

}  // namespace

void show(album_view& view, const vaq::model::Json& data) {
  const Rect2 safe = view._home_safe_rect();
  // A rectangle without area would make the geometry divide by zero, so no overlay is built.
  if (!safe.has_area()) return;
  const geometry g(safe);
  Control& layer = make_layer(view, g);
  view.panel(layer, {g.x, g.top, g.width, g.height});
  view.card(layer, data, g.card());  // its pressed event leads nowhere
  auto& name = view.text_at(layer, vaq::model::get_text(data, "name", "历史卡牌"), {g.tx, g.title_y, g.tw, 110}, 38);
  // text_at() is virtual and a redefinition may choose another size; this fixes it at 38.
  name.set_font_size(38);
  view.line(layer, {g.tx, g.title_y + 135.0f}, {g.tx + g.tw, g.title_y + 135.0f});
  add_description(layer, g, data);

  Weak<Control> weak(layer);
  auto& back = view.button(layer, "返回", {0, 0, 200, 65}, kit_action([weak] {
                             if (Control* l = weak.get()) l->queue_free();
                           }));
  // Whatever the view's frame does to buttons, this one is enabled and exactly this size.
  back.set_disabled(false);
  back.set_custom_minimum_size({});
  back.set_font_size(30);
  // Placed from the panel's lower right corner: the button is 200 wide, so 55 units remain to its
  // right and 40 below it.
  back.set_rect({g.x + g.width - 255.0f, g.top + g.height - 105.0f, 200, 65});
}

}  // namespace vaq::ui::card_detail
