/*
 * Turns a person's code, salt, staff number and period into one number, and tests whether a number
 * filed in a signature grants that code. Filed_Code_Matches compares small values directly and
 * sends the others through Sign_Check_Value, which derives them with PBKDF2 and keeps the results,
 * since drawings ask for the same few again and again.
 */
#include "signs/sign_check_values.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "signs/sign_crypto.h"

namespace {

using Check_Key = std::tuple<int, std::uint32_t, int, int, int>;
// Signatures of one drawing share a handful of keys; the bound only stops a damaged drawing from growing it.
constexpr std::size_t kMost_Remembered = 4096;

// Fixes the byte order, so 0x01020304 always becomes 1, 2, 3, 4 and the value does not depend on
// the machine.
void Put_Be32(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

int Compute(int code, std::uint32_t salt, int staff_number, int start, int end) {
  static constexpr char kTag[] = "KV_Sign_Class check value";
  // The tag without its terminator takes 25 bytes and the four numbers 16, so 41 bytes are the
  // PBKDF2 salt. Any change of layout or order would invalidate the values already filed.
  unsigned char bytes[sizeof kTag - 1 + 16];
  std::memcpy(bytes, kTag, sizeof kTag - 1);
  unsigned char* at = bytes + sizeof kTag - 1;
  Put_Be32(at, salt);
  Put_Be32(at + 4, static_cast<std::uint32_t>(staff_number));
  Put_Be32(at + 8, static_cast<std::uint32_t>(start));
  Put_Be32(at + 12, static_cast<std::uint32_t>(end));
  const std::string password = std::to_string(code);
  unsigned char out[4];
  if (!Pbkdf2_Sha256(password, bytes, sizeof bytes, kCheck_Value_Rounds, out, sizeof out)) return 0;
  const std::uint32_t first = static_cast<std::uint32_t>(out[0]) << 24 | static_cast<std::uint32_t>(out[1]) << 16 |
                              static_cast<std::uint32_t>(out[2]) << 8 | out[3];
  // Folds 32 bits into 1000000 to 2147483647: a first of 0 gives 1000000 and so does 2146483648.
  // The result is positive and leaves 0 free to mean failure.
  constexpr std::uint32_t kSpan = 2147483647u - kSmallest_Check_Value + 1u;
  return static_cast<int>(kSmallest_Check_Value + first % kSpan);
}

}  // namespace

int Sign_Check_Value(int code, std::uint32_t salt, int staff_number, int start, int end) {
  static std::map<Check_Key, int> remembered;
  const Check_Key key{code, salt, staff_number, start, end};
  if (const auto found = remembered.find(key); found != remembered.end()) return found->second;
  const int value = Compute(code, salt, staff_number, start, end);
  // A failure is not remembered, so a later call computes again.
  if (value == 0) return 0;
  if (remembered.size() >= kMost_Remembered) remembered.clear();
  remembered.emplace(key, value);
  return value;
}

bool Filed_Code_Matches(int filed, int code, std::uint32_t salt, int staff_number, int start, int end) {
  // Rejects records without a code and signatures whose grant was cleared to 0.
  if (code < 1 || filed < 1) return false;
  if (filed < kSmallest_Check_Value) return filed == code;
  const int expected = Sign_Check_Value(code, salt, staff_number, start, end);
  // Without this test of expected, the 0 of a failed derivation would be treated as a value.
  return expected != 0 && filed == expected;
}
