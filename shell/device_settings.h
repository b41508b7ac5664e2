#pragma once
// The per-device preferences: four volumes, two mutes, motion and foil switches, full screen and
// the two sign-in conveniences. One record per process, readable from anywhere; only `change`
// alters it. Saved to device_settings.cfg at every change; applied to the audio buses and the
// window mode.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/io/json.h"

namespace vaq::engine {
class AudioMixer;
}

namespace vaq::shell {

using Json = vaq::engine::Json;

class device_settings : public vaq::engine::Node {
 public:
  static constexpr const char* FILE_NAME = "device_settings.cfg";
  static constexpr const char* SAVE_ERROR = "设置未能保存，请检查设备存储空间。";
  static constexpr const char* UNKNOWN_KEY = "未知设置。";

  // The 13 keys in file order with their defaults.
  static const Json& DEFAULTS();
  // The process-wide record.
  static const Json& values();
  static bool value_bool(const std::string& key);
  static double value_real(const std::string& key);
  static std::string value_text(const std::string& key);
  // Motion off or reduced motion on.
  static bool reduced();

  // `path` is the settings file; `mixer` may be null (no sound output).
  device_settings(std::string path, vaq::engine::AudioMixer* mixer);
  std::string_view type_name() const override { return "device_settings"; }

  // Desktop window mode: the shell wires these to the window (absent headless).
  std::function<bool()> is_fullscreen;
  std::function<void(bool)> set_fullscreen;
  bool mobile = false;

  void load_settings();
  std::string change(const std::string& key, const Json& value);
  void apply();

  // Application notices.
  void set_unfocused(bool on);
  void set_suspended(bool on);
  bool unfocused() const { return m_unfocused; }
  bool suspended() const { return m_suspended; }
  const std::string& path() const { return m_path; }

  // Resets the process-wide record to the defaults (a new run in tests).
  static void reset_values();

 protected:
  void on_enter_tree() override;

 private:
  std::string save(const Json& record) const;

  std::string m_path;
  vaq::engine::AudioMixer* m_mixer;
  bool m_unfocused = false;
  bool m_suspended = false;
  bool m_loaded = false;
};

}  // namespace vaq::shell
