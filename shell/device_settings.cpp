/*
 * Keeps one process-wide record of device preferences, stores it in a config file and applies it
 * to the audio buses and the window. Entering the tree loads the file over the defaults and
 * applies the result; later edits go through `change`, which saves first and only then adopts and
 * applies the new record. The static getters read the shared record, so they work without an
 * instance and give defaults until a file is loaded.
 */
#include "shell/device_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/audio_mixer.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"

namespace vaq::shell {
namespace {

constexpr const char* SECTION = "device";
// Paired by position with `BUSES`: `apply` uses one index for both, so a new entry needs its
// partner and a longer loop.
const char* const VOLUMES[] = {"master", "music", "sfx", "notification"};
const char* const BUSES[] = {"Master", "Music", "SFX", "Notification"};

Json& record() {
  static Json current = device_settings::DEFAULTS();
  return current;
}

bool is_volume(const std::string& key) {
  return std::find(std::begin(VOLUMES), std::end(VOLUMES), key) != std::end(VOLUMES);
}

// A finite number (integer or real, never a switch), clamped to 0..1.
std::optional<double> volume_of(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double v = value.get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return std::clamp(v, 0.0, 1.0);
}

// Compares switches and texts only; volumes go through `volume_of` instead.
bool same_kind(const Json& a, const Json& b) {
  return (a.is_boolean() && b.is_boolean()) || (a.is_string() && b.is_string());
}

// The email is kept only while `remember` is on. Both loading and changing call this, so switching
// it off also removes the address from the file at the next save.
void forget_email_unless_remembered(Json& r) {
  if (!r["remember"].get<bool>()) r["email"] = "";
}

}  // namespace

// The keys here decide what is read from the file and what `change` accepts; their types decide
// which stored values are taken.
const Json& device_settings::DEFAULTS() {
  static const Json defaults = {
      {"master", 0.8},     {"music", 0.5},         {"sfx", 0.7},     {"notification", 0.5},
      {"mute", false},     {"background_mute", true}, {"motion", true}, {"reduced", false},
      {"foil", true},      {"fullscreen", false},  {"auto_login", false}, {"remember", false},
      {"email", ""}};
  return defaults;
}

const Json& device_settings::values() { return record(); }
bool device_settings::value_bool(const std::string& key) { return record().value(key, false); }
double device_settings::value_real(const std::string& key) { return record().value(key, 0.0); }
std::string device_settings::value_text(const std::string& key) { return record().value(key, std::string()); }
bool device_settings::reduced() { return !value_bool("motion") || value_bool("reduced"); }
void device_settings::reset_values() { record() = DEFAULTS(); }

device_settings::device_settings(std::string path, vaq::engine::AudioMixer* mixer)
    : m_path(std::move(path)), m_mixer(mixer) {
  set_name("device_settings");
}

void device_settings::on_enter_tree() {
  // Entering the tree again must not reload the file over the current record.
  if (m_loaded) return;
  m_loaded = true;
  load_settings();
  apply();
}

// Each key falls back on its own: a missing or wrongly typed entry keeps its default while the
// others still load. A stored volume of 1.7 becomes 1.0.
void device_settings::load_settings() {
  Json next = DEFAULTS();
  vaq::engine::ConfigFile file;
  if (vaq::engine::Files::exists(m_path) && file.load(m_path).empty()) {
    for (auto& [key, fallback] : DEFAULTS().items()) {
      const auto stored = file.get(SECTION, key);
      if (!stored) continue;
      if (is_volume(key)) {
        if (const auto v = volume_of(*stored)) next[key] = *v;
      } else if (same_kind(*stored, fallback)) {
        next[key] = *stored;
      }
    }
  }
  forget_email_unless_remembered(next);
  record() = std::move(next);
}

std::string device_settings::save(const Json& r) const {
  vaq::engine::ConfigFile file;
  for (auto& [key, value] : r.items()) {
    // Volumes are always written as reals so a whole 1 reads back as a volume.
    file.set(SECTION, key, is_volume(key) ? Json(value.get<double>()) : value);
  }
  return file.save(m_path);
}

std::string device_settings::change(const std::string& key, const Json& value) {
  if (!DEFAULTS().contains(key)) return UNKNOWN_KEY;
  const Json before = record();
  Json next = before;
  if (is_volume(key)) {
    const auto v = volume_of(value);
    // A value that is not a finite number leaves the volume as it was.
    next[key] = v ? *v : before[key].get<double>();
  } else {
    next[key] = value;
  }
  forget_email_unless_remembered(next);
  // Saving comes before adopting, so a failed write leaves the record, the sound and the window
  // unchanged.
  if (!save(next).empty()) return SAVE_ERROR;
  record() = std::move(next);
  apply();
  return "";
}

void device_settings::apply() {
  const Json& r = record();
  if (m_mixer) {
    for (int i = 0; i < 4; ++i) {
      const double level = r[VOLUMES[i]].get<double>();
      m_mixer->ensure_bus(BUSES[i]);
      // Turns the linear level into decibels: 0.8 gives about -1.9 dB. The floor of 0.0001, or -80
      // dB, avoids the logarithm of zero.
      m_mixer->set_bus_volume_db(BUSES[i], 20.0 * std::log10(std::max(level, 0.0001)));
      bool mute = level <= 0.0;
      // Only the master bus follows the mute switches, including the one for an unfocused or
      // suspended window.
      if (i == 0) {
        mute = mute || r["mute"].get<bool>() ||
               (r["background_mute"].get<bool>() && (m_unfocused || m_suspended));
      }
      m_mixer->set_bus_mute(BUSES[i], mute);
    }
  }
  if (!mobile && is_inside_tree() && is_fullscreen && set_fullscreen) {
    const bool wanted = r["fullscreen"].get<bool>();
    // The window is asked first, so applying a volume change does not set the same mode again.
    if (is_fullscreen() != wanted) set_fullscreen(wanted);
  }
}

// Focus is passing state: it is applied but never written to the record or the file.
void device_settings::set_unfocused(bool on) {
  m_unfocused = on;
  apply();
}

void device_settings::set_suspended(bool on) {
  m_suspended = on;
  apply();
}

}  // namespace vaq::shell
