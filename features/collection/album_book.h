#pragma once
// Set books: the cover of one collected set, two packaged picture sheets with a card of the set
// tucked between them at a slight tilt; a foil book adds a pastel decoration under the sheets and
// shader treatments. Also the missing-card slot the album draws where a card is still missing.
#include <functional>

#include "engine/gui/control.h"
#include "model/json.h"

namespace vaq::ui {
class album_view;
}

namespace vaq::features {

namespace album_book {

inline constexpr vaq::engine::Vec2 DESIGN{570.0f, 514.0f};
inline constexpr vaq::engine::Rect2 SHEET_REGION{690, 375, 490, 530};
inline constexpr vaq::engine::Rect2 SHEET_PLACE{42, 0, 475, 514};
inline constexpr vaq::engine::Rect2 CARD_SLOT{206, 98, 165, 293};
inline constexpr float CARD_TILT_DEGREES = 3.0f;

// The book as a container in parent, filling bounds (in parent's units); activate runs when the
// cover card is pressed. An empty record makes a book without a card.
vaq::engine::Control& create(vaq::ui::album_view& view, vaq::engine::Node& parent, const vaq::model::Json& data,
                             bool foil, const vaq::engine::Rect2& bounds, std::function<void()> activate);

// Registers the books and slots with the album page of the kit.
void register_with_album();

}  // namespace album_book

// The pastel vector decoration under a foil book's sheets, drawn in the book's units.
class album_foil_decoration : public vaq::engine::Control {
 public:
  album_foil_decoration();
  std::string_view type_name() const override { return "album_foil_decoration"; }

 protected:
  void draw(vaq::engine::Painter& painter) override;
};

// A dashed frame 4 units inside the element's edges: dashes 12 long every 24, each side afresh.
class album_missing_slot : public vaq::engine::Control {
 public:
  album_missing_slot();
  std::string_view type_name() const override { return "album_missing_slot"; }
  // The dashes of one side of the given length: (offset, length) pairs.
  static std::vector<std::pair<float, float>> dashes(float side);

 protected:
  void draw(vaq::engine::Painter& painter) override;
};

}  // namespace vaq::features
