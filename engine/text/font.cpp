/*
 * Finds fonts installed on the system through fontconfig and combines them into an ordered list of
 * faces. A family name is resolved to a file and face index, which is then loaded. The first face
 * that has a character is used for it, so the order of fallbacks matters. The with_ methods return
 * changed copies and leave the original font alone.
 */
#include "engine/text/font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace vaq::engine {

Font Font::from_file(const std::string& path, FaceOptions options) {
    return Font(FontFace::load(path, options));
}

SystemFontFile find_system_font(const std::string& family) {
    SystemFontFile best;
    if (family.empty() || !FcInit()) return best;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, os);
    // Higher than a real score, so the first usable font is taken.
    int best_score = 1 << 30;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* f = set->fonts[i];
        // FcFontList matches any of a font's family names; insist on an exact one.
        bool exact = false;
        FcChar8* fam = nullptr;
        // A font may carry several family names; one match is enough, and letter case is ignored.
        for (int k = 0; FcPatternGetString(f, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
            if (strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) == 0) exact = true;
        FcChar8* file = nullptr;
        if (!exact || FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch) continue;
        // These values stand when the font does not state the property, since a failed get leaves
        // them untouched.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(f, FC_INDEX, 0, &index);
        FcPatternGetInteger(f, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(f, FC_SLANT, 0, &slant);
        // Lower is better. An upright bold font scores 200 - 80 = 120 and a regular italic 1000,
        // so upright wins over the right weight. On a tie the first listed stays.
        const int score = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
        if (score < best_score) {
            best_score = score;
            // The name belongs to the font set, so it is taken before the set is destroyed below.
            best.path = reinterpret_cast<const char*>(file);
            best.face_index = index;
        }
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
    return best;
}

Font Font::from_system_family(std::initializer_list<std::string> families) {
    return from_system_family(std::vector<std::string>(families));
}

Font Font::from_system_family(const std::vector<std::string>& families) {
    for (const std::string& family : families) {
        const SystemFontFile file = find_system_font(family);
        if (file.path.empty()) continue;
        FaceOptions options;
        options.face_index = file.face_index;
        Font f = from_file(file.path, options);
        // A file that is found but cannot be loaded also moves the search on to the next family.
        if (f.valid()) return f;
    }
    return {};
}

const Font& Font::default_font() {
    // The search runs once, on the first call, and later calls return the same font.
    static const Font font = [] {
        Font f = from_system_family({"Noto Sans CJK SC", "Noto Sans", "DejaVu Sans"});
        const Font emoji = from_system_family({"Noto Color Emoji"});
        // Emoji go last, so they serve only characters the text font lacks. Without a text font
        // the emoji font is returned alone, even if it is invalid.
        if (f.valid() && emoji.valid()) f = f.with_fallbacks(emoji);
        return f.valid() ? f : emoji;
    }();
    return font;
}

Font Font::with_fallback(const FontFaceRef& face) const {
    Font f = *this;
    // Null faces and ones already in the list are skipped, so a face keeps its first place.
    if (face && std::find(f.m_faces.begin(), f.m_faces.end(), face) == f.m_faces.end())
        f.m_faces.push_back(face);
    return f;
}

Font Font::with_fallbacks(const std::vector<FontFaceRef>& faces) const {
    Font f = *this;
    for (const FontFaceRef& face : faces) f = f.with_fallback(face);
    return f;
}

Font Font::with_embolden(float strength) const {
    Font f = *this;
    f.m_embolden = std::max(0.0f, strength);
    return f;
}

int Font::face_for(char32_t cp) const {
    for (std::size_t i = 0; i < m_faces.size(); ++i)
        if (m_faces[i]->has_char(cp)) return static_cast<int>(i);
    return -1;
}

std::uint64_t Font::key() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const FontFaceRef& f : m_faces) mix(f->id());
    // The strength is rounded to thousandths: 0.5 mixes in 500, and strengths that round alike
    // share a key. Faces are mixed in list order, so their order affects the key as well.
    mix(static_cast<std::uint64_t>(std::lround(m_embolden * 1000.0f)) + 0x9e37u);
    return h;
}

}  // namespace vaq::engine
