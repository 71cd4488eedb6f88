// Frame-library files for the tests: one definition of BPlot_TK.tk as its tokens stand.
#pragma once

#include <string>

namespace e2e {

// A frame definition of the library file, an A4 paper and no ranges, with the rotation token given.
inline std::string Frame_Record(const std::string& block, const std::string& rotation = "0") {
  std::string record = "<><\r\n" + block + "\r\n<><\r\n" + rotation + "\r\n1\r\n297\r\n210\r\n";
  for (int i = 0; i < 40; ++i) record += "0\r\n";
  record += "2\r\n1\r\n";
  for (int i = 0; i < 9; ++i) record += "0\r\n";
  return record;
}

}  // namespace e2e
