#pragma once
// SHA-256 over a byte string (libsodium's), for checking service codes stored in
// the earlier salted-digest form.
#include <array>
#include <cstdint>
#include <string>

namespace varo {

std::array<uint8_t, 32> Sha256(const uint8_t* data, std::size_t size);
// Lower-case hex text of the digest of data.
std::string Sha256Hex(const std::string& data);

}  // namespace varo
