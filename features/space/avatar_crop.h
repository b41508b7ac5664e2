#pragma once
// The crop control of a space picture: the picked picture framed for its output (a round avatar
// or a 3:1 cover), panned by a mouse or finger drag and zoomed by a two-finger pinch, the slider
// or the buttons around it.
#include <optional>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/weak.h"
#include "engine/gui/control.h"
#include "engine/gui/range.h"
#include "engine/render/effect.h"
#include "engine/render/texture.h"
#include "features/space/profile_pictures.h"

namespace vaq::features {

class avatar_crop : public vaq::engine::Control {
 public:
  avatar_crop();
  std::string_view type_name() const override { return "avatar_crop"; }

  // Takes the picture and the output size, centres the crop and sizes the control for its shape.
  void setup(vaq::engine::Image picture, int out_width = 512, int out_height = 512);
  vaq::engine::PixelRect crop_rect() const;
  void set_zoom(double value);
  void reset_crop();
  // Moves the crop opposite to a pointer movement in this control's units.
  void pan(vaq::engine::Vec2 relative);
  vaq::engine::Image cropped_image() const;
  double zoom() const { return m_crop ? m_crop->zoom() : 1.0; }
  bool round() const { return m_crop && m_crop->out_width() == m_crop->out_height(); }
  const picture_crop& state() const { return *m_crop; }
  bool dragging() const { return m_dragging; }

  vaq::engine::Signal<double> zoom_changed;

 protected:
  void draw(vaq::engine::Painter& painter) override;
  void on_gui_input(vaq::engine::GuiEvent& event) override;
  void cancel_press() override { m_dragging = false; }

 private:
  void refresh();

  std::optional<picture_crop> m_crop;
  vaq::engine::TextureRef m_texture;
  vaq::engine::EffectRef m_effect;
  bool m_dragging = false;
};

// The zoom slider of a crop, added under `parent`: each follows the other. Its ＋/－ buttons nudge
// it, its reset puts both back; either may go before the other does.
struct crop_zoom {
  vaq::engine::Slider* slider = nullptr;  // for the caller to place
  vaq::engine::Weak<vaq::engine::Slider> weak_slider;
  vaq::engine::Weak<avatar_crop> framed;

  void nudge(double by) const;
  void reset() const;
};
crop_zoom add_crop_zoom(vaq::engine::Node& parent, avatar_crop& framing);

}  // namespace vaq::features
