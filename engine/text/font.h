#pragma once
// A font as controls use it: a primary face and an ordered chain of fallback faces, tried in
// order for each character. There is no implicit fall back to system fonts; a chain holds
// exactly the faces it was given.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/text/font_face.h"

namespace vaq::engine {

class Font {
public:
    Font() = default;
    explicit Font(FontFaceRef primary) { if (primary) m_faces.push_back(std::move(primary)); }

    // A font from one file; invalid when the file is not a font.
    static Font from_file(const std::string& path, FaceOptions options = {});
    // The first of the given family names that an installed system font has exactly (no
    // substitution); invalid when none does.
    static Font from_system_family(std::initializer_list<std::string> families);
    static Font from_system_family(const std::vector<std::string>& families);
    // The engine's default interface font: a CJK sans serif with colour emoji after it.
    static const Font& default_font();

    bool valid() const { return !m_faces.empty(); }
    const std::vector<FontFaceRef>& faces() const { return m_faces; }
    const FontFaceRef& primary() const { return m_faces.front(); }

    // A copy with more fallback faces appended (in order, skipping faces already present).
    Font with_fallback(const FontFaceRef& face) const;
    Font with_fallbacks(const std::vector<FontFaceRef>& faces) const;
    Font with_fallbacks(const Font& other) const { return with_fallbacks(other.faces()); }
    Font with_embolden(float strength) const;
    float embolden() const { return m_embolden; }

    // Index in faces() of the first face that has the character, or -1.
    int face_for(char32_t cp) const;
    // A key that identifies the chain and its options, for caches.
    std::uint64_t key() const;

    bool operator==(const Font& o) const { return key() == o.key(); }

private:
    std::vector<FontFaceRef> m_faces;
    float m_embolden = 0.0f;
};

// fontconfig lookup by exact family name: the file path and face index of the regular style,
// or an empty path.
struct SystemFontFile {
    std::string path;
    int face_index = 0;
};
SystemFontFile find_system_font(const std::string& family);

}  // namespace vaq::engine
