// A space picture as the service decodes an upload: the first byte picks the kind (even: avatar,
// odd: background), the rest is the picture's bytes, sent as the upload's Base64 text through the
// same checks; the whole input is also tried as the Base64 text itself.
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/profile/profile_media.h"

namespace media = vaq::server::profile_media;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const media::Size want = media::size_of(data[0] % 2 == 0 ? "avatar" : "background");
    std::string_view picture(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string text(sodium_base64_ENCODED_LEN(picture.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(picture.data()), picture.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminator
    std::string bytes;
    if (media::decode_base64(text, bytes)) {
        if (bytes != picture) __builtin_trap();  // Base64 must give back what was encoded
        media::is_jpeg_of(bytes, want);
    }
    std::string raw;
    if (media::decode_base64(std::string_view(reinterpret_cast<const char*>(data), size), raw))
        media::is_jpeg_of(raw, want);
    return 0;
}
