/*
 * Loads three libcrypto functions at run time and offers key derivation and random salts on top of
 * them. Both public functions go through Library, which does the loading on first use and hands
 * out the same function table afterwards.
 */
#include "signs/sign_crypto.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

#include <mutex>
#include <string>

#include "win/modules.h"

namespace {

// libcrypto is opened at the first signature that needs it, not with the module: its relocations were a third of
// the host's start-up linking, paid by every run that never signs.
struct Crypto {
  // Taking the types from the OpenSSL declarations keeps the calls through these pointers in step
  // with the headers.
  decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  decltype(&RAND_bytes) random = nullptr;
};

const Crypto* Library() {
  static std::once_flag once;
  static Crypto crypto;
  static bool found = false;
  // The search runs once even when several threads arrive together, and a failure is kept too: it
  // is not tried again in this process.
  std::call_once(once, [] {
    const std::string file = "libcrypto.so." + std::to_string(OPENSSL_SHLIB_VERSION);
    crypto.pbkdf2 = reinterpret_cast<decltype(crypto.pbkdf2)>(win::System_Library_Entry(file, "PKCS5_PBKDF2_HMAC"));
    crypto.sha256 = reinterpret_cast<decltype(crypto.sha256)>(win::System_Library_Entry(file, "EVP_sha256"));
    crypto.random = reinterpret_cast<decltype(crypto.random)>(win::System_Library_Entry(file, "RAND_bytes"));
    // The table is handed out only when complete, so callers need not test single entries.
    found = crypto.pbkdf2 != nullptr && crypto.sha256 != nullptr && crypto.random != nullptr;
  });
  return found ? &crypto : nullptr;
}

}  // namespace

bool Pbkdf2_Sha256(std::string_view password, const unsigned char* salt, std::size_t salt_size, int iterations,
                   unsigned char* out, std::size_t out_size) {
  if (iterations < 1) return false;
  const Crypto* crypto = Library();
  if (crypto == nullptr) return false;
  // OpenSSL answers 1 for success; any other result is a failure and out must not be used.
  return crypto->pbkdf2(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(salt_size),
                        iterations, crypto->sha256(), static_cast<int>(out_size), out) == 1;
}

bool Random_Salt(std::uint32_t& salt) {
  const Crypto* crypto = Library();
  unsigned char bytes[4];
  // On failure salt keeps its former value, so the caller has to look at the result.
  if (crypto == nullptr || crypto->random(bytes, sizeof bytes) != 1) return false;
  salt = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  return true;
}
