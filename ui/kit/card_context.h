#pragma once
// What a card component reads from the running program: the device's foil and motion
// preferences, the press bounce of the interface motion service, the card art cache and the
// foil pattern list. The defaults stand for a program without those services.
#include "engine/gui/control.h"
#include "model/foil_patterns.h"

namespace vaq::ui {

class card_art;

class card_context {
 public:
  virtual ~card_context() = default;
  // The device preference `foil`.
  virtual bool foil_effect() const { return true; }
  // The device preferences' `reduced()`.
  virtual bool reduced_motion() const { return false; }
  // The press bounce; absent service: no bounce.
  virtual void press_bounce(vaq::engine::Control&) {}
  // The fade-in of sheets and card views; skipped under reduced motion by the service.
  virtual void enter_motion(vaq::engine::Control&) {}
  virtual card_art& art();
  // The foil pattern list (data/foil_patterns.json in file order).
  virtual const vaq::model::FoilPatterns& foils() const;
};

// The packaged pattern list, read once.
const vaq::model::FoilPatterns& packaged_foils();

}  // namespace vaq::ui
