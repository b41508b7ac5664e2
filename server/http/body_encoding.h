#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace vaq::server {

struct BodyPieces;

// A piece of a body as raw deflate blocks that end on a byte boundary and are not final, so
// pieces compressed apart can follow each other in one stream.
struct DeflatedPiece {
    std::string bytes;
    std::uint32_t crc = 0;    // of the plain text
    std::size_t length = 0;   // of the plain text
};

DeflatedPiece deflate_piece(std::string_view text, int level);

// A text's deflated form, made the first time a peer asks for it and kept beside the text.
// A copy starts empty: it is made again from whatever text the copy is asked with.
class DeflateMemo {
public:
    explicit DeflateMemo(int level = 6) : level_(level) {}
    DeflateMemo(const DeflateMemo& other) : level_(other.level_) {}
    DeflateMemo& operator=(const DeflateMemo&) = delete;

    // `text` must be the same text on every call.
    const DeflatedPiece& get(std::string_view text) const;

private:
    int level_;
    mutable std::once_flag once_;
    mutable DeflatedPiece value_;
};

// Whether an Accept-Encoding value lets us answer in gzip.
bool accepts_gzip(std::string_view accept_encoding);

// The same body as one gzip stream in pieces: remembered pieces from their memos, the rest
// deflated (or stored, when small) now.
BodyPieces gzip_pieces(const BodyPieces& plain);

}  // namespace vaq::server
