/*
 * Finds the faces of an OpenType font or collection by family name and can write one face out as a
 * font file. Numbers are read through a shared Reader: a read past the end gives 0 and clears ok
 * for good, which also ends the loops whose counts come from the file. extract_face walks the face
 * offsets, reads each face's table list, compares the family and rebuilds the matching face.
 */
#include "content/fonts/font_face.h"

#include <cstdint>

namespace vaq::content {

namespace {

struct Reader {
  const std::string& bytes;
  bool ok = true;

  std::uint32_t u32(std::size_t at) {
    if (at + 4 > bytes.size()) return ok = false, 0;
    // Font numbers are big-endian. The uint8_t casts matter where char is signed: byte 0xFF would
    // otherwise widen to -1 and overwrite the higher bits.
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
  }
  std::uint16_t u16(std::size_t at) {
    if (at + 2 > bytes.size()) return ok = false, 0;
    return static_cast<std::uint16_t>((std::uint8_t(bytes[at]) << 8) | std::uint8_t(bytes[at + 1]));
  }
};

void put32(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v >> 24);
  out[at + 1] = static_cast<char>(v >> 16);
  out[at + 2] = static_cast<char>(v >> 8);
  out[at + 3] = static_cast<char>(v);
}

void append32(std::string& out, std::uint32_t v) {
  out.append(4, '\0');
  put32(out, out.size() - 4, v);
}

void append16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

struct TableRecord {
  std::uint32_t tag, checksum, offset, length;
};

// The offset tables of every face: one for a single font, several for a collection.
std::vector<std::size_t> face_offsets(Reader& r) {
  if (r.u32(0) != 0x74746366) return {0};  // 'ttcf'
  const std::uint32_t count = r.u32(8);
  std::vector<std::size_t> out;
  // Offsets follow a 12-byte header, four bytes each. The cap of 1024 bounds the list whatever
  // count the file claims.
  for (std::uint32_t i = 0; i < count && r.ok && i < 1024; ++i) out.push_back(r.u32(12 + 4 * i));
  return out;
}

std::vector<TableRecord> tables_of(Reader& r, std::size_t face) {
  const std::uint16_t count = r.u16(face + 4);
  std::vector<TableRecord> out;
  for (std::uint16_t i = 0; i < count && r.ok; ++i) {
    // Records of 16 bytes start 12 bytes into the face's directory, so the third one of a face at
    // 0 lies at 44.
    const std::size_t at = face + 12 + 16 * i;
    out.push_back({r.u32(at), r.u32(at + 4), r.u32(at + 8), r.u32(at + 12)});
  }
  return out;
}

// A Unicode or Windows family name is returned as soon as it is met; the first Macintosh one is
// kept aside and used only when the records run out without a better one.
std::string family_of(Reader& r, const std::vector<TableRecord>& tables) {
  for (const TableRecord& t : tables) {
    if (t.tag != 0x6e616d65) continue;  // 'name'
    const std::uint16_t count = r.u16(t.offset + 2), strings = r.u16(t.offset + 4);
    std::string mac;
    for (std::uint16_t i = 0; i < count && r.ok; ++i) {
      const std::size_t at = t.offset + 6 + 12 * i;
      const std::uint16_t platform = r.u16(at), name_id = r.u16(at + 6);
      const std::uint16_t length = r.u16(at + 8), offset = r.u16(at + 10);
      if (name_id != 1) continue;
      const std::size_t start = t.offset + strings + offset;
      // Text lying outside the file skips this record without clearing ok, so another record can
      // still give the name.
      if (start + length > r.bytes.size()) continue;
      std::string text;
      if (platform == 3 || platform == 0) {
        // These platforms store two bytes per character, high byte first; keeping the second of
        // each pair turns 00 41 00 72 into "Ar".
        for (std::size_t k = 1; k < length; k += 2) text.push_back(r.bytes[start + k]);  // ASCII family names
        return text;
      }
      if (platform == 1 && mac.empty()) mac = r.bytes.substr(start, length);
    }
    return mac;
  }
  return {};
}

// Table offsets count from the start of the whole source file, so each table is copied and its
// directory entry written anew with its new position. A table reaching past the end gives the
// empty text.
std::string rebuild(Reader& r, std::size_t face, const std::vector<TableRecord>& tables) {
  std::string out;
  append32(out, r.u32(face));
  append16(out, static_cast<std::uint16_t>(tables.size()));
  // The three search fields depend only on the number of tables, which does not change, so they
  // are copied.
  for (std::size_t at : {face + 6, face + 8, face + 10}) append16(out, r.u16(at));
  const std::size_t directory = out.size();
  out.append(16 * tables.size(), '\0');
  std::size_t head_at = 0;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const TableRecord& t = tables[i];
    while (out.size() % 4) out.push_back('\0');
    const std::size_t at = out.size();
    if (std::size_t(t.offset) + t.length > r.bytes.size()) return {};
    out.append(r.bytes, t.offset, t.length);
    if (t.tag == 0x68656164 && t.length >= 12) {  // 'head'
      head_at = at;
      // The adjustment field in this table must be zero while the file is summed below.
      put32(out, at + 8, 0);
    }
    put32(out, directory + 16 * i, t.tag);
    put32(out, directory + 16 * i + 4, t.checksum);
    put32(out, directory + 16 * i + 8, static_cast<std::uint32_t>(at));
    put32(out, directory + 16 * i + 12, t.length);
  }
  while (out.size() % 4) out.push_back('\0');
  // Zero can stand for "no such table" because the directory comes first, so no table starts at 0.
  if (head_at) {
    Reader whole{out};
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < out.size(); at += 4) sum += whole.u32(at);
    // OpenType wants the file's 32-bit words to add up to 0xB1B0AFBA, wrapping on overflow;
    // storing the difference in the zeroed field brings that about.
    put32(out, head_at + 8, 0xB1B0AFBAu - sum);
  }
  return out;
}

}  // namespace

std::vector<std::string> face_families(const std::string& font_bytes) {
  Reader r{font_bytes};
  std::vector<std::string> out;
  for (std::size_t face : face_offsets(r)) {
    auto tables = tables_of(r, face);
    out.push_back(family_of(r, tables));
  }
  return r.ok ? out : std::vector<std::string>{};
}

std::optional<std::string> extract_face(const std::string& font_bytes, const std::string& family) {
  Reader r{font_bytes};
  const bool collection = r.u32(0) == 0x74746366;
  for (std::size_t face : face_offsets(r)) {
    auto tables = tables_of(r, face);
    // As ok never recovers, one bad read also rules out the faces after it.
    if (!r.ok || family_of(r, tables) != family) continue;
    if (!collection) return font_bytes;
    std::string out = rebuild(r, face, tables);
    if (!out.empty()) return out;
  }
  return std::nullopt;
}

}  // namespace vaq::content
