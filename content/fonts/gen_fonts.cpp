// Puts the chosen system fonts into the resource folder under the packaged file names:
//   vaq-gen-fonts FONTS_JSON RES_DIR STAMP
// A source that is a collection gives the face named in the list.

#include <cstdio>

#include "content/files.h"
#include "content/fonts/font_face.h"
#include "content/json.h"

using namespace vaq::content;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vaq-gen-fonts FONTS_JSON RES_DIR STAMP\n");
    return 2;
  }
  auto text = read_file(argv[1]);
  auto list = text ? parse_json(*text) : std::nullopt;
  if (!list || !list->is_array()) {
    std::fprintf(stderr, "vaq-gen-fonts: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path root = argv[2];
  std::string stamp;
  for (const Json& entry : *list) {
    const std::string source = text_or(entry, "source", ""), target = text_or(entry, "target", "");
    auto bytes = read_file(source);
    if (!bytes) {
      std::fprintf(stderr, "vaq-gen-fonts: %s is missing; install the Debian package %s (scripts/setup)\n",
                   source.c_str(), text_or(entry, "package", "?").c_str());
      return 1;
    }
    std::optional<std::string> font = *bytes;
    if (entry.contains("face")) font = extract_face(*bytes, text_or(entry, "face", ""));
    if (!font || !write_if_changed(root / target, *font)) {
      std::fprintf(stderr, "vaq-gen-fonts: cannot make %s from %s\n", target.c_str(), source.c_str());
      return 1;
    }
    stamp += target + " " + std::to_string(font->size()) + "\n";
  }
  return write_file(argv[3], stamp) ? 0 : 1;
}
