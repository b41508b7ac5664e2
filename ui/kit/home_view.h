#pragma once
// The root of the view chain: every page view descends from it. It lays its content out on
// `canvas` in logical units (the 2560 × 1440 design canvas here, fitted into the safe
// rectangle), mirrors the host's status line in its footer `status` every frame, and offers the
// small drawing operations every view shares. The same class is the home page "主页" (its
// operations in home_page.cpp). Sections: entry and fitting, drawing, the home page, per frame.
#include <array>
#include <string>
#include <vector>

#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/gui/style_box.h"
#include "engine/gui/texture_rect.h"
#include "shell/feature_registry.h"
#include "ui/kit/kit_action.h"
#include "ui/kit/kit_host.h"

namespace vaq::shell {
class main;
}

namespace vaq::ui {

// Wide windows are at least 1.15 times as wide as they are high.
inline constexpr float WIDE_RATIO = 1.15f;
bool is_wide_window(vaq::engine::Vec2 size);

class home_view : public vaq::engine::Control {
 public:
  static constexpr const char* SOURCE = "assets/presentation/";
  static constexpr vaq::engine::Vec2 DESIGN{2560.0f, 1440.0f};
  static constexpr const char* ENTRY_FONT = "assets/fonts/QianTuMaKeShouXieTi-2.ttf";
  static vaq::engine::Color INK() { return vaq::engine::Color::from_hex("30312f"); }

  home_view();
  std::string_view type_name() const override { return "home_view"; }

  // --- Entry and fitting ---
  // Built with the shell as host, this is the home page: the design-canvas build in a narrow
  // window, the landscape build in a wide one. With any other host only the fitted, empty design
  // canvas is made (what the base offers its descendants).
  virtual void build(kit_host& owner_host);
  virtual void _fit();
  vaq::engine::Rect2 _home_safe_rect() const;

  // --- Fields ---
  kit_host* host = nullptr;
  vaq::engine::Control* canvas = nullptr;
  double elapsed = 0.0;
  vaq::engine::Label* status() const { return m_status.get(); }
  // The page's footer: the label gets the status style at once and repeats the status line every
  // frame (the footer step).
  void set_status(vaq::engine::Label* label);
  // A label of the page's own look that repeats the status line every frame but is not its footer.
  void repeat_status(vaq::engine::Label* label);

  // --- Drawing ---
  vaq::engine::TextureRect& _doodle(vaq::engine::Node& parent, const std::string& icon,
                                    const vaq::engine::Rect2& bounds);
  vaq::engine::TextureRect& _picture(vaq::engine::Node& parent, const std::string& file,
                                     const vaq::engine::Rect2& source_rect, const vaq::engine::Rect2& target);
  static vaq::engine::StyleBox _style(vaq::engine::Color background, vaq::engine::Color border, float radius = 23);
  vaq::engine::Label& _text(const std::string& value, const vaq::engine::Rect2& bounds, float font_size,
                            vaq::engine::Color color = INK());
  vaq::engine::Button& _link(const std::string& value, const vaq::engine::Rect2& bounds, kit_action action);
  void _currency(const vaq::engine::Rect2& bounds, std::int64_t amount, const std::string& label, kit_action action);
  void _home_counter(const vaq::engine::Rect2& bounds, std::int64_t amount, bool ticket, kit_action action);
  vaq::engine::Label& empty_flow(vaq::engine::Control& parent, const std::string& value);

  // True while controls built now must be disabled.
  bool busy() const { return host && host->cloud_busy(); }

  // --- The home page ---
  struct home_tile {
    const char* picture;
    const char* page;
    const char* caption;
    const char* tooltip;
    const char* motion;
    vaq::engine::Rect2 rect;  // on the design canvas; also where the icon is cut from its picture
  };
  static const std::array<home_tile, 10>& home_tiles();
  struct animated_tile {
    vaq::engine::TextureRect* icon = nullptr;
    vaq::engine::Button* button = nullptr;
    vaq::engine::Vec2 origin;
    std::string mode;
    double phase = 0.0;
  };
  // Shows the mailbox count; the shell's mailbox poll calls it after each listing.
  void update_mail_badge();

  std::vector<vaq::engine::Button*> entries;
  std::vector<animated_tile> animated;
  bool motion_enabled = false;
  vaq::engine::Button* messages = nullptr;
  vaq::engine::Label* chat_badge = nullptr;
  vaq::engine::Label* mail_badge = nullptr;
  bool responsive_home = false;
  vaq::engine::Rect2 home_safe;
  bool legacy_home_only = false;
  bool home_rebuild_pending = false;

 protected:
  // The per-frame step; descendants extend it (base first). It runs the footer step.
  virtual void frame_step(double seconds);
  // The footer's text: the status line; a page may leave parts of it out.
  virtual std::string footer_text() const;
  // Wide windows keep the footer in the strip under the safe area (the footer rule, every frame).
  bool pins_footer = false;
  // The canvas and backdrop every build starts from.
  void make_canvas(vaq::engine::Vec2 logical_size);

  // --- The home page's builds and parts (home_page.cpp) ---
  void _build_legacy_home();
  void _build_landscape_home();
  void _home_profile(float width);
  vaq::engine::Button& _entry(const home_tile& item, std::size_t index);
  void _profile();
  void _rankings();

 private:
  // The home page's share of the per-frame step.
  void landscape_tiles(float menu_x, float menu_width);
  void home_frame(double seconds);
  void update_messages();
  void fit_workshop_line();
  void move_tiles(double seconds);
  void request_home_render();
  void connect_fit();
  vaq::engine::Button& icon_link(const std::string& name, const std::string& icon, const vaq::engine::Rect2& bounds,
                                 const vaq::engine::Rect2& doodle, kit_action action);
  vaq::engine::Control& workshop_progress(const vaq::engine::Rect2& line, const vaq::engine::Rect2& bar,
                                          float font_size, vaq::engine::Color color, bool landscape);

  vaq::engine::Weak<vaq::engine::Label> m_status;
  vaq::engine::Weak<vaq::engine::Label> m_repeat;
  bool m_fit_connected = false;
  vaq::shell::main* m_shell = nullptr;  // set when the home page is built
  vaq::engine::Control* m_bar = nullptr;
  vaq::engine::Label* m_workshop_line = nullptr;
  vaq::engine::Rect2 m_workshop_rect;
  float m_workshop_font = 30;
  float m_home_width = 0.0f;
};

// The page table entry of the home page "主页" (field "home_view", one class for both families),
// and the module that registers it (background-synced).
vaq::shell::page_entry home_view_entry();
vaq::shell::feature_module home_module();

// The doodle icon file of a name under the packaged pictures, rendered at a size (cached).
vaq::engine::TextureRef doodle_texture(const std::string& icon, int width, int height);
// A packaged picture under SOURCE (cached), null when missing.
vaq::engine::TextureRef presentation_picture(const std::string& file);

}  // namespace vaq::ui
