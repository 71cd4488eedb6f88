// Check values: what a signature files in place of its person's code, so a drawing never reveals the code and
// an edited date no longer matches.
#pragma once

#include <cstdint>

// PBKDF2-HMAC-SHA-256 rounds of one check value; part of the filed format.
inline constexpr int kCheck_Value_Rounds = 10000;
// Filed values below this are clear codes of older signatures; check values lie from it to 2^31 - 1.
inline constexpr int kSmallest_Check_Value = 1000000;

// The check value of a code for a person's period under the record's salt; 0 when libcrypto failed. Values
// already computed are remembered.
int Sign_Check_Value(int code, std::uint32_t salt, int staff_number, int start, int end);
// Whether a value filed in a signature grants code: a clear code equal to it, or its check value.
bool Filed_Code_Matches(int filed, int code, std::uint32_t salt, int staff_number, int start, int end);
