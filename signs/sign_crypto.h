// The one door to libcrypto: the key derivation behind signature check values and the random salts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// PBKDF2 with HMAC-SHA-256 of password and salt, iterations rounds, filling out; false when the library failed.
[[nodiscard]] bool Pbkdf2_Sha256(std::string_view password, const unsigned char* salt, std::size_t salt_size,
                                 int iterations, unsigned char* out, std::size_t out_size);
// 32 bits from the library's random generator; false when it had no entropy to give.
[[nodiscard]] bool Random_Salt(std::uint32_t& salt);
