/*
 * Seals a text under a pass phrase into one self-describing byte string and opens it again.
 * Sealing draws a salt and nonce, derives the key, builds the header, and feeds that header to the
 * cipher as authenticated data before the text. Opening checks the header fields, repeats the
 * derivation with the stored salt and count, and returns the text only after the tag matches. The
 * file methods add disk access around these two, and no state is kept between calls.
 */
#include "engine/io/encrypted_file.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

#include "engine/io/crypto.h"
#include "engine/io/files.h"

namespace vaq::engine {
namespace {

constexpr char kMagic[8] = {'V', 'Q', 'E', 'N', 'C', '1', 0, 0};
constexpr std::uint8_t kKdfPbkdf2Sha256 = 1;
constexpr std::size_t kSalt = 16, kNonce = 12, kTag = 16;
// 8 + 1 + 4 + 16 + 12 = 41 bytes. Both directions authenticate exactly this range, so a change to
// a field size or to the order makes existing files unreadable.
constexpr std::size_t kHeader = sizeof kMagic + 1 + 4 + kSalt + kNonce;
// Checked when sealing and again when opening, where the count comes from the file and would
// otherwise set how long the derivation runs.
constexpr std::uint32_t kMinIterations = 1000, kMaxIterations = 10'000'000;
constexpr std::int64_t kMaxFile = 256LL * 1024 * 1024;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using Key = std::array<unsigned char, 32>;

// The same pass phrase, salt and count must give the same key, since the key itself is never
// stored.
bool derive(std::string_view pass, std::string_view salt, std::uint32_t iterations, Key& key) {
  return PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                           static_cast<int>(iterations), EVP_sha256(), static_cast<int>(key.size()),
                           key.data()) == 1;
}

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

IoResult<std::string> EncryptedFile::seal(std::string_view plain, std::string_view passphrase,
                                          std::uint32_t iterations) {
  using R = IoResult<std::string>;
  if (iterations < kMinIterations || iterations > kMaxIterations) return R::failure("bad iteration count");
  // Drawn anew on each call, so sealing the same text twice gives different bytes. GCM loses its
  // protection if a nonce is used twice under one key.
  std::string salt = Crypto::random_bytes(kSalt);
  std::string nonce = Crypto::random_bytes(kNonce);
  if (salt.size() != kSalt || nonce.size() != kNonce) return R::failure("no random source");
  Key key{};
  if (!derive(passphrase, salt, iterations, key)) return R::failure("key derivation failed");

  std::string out(kMagic, sizeof kMagic);
  out += static_cast<char>(kKdfPbkdf2Sha256);
  // Most significant byte first: 200000 is 0x00030D40 and is stored as 00 03 0D 40.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((iterations >> shift) & 0xFF);
  out += salt;
  out += nonce;

  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
  // set. The last call has no output buffer, which marks its input as authenticated but not
  // encrypted; out holds just the header at this moment.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), u8(nonce)) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, u8(out), static_cast<int>(out.size())) == 1;
  // Wiped before the result is tested, so the failure path doesn't leave the key on the stack
  // either.
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return R::failure("cipher setup failed");
  std::size_t at = out.size();
  // The resize may move the buffer, so dst is taken after it. GCM keeps the length, so 5 bytes of
  // text give 41 + 5 + 16 = 62 in all, and the final step adds no bytes before the tag.
  out.resize(at + plain.size() + kTag);
  auto* dst = reinterpret_cast<unsigned char*>(out.data() + at);
  if (!plain.empty() && EVP_EncryptUpdate(ctx.get(), dst, &len, u8(plain), static_cast<int>(plain.size())) != 1)
    return R::failure("encryption failed");
  int tail = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), dst + plain.size(), &tail) != 1) return R::failure("encryption failed");
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, dst + plain.size()) != 1)
    return R::failure("encryption failed");
  return R::success(std::move(out));
}

IoResult<std::string> EncryptedFile::open(std::string_view sealed, std::string_view passphrase) {
  using R = IoResult<std::string>;
  // The length test comes first because the comparison, the fixed offsets and the body length
  // below rely on it. Exactly 57 bytes is valid and means an empty text.
  if (sealed.size() < kHeader + kTag || std::memcmp(sealed.data(), kMagic, sizeof kMagic) != 0)
    return R::failure("not an encrypted file");
  std::size_t at = sizeof kMagic;
  if (static_cast<std::uint8_t>(sealed[at++]) != kKdfPbkdf2Sha256) return R::failure("unknown key derivation");
  std::uint32_t iterations = 0;
  // The cast to unsigned char stops bytes above 0x7F from being sign-extended into the higher
  // bits.
  for (int i = 0; i < 4; ++i) iterations = (iterations << 8) | static_cast<unsigned char>(sealed[at++]);
  if (iterations < kMinIterations || iterations > kMaxIterations) return R::failure("bad iteration count");
  std::string_view salt = sealed.substr(at, kSalt);
  std::string_view nonce = sealed.substr(at + kSalt, kNonce);
  std::string_view header = sealed.substr(0, kHeader);
  std::string_view body = sealed.substr(kHeader, sealed.size() - kHeader - kTag);
  // A copy, because the call that sets the tag takes a non-const pointer.
  std::string tag(sealed.substr(sealed.size() - kTag));

  Key key{};
  if (!derive(passphrase, salt, iterations, key)) return R::failure("key derivation failed");
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), u8(nonce)) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, u8(header), static_cast<int>(header.size())) == 1;
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return R::failure("cipher setup failed");
  std::string plain(body.size(), '\0');
  auto* dst = reinterpret_cast<unsigned char*>(plain.data());
  if (!body.empty() && EVP_DecryptUpdate(ctx.get(), dst, &len, u8(body), static_cast<int>(body.size())) != 1)
    return R::failure("decryption failed");
  // The tag must be set before the final call, which compares it. Until then plain holds
  // unverified output, so it is wiped if the comparison fails.
  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data());
  int tail = 0;
  // Nothing decrypted is handed out unless the tag matches.
  if (EVP_DecryptFinal_ex(ctx.get(), dst + body.size(), &tail) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return R::failure("wrong pass phrase or damaged file");
  }
  return R::success(std::move(plain));
}

std::string EncryptedFile::write(const std::string& path, std::string_view plain, std::string_view passphrase) {
  auto sealed = seal(plain, passphrase);
  if (!sealed.ok()) return sealed.error;
  return Files::write(path, sealed.value);
}

std::string EncryptedFile::write_atomic(const std::string& path, std::string_view plain,
                                        std::string_view passphrase) {
  // Sealing finishes before the disk is touched, so a failure here leaves an existing file as it
  // was.
  auto sealed = seal(plain, passphrase);
  if (!sealed.ok()) return sealed.error;
  return Files::write_atomic(path, sealed.value);
}

IoResult<std::string> EncryptedFile::read(const std::string& path, std::string_view passphrase) {
  // The limit counts the sealed size, header and tag included.
  auto bytes = Files::read(path, kMaxFile);
  if (!bytes.ok()) return bytes;
  return open(bytes.value, passphrase);
}

}  // namespace vaq::engine
