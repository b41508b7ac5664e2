#pragma once
// The space's pictures: the upload's JPEG decoded and checked here (an avatar is 512×512, a cover
// 1920×640, at most 2 MiB), stored under the digest of its bytes in files_dir/profile-media/ and
// served from there. Stored pictures are never deleted or rewritten.
#include <cstdint>
#include <string>
#include <string_view>

namespace vaq::server::profile_media {

inline constexpr std::size_t MAX_BYTES = 2 * 1024 * 1024;
inline constexpr const char* ROUTE = "/storage/v1/object/public/profile-media/";

struct Size {
    int width = 0, height = 0;
};
// The required size of a kind ("avatar", "background"); 0×0 for any other text.
Size size_of(std::string_view kind);

// Standard Base64 (padding required) into `out`; false on any other character or length.
bool decode_base64(std::string_view text, std::string& out);
// True when `bytes` is one complete baseline or progressive JPEG of exactly `size`, decoded to
// its last line.
bool is_jpeg_of(std::string_view bytes, Size size);

// Stores the picture under `root`; its digest (lower-case hex), or empty when storing failed.
std::string store(const std::string& root, std::string_view bytes);
// The file of a served name "<digest>.jpg" under `root`; empty when the name is not one.
std::string path_of(const std::string& root, std::string_view name);
// The address of a stored picture; empty for the default picture.
std::string address(const std::string& public_url, const std::string& digest);

}  // namespace vaq::server::profile_media
