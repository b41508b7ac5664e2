#pragma once
// The host every view of the kit is built with: the part of the shell controller that views
// read (busy flag, status line, display metrics) and call (navigation, re-render, confirmation),
// plus the card scene. The shell's controller is adapted to it; tests give a small one.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/display.h"
#include "ui/kit/card_context.h"
#include "ui/kit/kit_action.h"

namespace vaq::ui {

class memory_card;

// Makes card components wired to one card context (the shell's `CardScene`).
class card_scene {
 public:
  explicit card_scene(card_context* context = nullptr) : m_context(context) {}
  std::unique_ptr<memory_card> instantiate() const;
  card_context* context() const { return m_context; }

 private:
  card_context* m_context;
};

class kit_host : public card_context {
 public:
  static constexpr const char* HOME = "主页";

  // Every backend operation runs under this flag; controls built meanwhile are disabled.
  virtual bool cloud_busy() const = 0;
  // The text of the status line `feedback`, which every view repeats in its footer.
  virtual std::string feedback() const = 0;
  virtual void _go_to(const std::string& target) = 0;
  // Asks for a re-render of the page (run at the end of the frame).
  virtual void _render() = 0;
  // Asks the player and runs action on confirmation.
  virtual void _confirm(const std::string& message, std::function<void()> action) = 0;
  // The display's safe area and screen transform (read on Android and iOS only).
  virtual vaq::engine::DisplayMetrics display() const { return {}; }
  virtual card_scene CardScene() { return card_scene(this); }
};

}  // namespace vaq::ui
