/*
 * Animates buttons and views with short tweens and stores their state as metadata on the controls
 * themselves. While the service is in the tree, buttons that join are bound at the end of the
 * frame, and their signals then lead to hover, press or reset. An animation belongs to a named
 * channel, and starting a new one there first stops the old one, so two tweens do not fight over
 * one property. Base tint and scale are recorded before the first change, which lets interrupted
 * motion return to the right values.
 */
#include "shell/ui_motion.h"

#include "engine/core/scene_tree.h"
#include "engine/gui/base_button.h"
#include "engine/gui/check_box.h"
#include "engine/gui/option_button.h"

namespace vaq::shell {

using vaq::engine::Color;
using vaq::engine::Control;
using vaq::engine::Tween;
using vaq::engine::TweenRef;
using vaq::engine::TweenValue;
using vaq::engine::Vec2;

namespace {

constexpr const char* BOUND = "motion_bound";
constexpr const char* BASE_TINT = "motion_base_tint";
constexpr const char* BASE_SCALE = "motion_base_scale";
constexpr const char* ENTERED = "motion_entered";

// Not an owning pointer: the node belongs to the tree, and the destructor clears this.
ui_motion* g_instance = nullptr;

// One metadata key per channel, so "press" is kept under "motion_tween_press" and can be stopped
// without touching "tint".
std::string channel_key(const std::string& channel) { return "motion_tween_" + channel; }

// White leaves colours unchanged when multiplied, so it serves for controls that were never bound.
Color base_tint(const Control& control) {
  const Color* tint = control.meta_as<Color>(BASE_TINT);
  return tint ? *tint : Color::white();
}

// Drop-downs, check boxes and switches show their own state change instead of a bounce.
bool never_bounces(const Control& control) {
  return dynamic_cast<const vaq::engine::OptionButton*>(&control) ||
         dynamic_cast<const vaq::engine::CheckBox*>(&control) ||
         dynamic_cast<const vaq::engine::ToggleSwitch*>(&control);
}

}  // namespace

// The value must hold the type its property takes: a Color for the two tints, a float for opacity,
// a Vec2 for scale and position. An unknown property name is skipped without an error.
TweenRef tween_parallel(Control& control, const std::vector<std::pair<std::string, TweenValue>>& moves,
                        double seconds) {
  TweenRef tween = Tween::create(control);
  tween->set_parallel(true);
  for (const auto& [property, to] : moves) {
    if (property == "modulate") tween->tween_modulate(control, std::get<Color>(to), seconds);
    else if (property == "self_modulate") tween->tween_self_modulate(control, std::get<Color>(to), seconds);
    else if (property == "opacity") tween->tween_opacity(control, std::get<float>(to), seconds);
    else if (property == "scale") tween->tween_scale(control, std::get<Vec2>(to), seconds);
    else if (property == "position") tween->tween_position(control, std::get<Vec2>(to), seconds);
  }
  return tween;
}

ui_motion::ui_motion(std::function<bool()> reduced) : m_reduced(std::move(reduced)) {
  set_name("UIMotion");
  g_instance = this;
}

ui_motion::~ui_motion() {
  // If a newer service has taken over, the end of an older one must not clear the pointer.
  if (g_instance == this) g_instance = nullptr;
}

ui_motion* ui_motion::instance() { return g_instance; }

// Buttons already in the tree at this point are not visited; they need a direct bind_button call.
// Deferring also lets the code that adds a button finish setting it up before its base tint is
// read.
void ui_motion::on_enter_tree() {
  m_watch = tree()->node_added.connect([this](vaq::engine::Node& node) {
    if (!dynamic_cast<vaq::engine::BaseButton*>(&node)) return;
    // Looked up again at the end of the frame, so a button freed meanwhile is skipped.
    auto handle = node.weak<Control>();
    tree()->call_deferred(
        [this, handle] {
          if (Control* button = handle.get()) bind_button(*button);
        },
        lifetime());
  });
}

void ui_motion::on_exit_tree() {
  if (m_watch) tree()->node_added.disconnect(m_watch);
  // Zero means not connected, so entering the tree again starts a new watch.
  m_watch = 0;
}

TweenRef ui_motion::running(const Control& control, const std::string& channel) {
  const TweenRef* tween = control.meta_as<TweenRef>(channel_key(channel));
  return tween && *tween && (*tween)->is_running() ? *tween : nullptr;
}

// Stopping does not restore the property, so callers set the value themselves or start a new move
// from where it stands.
void ui_motion::cancel(Control& control, const std::string& channel) {
  if (const TweenRef* tween = control.meta_as<TweenRef>(channel_key(channel)); tween && *tween) (*tween)->kill();
  control.remove_meta(channel_key(channel));
}

void ui_motion::keep(Control& control, const std::string& channel, TweenRef tween) {
  cancel(control, channel);
  control.set_meta(channel_key(channel), std::move(tween));
}

void ui_motion::bind_button(Control& button) {
  // A button that leaves the tree and joins again is announced again; the mark prevents a second
  // set of connections.
  if (!button.is_inside_tree() || button.is_queued_for_deletion() || button.has_meta(BOUND)) return;
  auto* base = dynamic_cast<vaq::engine::BaseButton*>(&button);
  if (!base) return;
  button.set_meta(BOUND, true);
  // Recorded once, at binding. A later outside change to self_modulate is overwritten by the next
  // hover or reset, which go back to this colour.
  button.set_meta(BASE_TINT, button.self_modulate());
  auto handle = button.weak<Control>();
  // The button's signals can outlive the service, so the handlers hold weak handles to both and do
  // nothing once either is gone.
  auto self = weak<ui_motion>();
  auto on = [self, handle](bool hovered) {
    return [self, handle, hovered] {
      if (self && handle) self->hover(*handle, hovered);
    };
  };
  button.mouse_entered.connect(on(true));
  // Keyboard focus gives the same tint as the pointer.
  button.focus_entered.connect(on(true));
  button.mouse_exited.connect(on(false));
  button.focus_exited.connect(on(false));
  base->button_down.connect([self, handle] {
    if (self && handle) self->press(*handle);
  });
  // Runs on showing as well as hiding, so a button reappears at its base scale and tint.
  button.visibility_changed.connect([self, handle] {
    if (self && handle) self->reset(*handle);
  });
}

void ui_motion::hover(Control& button, bool on) {
  const Color base = base_tint(button);
  // The tint multiplies the base instead of replacing it: a base red of 0.5 becomes 0.5 x 0.92 =
  // 0.46. A disabled button is sent to its base even when hovered.
  const Color target = on && !button.is_disabled() ? base * HOVER_TINT : base;
  cancel(button, "tint");
  if (reduced()) {
    button.set_self_modulate(base);
    return;
  }
  keep(button, "tint", tween_parallel(button, {{"self_modulate", target}}, HOVER_TIME));
}

void ui_motion::reset(Control& control) {
  cancel(control, "press");
  cancel(control, "tint");
  // The base scale exists only after a first press; until then the control's own scale is left
  // alone.
  if (const Vec2* scale = control.meta_as<Vec2>(BASE_SCALE)) control.set_scale(*scale);
  control.set_self_modulate(base_tint(control));
}

void ui_motion::press(Control& control) {
  if (!control.is_inside_tree() || control.is_queued_for_deletion() || reduced()) return;
  // Non-button controls may be pressed too, so the disabled test applies just to buttons.
  if (dynamic_cast<vaq::engine::BaseButton*>(&control) && control.is_disabled()) return;
  if (never_bounces(control)) return;
  // Kept from the first press. Reading the scale again in mid-bounce would take 0.97 as the base,
  // and the next press would shrink to about 0.94 and never return to 1.
  if (!control.has_meta(BASE_SCALE)) control.set_meta(BASE_SCALE, control.scale());
  const Vec2 base = *control.meta_as<Vec2>(BASE_SCALE);
  cancel(control, "press");
  // Set again on each press because the size may have changed since the last one.
  control.set_pivot_offset(control.size() * 0.5f);
  TweenRef tween = tween_parallel(control, {{"scale", base * PRESS_SCALE}}, PRESS_TIME);
  tween->chain();
  // Chained after the shrink, so the whole bounce takes 0.07 + 0.18 = 0.25 s. The back-out curve
  // passes the base scale before settling on it.
  tween->tween_scale(control, base, RETURN_TIME).set_trans(vaq::engine::Trans::Back).set_ease(vaq::engine::Ease::Out);
  keep(control, "press", std::move(tween));
}

void ui_motion::enter(Control& control, double duration) {
  if (!control.is_inside_tree() || control.is_queued_for_deletion() || reduced()) return;
  if (control.has_meta(ENTERED)) return;
  // Marked only after the reduced-motion check, so a control skipped for that reason can still
  // fade in later.
  control.set_meta(ENTERED, true);
  // Read before it is set to zero, so a control at 0.6 fades from 0 to 0.6 and not to full
  // opacity.
  const float opacity = control.opacity();
  control.set_opacity(0.0f);
  keep(control, "enter", tween_parallel(control, {{"opacity", opacity}}, duration));
}

void ui_motion::page_enter(std::map<std::string, vaq::engine::Json>& memos, const std::string& key,
                           const std::vector<Control*>& views) {
  const auto memo = memos.find("motion_page");
  if (memo != memos.end() && memo->second.is_string() && memo->second.get<std::string>() == key) return;
  // Stored before the chat page returns early, so leaving the chat counts as a page change.
  memos["motion_page"] = key;
  if (key == FRIEND_CHAT) return;
  for (Control* view : views) {
    if (view && !view->is_queued_for_deletion()) enter(*view);
  }
}

}  // namespace vaq::shell
