#include "engine/text/line_breaker.h"

#include <linebreak.h>

namespace vaq::engine {

std::vector<BreakAfter> line_breaks(std::string_view utf8, const std::string& language) {
    static const bool initialised = [] {
        init_linebreak();
        return true;
    }();
    (void)initialised;
    std::vector<BreakAfter> out(utf8.size(), BreakAfter::No);
    if (utf8.empty()) return out;
    std::vector<char> brks(utf8.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(utf8.data()), utf8.size(),
                        language.c_str(), brks.data());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (brks[i] == LINEBREAK_MUSTBREAK) out[i] = BreakAfter::Must;
        else if (brks[i] == LINEBREAK_ALLOWBREAK) out[i] = BreakAfter::Allow;
    }
    // The end of the text is always a mandatory break for libunibreak; it is no break between
    // two characters, so callers should not see it as one.
    if (out.back() == BreakAfter::Must && utf8.back() != '\n') out.back() = BreakAfter::Allow;
    return out;
}

std::vector<std::string> break_pieces(std::string_view utf8, const std::string& language) {
    const std::vector<BreakAfter> brks = line_breaks(utf8, language);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (brks[i] != BreakAfter::No) {
            pieces.emplace_back(utf8.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < utf8.size()) pieces.emplace_back(utf8.substr(start));
    return pieces;
}

}  // namespace vaq::engine
