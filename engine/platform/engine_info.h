#pragma once
// The engine's name and version for the about page, and the licences of the components the
// client ships with.
#include <string>
#include <vector>

namespace vaq::engine {

struct ComponentLicence {
  std::string component;  // "SDL2"
  std::string licence;    // SPDX identifier, "Zlib"
  std::string text;       // the notice to show
};

class EngineInfo {
 public:
  static std::string name();
  static std::string version();
  static std::string licence_text();
  static const std::vector<ComponentLicence>& components();
  // Every component notice, joined with line breaks, for the licences dialog.
  static std::string components_text();
};

}  // namespace vaq::engine
