/*
 * Composes a font for a text from the primary face and just those fallback faces the text needs.
 * fallback_set() reduces the text to a bit mask, and get_font() uses that mask as the cache key,
 * so texts with the same needs share one composed font. The faces are loaded together on first use
 * and stay loaded.
 */
#include "ui/kit/chat_fonts.h"

#include <map>

#include "engine/io/paths.h"
#include "engine/text/utf8_decode.h"

namespace vaq::ui::chat_fonts {

using vaq::engine::Font;
using vaq::engine::FontFace;
using vaq::engine::FontFaceRef;

namespace {

struct loaded_fonts {
  Font primary;
  std::vector<FontFaceRef> fallbacks;  // null where a file did not load
  std::map<std::uint32_t, Font> cache;
};

loaded_fonts& fonts() {
  static loaded_fonts state = [] {
    loaded_fonts s;
    const std::string folder = vaq::engine::Paths::resolve(FOLDER);
    s.primary = Font::from_file(folder + PRIMARY);
    for (std::size_t i = 0; i < FALLBACKS().size(); ++i) {
      vaq::engine::FaceOptions options;
      if (i == 0) {
        // Colour emoji read small beside text at their natural size.
        options.scale = 1.25f;
        options.scale_min_size = 16.0f;
        options.scale_max_size = 64.0f;
      }
      // A face that failed to load is still pushed, because position k here has to match entry k
      // of FALLBACKS() and bit k of the mask.
      s.fallbacks.push_back(FontFace::load(folder + FALLBACKS()[i], options));
    }
    return s;
  }();
  return state;
}

}  // namespace

const std::vector<std::string>& FALLBACKS() {
  // Order is meaningful: the first face that has a character wins, and the emoji font must stay
  // first, since index 0 gets the scaling and the bit that is always set. The 27 entries use bits
  // 0 to 26 of a 32-bit mask.
  static const std::vector<std::string> files = {
      "NotoColorEmoji.ttf",          "NotoSansCJKsc-Regular.otf",     "NotoSansSymbols2-Regular.ttf",
      "NotoSansThai-Regular.ttf",    "NotoSansArabic-Regular.ttf",    "NotoSansKannada-Regular.ttf",
      "NotoSerifTibetan-Regular.ttf", "NotoSansCanadianAboriginal-Regular.ttf", "NotoSansYi-Regular.ttf",
      "NotoSansLao-Regular.ttf",     "NotoSansSinhala-Regular.ttf",   "NotoSansGeorgian-Regular.ttf",
      "NotoSansArmenian-Regular.ttf", "NotoSansGurmukhi-Regular.ttf", "NotoSansBengali-Regular.ttf",
      "NotoSansDevanagari-Regular.ttf", "NotoSansGujarati-Regular.ttf", "NotoSansOriya-Regular.ttf",
      "NotoSansTamil-Regular.ttf",   "NotoSansTelugu-Regular.ttf",    "NotoSansMalayalam-Regular.ttf",
      "NotoSansKhmer-Regular.ttf",   "NotoSansMyanmar-Regular.ttf",   "NotoSansHebrew-Regular.ttf",
      "NotoSansEthiopic-Regular.ttf", "NotoSansSymbols-Regular.ttf",  "NotoSansMath-Regular.ttf"};
  return files;
}

Font primary_font() { return fonts().primary; }

std::uint32_t fallback_set(std::string_view text) {
  loaded_fonts& f = fonts();
  std::uint32_t set = 1u;  // the emoji font, always
  const FontFaceRef primary = f.primary.valid() ? f.primary.primary() : nullptr;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const char32_t cp = vaq::engine::text_detail::decode_utf8(text, i, length);
    // Advancing by at least one byte keeps the loop moving even if the decoder reports a length of
    // zero.
    i += length > 0 ? length : 1;
    if (primary && primary->has_char(cp)) continue;
    for (std::size_t k = 0; k < f.fallbacks.size(); ++k) {
      if (f.fallbacks[k] && f.fallbacks[k]->has_char(cp)) {
        // A character first found in fallbacks[3] turns the mask 1 into 1 | 8 = 9. One that no
        // face has leaves the mask unchanged.
        set |= 1u << k;
        break;
      }
    }
  }
  return set;
}

Font get_font(std::string_view text) {
  loaded_fonts& f = fonts();
  if (!f.primary.valid()) return Font::default_font();
  const std::uint32_t set = fallback_set(text);
  if (const auto it = f.cache.find(set); it != f.cache.end()) return it->second;
  std::vector<FontFaceRef> chain;
  for (std::size_t k = 0; k < f.fallbacks.size(); ++k)
    if ((set >> k) & 1u && f.fallbacks[k]) chain.push_back(f.fallbacks[k]);
  // The whole cache is emptied at the limit, before the new entry goes in. Fonts are returned by
  // value, so callers keep theirs.
  if (f.cache.size() >= CACHE_LIMIT) f.cache.clear();
  Font composed = f.primary.with_fallbacks(chain);
  f.cache.emplace(set, composed);
  return composed;
}

std::size_t cached_fonts() { return fonts().cache.size(); }

}  // namespace vaq::ui::chat_fonts
