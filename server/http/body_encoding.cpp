/*
 * Builds gzip bodies from pieces compressed independently, so that large texts can be deflated
 * once and reused in many responses. Each piece becomes raw deflate blocks plus the checksum and
 * length of its plain text; gzip_pieces strings the blocks together and combines the checksums
 * without reading remembered texts again. The Accept-Encoding parser decides whether a client may
 * get such a body.
 */
#include "server/http/body_encoding.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "server/http/http_message.h"

namespace vaq::server {

namespace {

// A reused stream per thread: setting one up allocates some 256 KB.
class Deflater {
public:
    Deflater()
    {
        // Negative window bits select raw deflate, without a header or trailer per piece, which is
        // what allows pieces to be joined inside one gzip stream.
        if (deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflate unavailable");
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::string run(std::string_view text, int level)
    {
        // The reset drops the previous text's history, so a piece never refers back to data
        // outside itself. It comes before deflateParams so that no earlier input is pending when
        // the level changes.
        deflateReset(&z_);
        if (level != level_) {
            deflateParams(&z_, level, Z_DEFAULT_STRATEGY);
            level_ = level;
        }
        std::string out(deflateBound(&z_, static_cast<uLong>(text.size())) + 16, '\0');
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z_.avail_in = static_cast<uInt>(text.size());
        z_.next_out = reinterpret_cast<Bytef*>(out.data());
        z_.avail_out = static_cast<uInt>(out.size());
        // A sync flush ends on a byte boundary without a final block.
        while (deflate(&z_, Z_SYNC_FLUSH) == Z_OK && (z_.avail_in > 0 || z_.avail_out == 0)) {
            std::size_t used = out.size() - z_.avail_out;
            out.resize(out.size() * 2);
            z_.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            z_.avail_out = static_cast<uInt>(out.size() - used);
        }
        out.resize(out.size() - z_.avail_out);
        return out;
    }

private:
    z_stream z_{};
    // Tracks the level the stream holds now, starting with the one passed to deflateInit2; a reset
    // keeps it.
    int level_ = Z_BEST_SPEED;
};

std::uint32_t crc_of(std::string_view text)
{
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Stored blocks: cheaper than deflating the short glue between large pieces.
std::string stored_blocks(std::string_view text)
{
    std::string out;
    // Each block carries five bytes of header: a type byte, the length and its complement, both
    // low byte first. A text of 100 bytes starts with 00 64 00 9b ff.
    out.reserve(text.size() + (text.size() / 65535 + 1) * 5);
    while (!text.empty()) {
        // The length field has 16 bits, so longer texts are split.
        std::size_t n = std::min<std::size_t>(text.size(), 65535);
        out += '\0';  // not final, stored
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out.append(text.substr(0, n));
        text.remove_prefix(n);
    }
    return out;
}

constexpr std::size_t kStoredBelow = 1024;

void put_le32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

DeflatedPiece deflate_piece(std::string_view text, int level)
{
    thread_local Deflater deflater;
    DeflatedPiece p;
    p.bytes = text.size() < kStoredBelow ? stored_blocks(text) : deflater.run(text, level);
    p.crc = crc_of(text);
    p.length = text.size();
    return p;
}

const DeflatedPiece& DeflateMemo::get(std::string_view text) const
{
    // Concurrent first callers wait for a single compression. If it throws, the flag stays unset
    // and the next call tries again.
    std::call_once(once_, [&] { value_ = deflate_piece(text, level_); });
    return value_;
}

bool accepts_gzip(std::string_view value)
{
    bool gzip_named = false, gzip_ok = false, any_ok = false;
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        std::size_t semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        auto trim = [](std::string_view s) {
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
            return s;
        };
        name = trim(name);
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A weight of exactly zero refuses the coding; one we cannot read leaves the item out.
        bool weighted_ok = true;
        if (semi != std::string_view::npos) {
            std::string_view param = trim(item.substr(semi + 1));
            // A parameter other than a weight drops the whole item, as if the coding had not been
            // listed.
            if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') || param[1] != '=') continue;
            std::string_view q = trim(param.substr(2));
            // Five characters fit the longest accepted form, such as "0.125"; a weight above one,
            // such as "1.5", is dropped further down.
            if (q.empty() || q.size() > 5 || (q[0] != '0' && q[0] != '1')) continue;
            if (q.size() > 1 && (q[1] != '.' || q.substr(2).find_first_not_of("0123456789") != std::string_view::npos))
                continue;
            if (q[0] == '1' && q.substr(1).find_first_not_of(".0") != std::string_view::npos) continue;
            weighted_ok = q[0] == '1' || q.find_first_of("123456789") != std::string_view::npos;
        }
        if (lower == "gzip" || lower == "x-gzip") {
            gzip_named = true;
            gzip_ok = weighted_ok;
        } else if (lower == "*") {
            any_ok = weighted_ok;
        }
    }
    // An explicit gzip entry beats the wildcard in either order: "gzip;q=0, *" gives false, while
    // "*;q=0.5" gives true. An empty value gives false.
    return gzip_named ? gzip_ok : any_ok;
}

BodyPieces gzip_pieces(const BodyPieces& plain)
{
    BodyPieces out;
    out.owners = plain.owners;
    // The length is explicit because the header contains zero bytes, and the string is static
    // because the returned pieces still refer to it.
    static const std::string header("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    out.pieces.push_back(header);
    std::uint32_t crc = 0;
    std::size_t length = 0;
    for (std::size_t i = 0; i < plain.pieces.size(); ++i) {
        std::string_view text = plain.pieces[i];
        if (text.empty()) continue;
        // The memo list may be shorter than the piece list; a missing or null memo means the piece
        // is compressed here.
        const DeflateMemo* memo = i < plain.memos.size() ? plain.memos[i] : nullptr;
        const DeflatedPiece* piece = nullptr;
        if (memo) {
            piece = &memo->get(text);
        } else {
            auto own = std::make_shared<const DeflatedPiece>(deflate_piece(text, Z_BEST_SPEED));
            piece = own.get();
            // Moving the pointer leaves the object where it is, so `piece` stays valid while the
            // output's owners keep it alive.
            out.owners.push_back(std::move(own));
        }
        out.pieces.push_back(piece->bytes);
        // Combining needs just the two checksums and the length of the second text, and must
        // follow piece order.
        crc = static_cast<std::uint32_t>(crc32_combine(crc, piece->crc, static_cast<z_off_t>(piece->length)));
        length += piece->length;
    }
    // The final block, empty, then the text's check and size.
    std::string tail("\x03\x00", 2);
    put_le32(tail, crc);
    // The trailer holds the size modulo 2^32.
    put_le32(tail, static_cast<std::uint32_t>(length & 0xffffffffu));
    out.add(std::move(tail));
    return out;
}

}  // namespace vaq::server
