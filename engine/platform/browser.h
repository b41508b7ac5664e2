#pragma once
// Opens a web address in the system's browser. Only http and https addresses are handed on:
// anything else (file:, javascript:, a program path) is refused.
#include <string>
#include <vector>

namespace vaq::engine {

class Browser {
 public:
  virtual ~Browser() = default;
  // Returns the error, empty on success.
  virtual std::string open_url(const std::string& url) = 0;
  static bool is_web_address(const std::string& url);
};

class SdlBrowser final : public Browser {
 public:
  std::string open_url(const std::string& url) override;
};

// Keeps the addresses instead of opening them (tests).
class RecordingBrowser final : public Browser {
 public:
  std::string open_url(const std::string& url) override;
  const std::vector<std::string>& opened() const { return m_opened; }

 private:
  std::vector<std::string> m_opened;
};

}  // namespace vaq::engine
