#pragma once
// A host for the kit's views in tests: a busy flag, a status line, recorded navigation,
// re-renders and confirmations, and settable display metrics and card preferences.
#include <functional>
#include <string>
#include <vector>

#include "ui/kit/kit_host.h"

namespace vaq::ui::testing {

class test_host : public kit_host {
 public:
  bool busy = false;
  std::string status_line;
  std::vector<std::string> visited;
  int renders = 0;
  std::vector<std::string> confirmations;
  std::function<void()> pending;
  vaq::engine::DisplayMetrics metrics;
  bool foil_on = true;
  bool reduced = false;
  int bounces = 0;
  int entered = 0;

  bool cloud_busy() const override { return busy; }
  std::string feedback() const override { return status_line; }
  void _go_to(const std::string& target) override { visited.push_back(target); }
  void _render() override { ++renders; }
  void _confirm(const std::string& message, std::function<void()> action) override {
    confirmations.push_back(message);
    pending = std::move(action);
  }
  vaq::engine::DisplayMetrics display() const override { return metrics; }
  bool foil_effect() const override { return foil_on; }
  bool reduced_motion() const override { return reduced; }
  void press_bounce(vaq::engine::Control&) override { ++bounces; }
  void enter_motion(vaq::engine::Control&) override { ++entered; }
};

}  // namespace vaq::ui::testing
