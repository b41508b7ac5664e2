#pragma once
// Stand-ins for the Android plug-in singletons. The desktop build has neither (the platform hands
// out no instance); tests use the Test… implementations below.
#include <string>
#include <vector>

namespace vaq::engine {

// Keeps the saved sign-in in the device's protected storage.
class VaqSessionStore {
 public:
  virtual ~VaqSessionStore() = default;
  // The empty text on success, else a short error text.
  virtual std::string saveSession(const std::string& json_text) = 0;
  virtual void beginLoad() = 0;
  // The empty text while a read runs; then {"data": {...} or {}, "error": "..."} as JSON text.
  virtual std::string pollLoad() = 0;
  virtual void clearSession() = 0;
  virtual std::string diagnostics() = 0;
};

// Reports the self-updater's state.
class VaqAppUpdater {
 public:
  virtual ~VaqAppUpdater() = default;
  // JSON text of an object describing the updater's current state.
  virtual std::string pollUpdate() = 0;
};

// In memory: saves succeed unless save_error is set; a load answers after load_polls empty polls.
class TestSessionStore final : public VaqSessionStore {
 public:
  std::string saveSession(const std::string& json_text) override;
  void beginLoad() override;
  std::string pollLoad() override;
  void clearSession() override;
  std::string diagnostics() override;

  std::string stored;       // the saved JSON text, empty when none
  std::string save_error;   // returned by the next saves when set
  std::string load_error;   // reported by loads when set
  int load_polls = 0;       // empty answers before a load completes
  int saves = 0, clears = 0;

 private:
  bool m_loading = false;
  int m_polls_left = 0;
};

class TestAppUpdater final : public VaqAppUpdater {
 public:
  std::string pollUpdate() override {
    ++polls;
    return state;
  }
  std::string state = "{}";
  int polls = 0;
};

}  // namespace vaq::engine
