/*
 * Checks uploaded pictures, files them by content and maps served names back to paths. An upload
 * passes through decode_base64, then is_jpeg_of with the size its kind requires, then store, whose
 * digest is the only thing a caller needs to keep. address and path_of are the two ends of
 * serving: one turns a digest into a URL, the other turns the last part of that URL into a file.
 * Failures come back as false or an empty string.
 */
#include "server/profile/profile_media.h"

#include <sodium.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>

#include "server/core/crypto.h"

namespace vaq::server::profile_media {

namespace {

constexpr const char* kFolder = "profile-media";

// `base` stays the first member: libjpeg holds a pointer to it, and on_error casts that pointer
// back to the whole struct to reach `jump`.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The library's default handler exits the process; a broken upload must only fail its check.
void on_error(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void on_message(j_common_ptr) {}

bool is_hex_digest(std::string_view s)
{
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

Size size_of(std::string_view kind)
{
    if (kind == "avatar") return {512, 512};
    if (kind == "background") return {1920, 640};
    return {};
}

bool decode_base64(std::string_view text, std::string& out)
{
    if (text.empty() || text.size() % 4 != 0) return false;
    out.resize(text.size() / 4 * 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // Given `end`, the decoder stops at a foreign character without failing, so `end` must have
    // reached the end of the text. `length` then trims the padding: "TWE=" reserves 3 bytes and
    // keeps 2.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return false;
    out.resize(length);
    return true;
}

bool is_jpeg_of(std::string_view bytes, Size size)
{
    if (size.width <= 0 || bytes.size() < 4 || bytes.size() > MAX_BYTES) return false;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    errors.base.output_message = on_message;
    // Everything the jump may skip lives outside this frame's locals that change after setjmp.
    std::vector<unsigned char> line;
    // A fatal library error in any later call lands here with a nonzero value. It is set before
    // the first call that can fail, and destroying `info` is valid even then because it starts
    // zeroed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && static_cast<int>(info.image_width) == size.width &&
              static_cast<int>(info.image_height) == size.height;
    if (ok) {
        // Set between reading the header, which fills in the defaults, and starting the decoder. A
        // colour space the library can't turn into RGB, such as CMYK, ends in the error jump.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        line.resize(static_cast<std::size_t>(info.output_width) * static_cast<std::size_t>(info.output_components));
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = line.data();
            jpeg_read_scanlines(&info, &row, 1);
        }
        // A stream cut short decodes with a warning; only a whole picture counts.
        ok = errors.base.num_warnings == 0;
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

std::string store(const std::string& root, std::string_view bytes)
{
    namespace fs = std::filesystem;
    const std::string digest = crypto::sha256_hex(bytes);
    std::error_code ec;
    const fs::path folder = fs::path(root) / kFolder;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) return {};
    const fs::path target = folder / (digest + ".jpg");
    // The name comes from the content, so a file of the same name and length counts as this
    // picture and a repeated upload writes nothing.
    if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) == bytes.size()) return digest;
    // Written beside its place and moved in whole, so a reader never meets half a picture.
    const fs::path part = folder / (digest + "." + std::to_string(::getpid()) + "." + crypto::hex(crypto::random_bytes(4)) + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the check, so that a write failing late, as on a full disk, is noticed
        // before the rename.
        out.flush();
        if (!out) {
            fs::remove(part, ec);
            return {};
        }
    }
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        return {};
    }
    return digest;
}

std::string path_of(const std::string& root, std::string_view name)
{
    // 64 digest characters and ".jpg" make 68. Allowing only hex digits also keeps separators and
    // ".." out of the path.
    if (name.size() != 68 || name.substr(64) != ".jpg" || !is_hex_digest(name.substr(0, 64))) return {};
    return (std::filesystem::path(root) / kFolder / std::string(name)).string();
}

std::string address(const std::string& public_url, const std::string& digest)
{
    return digest.empty() ? std::string() : public_url + ROUTE + digest + ".jpg";
}

}  // namespace vaq::server::profile_media
