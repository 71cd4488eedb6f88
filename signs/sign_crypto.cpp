#include "signs/sign_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

bool Pbkdf2_Sha256(std::string_view password, const unsigned char* salt, std::size_t salt_size, int iterations,
                   unsigned char* out, std::size_t out_size) {
  if (iterations < 1) return false;
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(salt_size),
                           iterations, EVP_sha256(), static_cast<int>(out_size), out) == 1;
}

bool Random_Salt(std::uint32_t& salt) {
  unsigned char bytes[4];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  salt = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  return true;
}
