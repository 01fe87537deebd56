#pragma once
// SHA-256 (FIPS 180-4) over a byte string; small and dependency-free, enough
// for hashing the service code.
#include <array>
#include <cstdint>
#include <string>

namespace varo {

std::array<uint8_t, 32> Sha256(const uint8_t* data, std::size_t size);
// Lower-case hex text of the digest of data.
std::string Sha256Hex(const std::string& data);

}  // namespace varo
