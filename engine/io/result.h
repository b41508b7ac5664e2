#pragma once
// A value or the reason it could not be produced; never thrown.
#include <string>
#include <utility>

namespace vaq::engine {

template <class T>
struct IoResult {
  T value{};
  std::string error;  // empty on success

  bool ok() const { return error.empty(); }
  static IoResult success(T v) { return IoResult{std::move(v), {}}; }
  static IoResult failure(std::string why) { return IoResult{T{}, why.empty() ? "failed" : std::move(why)}; }
};

}  // namespace vaq::engine
