#pragma once
#include <cstdint>
#include <string>

namespace vaq::server {

// argon2id through libsodium; the cost is a setting so tests can stay fast.
class PasswordHasher {
public:
    PasswordHasher(std::uint64_t opslimit, std::uint64_t memlimit);
    std::string hash(const std::string& password) const;  // empty on failure
    bool verify(const std::string& stored_hash, const std::string& password) const;
    // Spends the same effort as a real check, so unknown accounts answer no faster.
    void verify_dummy(const std::string& password) const;

private:
    std::uint64_t opslimit_;
    std::size_t memlimit_;
    std::string dummy_;
};

}  // namespace vaq::server
