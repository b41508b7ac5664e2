/*
 * Converts between UTF-8 bytes and code points, so that lengths and trimming work on characters.
 * Decode and encode are the base: length counts decoded points, and trim decodes, narrows a range
 * and encodes just that range. A byte that does not fit a sequence travels through as a reserved
 * code point and comes out as the same byte.
 */
#include "model/text.h"

namespace vaq::model::text {
namespace {

// Length of the UTF-8 sequence that begins with `lead`, 0 for a byte that cannot begin one.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Malformed bytes are kept as U+DC80..U+DCFF so that encode gives the same bytes back.
constexpr char32_t RAW_BYTE_BASE = 0xDC00;

}  // namespace

std::vector<char32_t> decode(std::string_view utf8) {
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise widen to a
    // negative value.
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t n = sequence_length(lead);
    // The bounds test comes before any continuation byte is read; a sequence cut off by the end of
    // the text skips the loop below.
    bool ok = n > 0 && i + n <= utf8.size();
    // The mask keeps the payload bits of the lead byte. For C3 A9, C3 gives 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9.
    char32_t c = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; ok && k < n; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!ok) {
      // One byte is consumed, not the whole expected sequence, so E5 41 still yields the letter 41
      // after the raw E5. Bytes below 0x80 cannot get here, which keeps the value within the
      // reserved range.
      out.push_back(RAW_BYTE_BASE + lead);
      ++i;
      continue;
    }
    out.push_back(c);
    i += n;
  }
  return out;
}

std::string encode(const std::vector<char32_t>& code_points, std::size_t begin, std::size_t end) {
  std::string out;
  // The range is half open and cut at the size of the vector; a begin at or past the end gives an
  // empty string.
  for (std::size_t i = begin; i < end && i < code_points.size(); ++i) {
    char32_t c = code_points[i];
    if (c >= RAW_BYTE_BASE + 0x80 && c <= RAW_BYTE_BASE + 0xFF) out += static_cast<char>(c - RAW_BYTE_BASE);
    else append_utf8(c, out);
  }
  return out;
}

std::size_t length(std::string_view utf8) { return decode(utf8).size(); }

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Text made only of blanks ends with begin equal to end and gives an empty string. A stray byte A0
// is kept, since it decodes to a raw-byte value and not to the no-break space.
std::string trim(std::string_view utf8) {
  auto points = decode(utf8);
  std::size_t begin = 0;
  std::size_t end = points.size();
  while (begin < end && is_white_space(points[begin])) ++begin;
  while (end > begin && is_white_space(points[end - 1])) --end;
  return encode(points, begin, end);
}

bool starts_with(std::string_view text, std::string_view prefix) {
  // Compares bytes. A text shorter than the prefix yields a shorter piece and so false, and an
  // empty prefix matches any text.
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace vaq::model::text
