/*
 * Turns passwords into argon2id strings and checks them, with libsodium set up and one throwaway
 * hash made at construction for verify_dummy.
 */
#include "server/auth/password_hasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace vaq::server {

PasswordHasher::PasswordHasher(std::uint64_t opslimit, std::uint64_t memlimit)
    : opslimit_(std::max<std::uint64_t>(opslimit, crypto_pwhash_OPSLIMIT_MIN)),
      memlimit_(std::max<std::size_t>(static_cast<std::size_t>(memlimit), crypto_pwhash_MEMLIMIT_MIN))
{
    // sodium_init gives 1 when the library is already set up, so only a negative result is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
    dummy_ = hash("not a password of anyone");
}

std::string PasswordHasher::hash(const std::string& password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opslimit_, memlimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool PasswordHasher::verify(const std::string& stored, const std::string& password) const
{
    // crypto_pwhash_STRBYTES counts the closing zero, so a real hash string is shorter than it.
    // Salt and cost sit inside the string, so older hashes still verify after the limits change.
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verify_dummy(const std::string& password) const { (void)verify(dummy_, password); }

}  // namespace vaq::server
