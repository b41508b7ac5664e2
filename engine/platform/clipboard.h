#pragma once
// The system clipboard (text only). SdlClipboard needs SDL's video part running (the window);
// MemoryClipboard stands in for tests and headless runs.
#include <string>

namespace vaq::engine {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string text() const = 0;
  virtual void set_text(const std::string& text) = 0;
};

class SdlClipboard final : public Clipboard {
 public:
  std::string text() const override;
  void set_text(const std::string& text) override;
};

class MemoryClipboard final : public Clipboard {
 public:
  std::string text() const override { return m_text; }
  void set_text(const std::string& text) override { m_text = text; }

 private:
  std::string m_text;
};

}  // namespace vaq::engine
