// Numbers written into plot files: fixed notation, never an exponent, never "-0".
#pragma once

#include <string>

namespace gcad_plot {

// At most `decimals` digits after the point, trailing zeros and a bare point dropped; a value that rounds to
// zero is "0"; a value that is not finite is written as "0" (the caller checks its inputs).
std::string Encode_Number(double value, int decimals);

// The same form appended to `out`, without a string of its own: for page content of many numbers. Values are
// rounded half away from zero; beyond 9e15 units of the last place they go the slow way.
void Append_Number(std::string& out, double value, int decimals);

// The same form written at `out`, which has room for kNumber_Room characters, and the end of what was written;
// null, with nothing written, for a value that goes the slow way (Append_Number takes it).
inline constexpr int kNumber_Room = 24;
[[nodiscard]] char* Write_Short_Number(char* out, double value, int decimals);

}  // namespace gcad_plot
