#include "win/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "win/unicode.h"

namespace win {
namespace {

UINT g_ansi_code_page = 936;

UINT Resolve(UINT codePage) {
  return (codePage == CP_ACP || codePage == CP_OEMCP) ? g_ansi_code_page : codePage;
}

std::string Iconv_Name(UINT codePage) {
  if (codePage == CP_UTF8) return "UTF-8";
  if (codePage == 936) return "GBK";
  if (codePage == 950) return "BIG5";
  if (codePage == 932) return "SHIFT_JIS";
  if (codePage == 949) return "CP949";
  if (codePage == 20127) return "ASCII";
  return "CP" + std::to_string(codePage);
}

// Converts in chunks so that one unconvertible sequence costs one default character, not the text.
std::string Convert(const char* from, const char* to, const char* data, std::size_t size, const char* fallback,
                    std::size_t fallbackSize, std::size_t inputStep, bool* usedFallback = nullptr) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.resize(size * 4 + 16);
  char* in = const_cast<char*>(data);
  std::size_t inLeft = size;
  char* dst = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    const std::size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: emit the default character and step over the offending unit.
    if (outLeft < fallbackSize + 8) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2 + fallbackSize);
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    std::memcpy(dst, fallback, fallbackSize);
    if (usedFallback) *usedFallback = true;
    dst += fallbackSize;
    outLeft -= fallbackSize;
    std::size_t step = inputStep;
    if (step == 0) {  // one whole UTF-8 character
      const unsigned char lead = static_cast<unsigned char>(*in);
      step = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    if (step > inLeft) step = inLeft;
    in += step;
    inLeft -= step;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  iconv_close(cd);
  return out;
}

}  // namespace

void Set_Ansi_Code_Page(UINT codePage) { g_ansi_code_page = codePage; }

bool Is_Code_Page_Known(UINT codePage) {
  iconv_t cd = iconv_open("UTF-8", Iconv_Name(Resolve(codePage)).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

std::wstring Ansi_To_Wide(std::string_view text, UINT codePage) {
  const UINT cp = Resolve(codePage);
  if (cp == CP_UTF8) return Utf8_To_Wide(text);
  static const char kReplacement[] = "\xEF\xBF\xBD";
  return Utf8_To_Wide(Convert(Iconv_Name(cp).c_str(), "UTF-8", text.data(), text.size(), kReplacement, 3, 1));
}

std::string Wide_To_Ansi(std::wstring_view text, UINT codePage, bool* usedDefaultChar) {
  const UINT cp = Resolve(codePage);
  const std::string utf8 = Wide_To_Utf8(text);
  if (usedDefaultChar) *usedDefaultChar = false;
  if (cp == CP_UTF8) return utf8;
  // Step over one whole UTF-8 character on failure, so each missing character becomes one "?".
  return Convert("UTF-8", Iconv_Name(cp).c_str(), utf8.data(), utf8.size(), "?", 1, 0, usedDefaultChar);
}

}  // namespace win

UINT GetACP() { return win::Resolve(CP_ACP); }

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR out, int outLength) {
  if (text == nullptr) return 0;
  const std::size_t n = length < 0 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
  const std::wstring wide = win::Ansi_To_Wide(std::string_view(text, n), codePage);
  if (outLength == 0) return static_cast<int>(wide.size());
  if (static_cast<int>(wide.size()) > outLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(wide.begin(), wide.end(), out);
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int outLength, LPCSTR,
                        BOOL* usedDefaultChar) {
  if (text == nullptr) return 0;
  const std::size_t n = length < 0 ? std::wcslen(text) + 1 : static_cast<std::size_t>(length);
  bool substituted = false;
  const std::string bytes = win::Wide_To_Ansi(std::wstring_view(text, n), codePage, &substituted);
  if (usedDefaultChar) *usedDefaultChar = substituted ? TRUE : FALSE;
  if (outLength == 0) return static_cast<int>(bytes.size());
  if (static_cast<int>(bytes.size()) > outLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(bytes.begin(), bytes.end(), out);
  return static_cast<int>(bytes.size());
}
