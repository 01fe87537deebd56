#include "service/Sha256.h"

#include <sodium.h>

namespace varo {

std::array<uint8_t, 32> Sha256(const uint8_t* data, std::size_t size)
{
    static_assert(crypto_hash_sha256_BYTES == 32, "SHA-256 digests are 32 bytes");
    std::array<uint8_t, 32> digest{};
    if (sodium_init() < 0)
        return digest;  // cannot happen on a working system; the digest then matches nothing
    crypto_hash_sha256(digest.data(), data, size);
    return digest;
}

std::string Sha256Hex(const std::string& data)
{
    auto d = Sha256(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    char hex[2 * 32 + 1];
    sodium_bin2hex(hex, sizeof hex, d.data(), d.size());
    return hex;
}

}  // namespace varo
