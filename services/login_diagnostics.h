#pragma once
// A short rolling log of the sign-in, saving and restoring steps of this device, so a player can
// copy it and report why the automatic sign-in failed. Lines carry step names and flags only:
// never a password, token or e-mail address.
#include <string>
#include <string_view>

#include "engine/core/clock.h"

namespace vaq::services {

class login_diagnostics {
 public:
  static constexpr std::size_t MAX_LINES = 60;

  // Line times come from the clock's Unix time, shown in the device's local time.
  login_diagnostics(std::string file_path, const vaq::engine::Clock& clock);

  // Appends one line; every failure is silent, the log never stops a sign-in.
  void record(std::string_view event) const;
  // The file's text exactly as stored, or "无本机记录" when there is none.
  std::string report() const;

  const std::string& file_path() const { return file_path_; }
  // login_diagnostics.json in the per-user data folder.
  static std::string default_path();

  // "true" / "false", the way flags are written inside events.
  static std::string flag(bool value) { return value ? "true" : "false"; }

 private:
  std::string local_time_text() const;

  std::string file_path_;
  const vaq::engine::Clock& clock_;
};

}  // namespace vaq::services
