/*
 * Recognises a picture by its leading bytes and extracts its dimensions from them. read_header
 * calls sniff and passes the bytes to the parser for that format, so each parser can rely on the
 * signature being present but must check further lengths itself. A parser that meets something
 * malformed returns its format with 0 × 0, which callers treat as unreadable.
 */
#include "engine/image/image_probe.h"

#include <cstring>

namespace vaq::engine {
namespace {

// None of these readers checks bounds; the caller must have done so. Going through unsigned char
// keeps bytes from 0x80 up from being sign-extended into the higher bits.
std::uint32_t be16(std::string_view b, std::size_t at) {
  return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t be32(std::string_view b, std::size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }
std::uint32_t le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t le24(std::string_view b, std::size_t at) {
  return le16(b, at) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16);
}

ImageHeader png_header(std::string_view b) {
  ImageHeader h{ImageFormat::png};
  // 24 bytes cover the 8-byte signature, the chunk's length and type, and the two 4-byte
  // dimensions at 16 and 20.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return h;
  std::uint32_t w = be32(b, 16), hgt = be32(b, 20);
  // The upper bound keeps the casts to int from turning negative.
  if (w > 0 && hgt > 0 && w < 0x7fffffff && hgt < 0x7fffffff) {
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(hgt);
  }
  return h;
}

// The range also contains three markers that are not frame headers: C4 holds Huffman tables, C8 is
// reserved and CC holds arithmetic coding conditions.
bool is_sof(unsigned char m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

ImageHeader jpeg_header(std::string_view b) {
  ImageHeader h{ImageFormat::jpeg};
  // Walks the segments from just after the two-byte start marker until a frame header turns up.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return h;
    unsigned char marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) { ++at; continue; }  // fill bytes
    // These markers stand alone, with no length field to skip by.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { at += 2; continue; }
    if (marker == 0xD9 || marker == 0xDA) return h;  // end or scan before any frame header
    std::uint32_t len = be16(b, at + 2);
    // The length counts its own two bytes, so anything below 2 is malformed.
    if (len < 2) return h;
    if (is_sof(marker)) {
      if (at + 9 > b.size() || len < 7) return h;
      // Height is stored before width; the byte at offset 4 is the sample precision.
      h.height = static_cast<int>(be16(b, at + 5));
      h.width = static_cast<int>(be16(b, at + 7));
      if (h.width == 0 || h.height == 0) h.width = h.height = 0;
      return h;
    }
    // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next one
    // at 20.
    at += 2 + len;
  }
  return h;
}

ImageHeader webp_header(std::string_view b) {
  ImageHeader h{ImageFormat::webp};
  if (b.size() < 30) return h;
  std::string_view chunk = b.substr(12, 4);
  // Payload begins after the 12-byte RIFF header and the chunk's 8-byte type and size.
  std::string_view data = b.substr(20);
  if (chunk == "VP8 ") {
    if (data.size() < 10 || static_cast<unsigned char>(data[3]) != 0x9d ||
        static_cast<unsigned char>(data[4]) != 0x01 || static_cast<unsigned char>(data[5]) != 0x2a)
      return h;
    // Only the low 14 bits are the dimension; the top two are a scaling hint.
    h.width = static_cast<int>(le16(data, 6) & 0x3fff);
    h.height = static_cast<int>(le16(data, 8) & 0x3fff);
  } else if (chunk == "VP8L") {
    if (data.size() < 5 || static_cast<unsigned char>(data[0]) != 0x2f) return h;
    // Two 14-bit fields packed together, each one less than the real size: 7 and 5 mean 8 × 6.
    std::uint32_t bits = le16(data, 1) | (le16(data, 3) << 16);
    h.width = static_cast<int>((bits & 0x3fff) + 1);
    h.height = static_cast<int>(((bits >> 14) & 0x3fff) + 1);
  } else if (chunk == "VP8X") {
    if (data.size() < 10) return h;
    // Also stored minus one, in 24 bits, so the largest value means 16,777,216.
    h.width = static_cast<int>(le24(data, 4) + 1);
    h.height = static_cast<int>(le24(data, 7) + 1);
  }
  if (h.width == 0 || h.height == 0) h.width = h.height = 0;
  return h;
}

bool looks_like_svg(std::string_view b) {
  std::string_view head = b.substr(0, 4096);
  std::size_t i = 0;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < head.size() && (head[i] == ' ' || head[i] == '\n' || head[i] == '\r' || head[i] == '\t')) ++i;
  // Text must open with a tag, so prose that merely mentions "<svg" is not matched.
  if (i >= head.size() || head[i] != '<') return false;
  return head.find("<svg") != std::string_view::npos;
}

}  // namespace

ImageFormat ImageProbe::sniff(std::string_view b) {
  if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::png;
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
      static_cast<unsigned char>(b[2]) == 0xFF)
    return ImageFormat::jpeg;
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return ImageFormat::webp;
  if (looks_like_svg(b)) return ImageFormat::svg;
  return ImageFormat::unknown;
}

ImageHeader ImageProbe::read_header(std::string_view bytes) {
  switch (sniff(bytes)) {
    case ImageFormat::png: return png_header(bytes);
    case ImageFormat::jpeg: return jpeg_header(bytes);
    case ImageFormat::webp: return webp_header(bytes);
    case ImageFormat::svg: return {ImageFormat::svg, 0, 0};
    case ImageFormat::unknown: break;
  }
  return {};
}

}  // namespace vaq::engine
