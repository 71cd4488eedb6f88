/*
 * Loads a whole script into memory from a file or standard input, drops a leading byte order mark,
 * checks the bytes and only then converts them to wide text. The output text is assigned in the
 * last step, so a failure leaves it as it was and fills the error message instead.
 */
#include "win/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "win/unicode.h"

namespace win {
namespace {

// The line of the first byte that is not UTF-8 text (a NUL, a bad or cut sequence), or 0 when all are text.
std::size_t First_Line_Not_Text(std::string_view bytes) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') ++line;
    if (c == 0) return line;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Lead bytes and the range of the byte after them, so overlong forms and surrogates are refused too.
    std::size_t len = 0;
    // This range holds unless a lead byte narrows it. F4 90 80 80 would be U+110000, past the last
    // code point, and is refused because 90 is above the high limit 8F.
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
      len = 2;
    else if (c == 0xE0)
      len = 3, low = 0xA0;
    else if (c == 0xED)
      len = 3, high = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF)
      len = 3;
    else if (c == 0xF0)
      len = 4, low = 0x90;
    else if (c >= 0xF1 && c <= 0xF3)
      len = 4;
    else if (c == 0xF4)
      len = 4, high = 0x8F;
    else
      return line;
    // Must come before the loop, which reads bytes[i + k] unchecked. E2 82 at the end leaves two
    // bytes for a length of three and is refused.
    if (bytes.size() - i < len) return line;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char b = static_cast<unsigned char>(bytes[i + k]);
      if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return line;
    }
    i += len;
  }
  return 0;
}

}  // namespace

bool Read_Script(const std::string& path, std::wstring& text, std::string& error) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Closes what was opened here but never standard input. The strerror text is made before the
  // call, so close cannot change the errno it reports.
  auto refuse = [&](const std::string& why) {
    error = "cannot read the script " + path + ": " + why;
    if (!standardInput && fd >= 0) ::close(fd);
    return false;
  };
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat st {};
  // Opening a folder read-only succeeds, so it has to be caught here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return refuse("it is a folder");
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(std::strerror(errno));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (!standardInput) ::close(fd);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  if (const std::size_t line = First_Line_Not_Text(bytes); line != 0) {
    error = "the script " + path + " is not UTF-8 text (line " + std::to_string(line) + ")";
    return false;
  }
  text = win::Utf8_To_Wide(bytes);
  return true;
}

}  // namespace win
