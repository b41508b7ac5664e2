/*
 * Converts bytes to Base64 text and back in the standard or URL alphabet. Both directions collect
 * bits in an integer and move them in groups of six. Decoding is strict: it returns nothing for a
 * foreign character, an impossible length, wrong padding or stray bits at the end.
 */
#include "engine/io/base64.h"

#include <array>

namespace vaq::engine {
namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverts an alphabet into a lookup by byte value, with -1 for characters outside it.
std::array<int, 256> reverse_table(const char* alphabet) {
  std::array<int, 256> t{};
  t.fill(-1);
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  return t;
}

}  // namespace

std::string Base64::encode(std::string_view bytes, Base64Alphabet alphabet, bool pad) {
  const char* a = alphabet == Base64Alphabet::url ? kUrl : kStandard;
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += a[(v >> 18) & 63];
    out += a[(v >> 12) & 63];
    out += a[(v >> 6) & 63];
    out += a[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  // One byte left over fills two characters, the second ending in four zero bits: 0x41 becomes
  // "QQ==".
  if (rest == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += a[(v >> 18) & 63];
    out += a[(v >> 12) & 63];
    if (pad) out += "==";
  } else if (rest == 2) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += a[(v >> 18) & 63];
    out += a[(v >> 12) & 63];
    out += a[(v >> 6) & 63];
    if (pad) out += '=';
  }
  return out;
}

std::optional<std::string> Base64::decode(std::string_view text, Base64Alphabet alphabet) {
  static const auto kStandardRev = reverse_table(kStandard);
  static const auto kUrlRev = reverse_table(kUrl);
  const auto& rev = alphabet == Base64Alphabet::url ? kUrlRev : kStandardRev;
  std::size_t padding = 0;
  // Strips at most two signs; a third stays in the text and fails the table lookup.
  while (!text.empty() && text.back() == '=' && padding < 2) {
    text.remove_suffix(1);
    ++padding;
  }
  // A single character in the last group carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  if (padding > 0 && (text.size() + padding) % 4 != 0) return std::nullopt;
  // The standard alphabet requires its padding, while URL text may leave it out.
  if (alphabet == Base64Alphabet::standard && padding == 0 && text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  for (unsigned char c : text) {
    int v = rev[c];
    if (v < 0) return std::nullopt;
    // Old bits are left to fall off the top; at most the low 12 are still needed.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // Leftover bits must be zero, so every text has exactly one decoding.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

}  // namespace vaq::engine
