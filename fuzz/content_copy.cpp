// content-current.vqd, the encrypted content copy, as the encrypted-file reader opens it under
// the build's pass phrase; and the JSON it holds, sealed and opened again the way it is written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/encrypted_file.h"
#include "engine/io/json.h"
#include "services/content_bootstrap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string phrase = vaq::services::content_bootstrap::passphrase();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The key derivation's cost is the header's iteration count; past a few thousand it only
    // slows the run without reaching more of the reader.
    if (size >= 13 && bytes.starts_with(std::string_view("VQENC1\0\0", 8))) {
        const std::uint32_t iterations = (std::uint32_t{data[9]} << 24) | (std::uint32_t{data[10]} << 16) |
                                         (std::uint32_t{data[11]} << 8) | data[12];
        if (iterations > 4000) return 0;
    }
    auto opened = vaq::engine::EncryptedFile::open(bytes, phrase);
    if (opened.ok()) vaq::engine::parse_json(opened.value);

    auto sealed = vaq::engine::EncryptedFile::seal(bytes, phrase, 1000);
    if (!sealed.ok()) __builtin_trap();
    auto back = vaq::engine::EncryptedFile::open(sealed.value, phrase);
    if (!back.ok() || back.value != bytes) __builtin_trap();
    // A changed byte anywhere refuses the whole file.
    std::string damaged = sealed.value;
    damaged[size % damaged.size()] ^= 0x01;
    if (vaq::engine::EncryptedFile::open(damaged, phrase).ok()) __builtin_trap();
    return 0;
}
