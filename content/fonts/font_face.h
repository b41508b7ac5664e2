#pragma once
// One face out of an OpenType collection (.ttc), written as a stand-alone font file: the packaged
// font names are single faces, while Debian ships some faces only inside collections.

#include <optional>
#include <string>
#include <vector>

namespace vaq::content {

// The family names (name id 1) of the faces of a collection, or of a single font.
std::vector<std::string> face_families(const std::string& font_bytes);
// The face whose family is `family` as a font file of its own; nothing when there is none.
// A single font (no collection) is returned unchanged when its family matches.
std::optional<std::string> extract_face(const std::string& font_bytes, const std::string& family);

}  // namespace vaq::content
