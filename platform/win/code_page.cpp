#include "win/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "win/unicode.h"

namespace win {
namespace {

UINT g_ansi_code_page = 936;

UINT Resolve(UINT codePage) { return (codePage == CP_ACP || codePage == CP_OEMCP) ? g_ansi_code_page : codePage; }

std::string Iconv_Name(UINT codePage) {
  if (codePage == CP_UTF8) return "UTF-8";
  if (codePage == 936) return "GBK";
  if (codePage == 950) return "BIG5";
  if (codePage == 932) return "SHIFT_JIS";
  if (codePage == 949) return "CP949";
  if (codePage == 20127) return "ASCII";
  return "CP" + std::to_string(codePage);
}

// The converter from one encoding to another, opened once per thread and pair (opening one cost more than most
// texts' conversion) and set back to its initial state for each use.
iconv_t Converter(const char* from, const char* to) {
  struct Open_Converter {
    Open_Converter(const char* f, const char* t) : from(f), to(t), cd(iconv_open(t, f)) {}
    Open_Converter(const Open_Converter&) = delete;
    Open_Converter& operator=(const Open_Converter&) = delete;
    ~Open_Converter() {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    const std::string from, to;
    const iconv_t cd;
  };
  thread_local std::vector<std::unique_ptr<Open_Converter>> open;
  for (const auto& c : open)
    if (c->from == from && c->to == to) {
      if (c->cd != reinterpret_cast<iconv_t>(-1)) iconv(c->cd, nullptr, nullptr, nullptr, nullptr);
      return c->cd;
    }
  open.push_back(std::make_unique<Open_Converter>(from, to));
  return open.back()->cd;
}

// Converts in chunks so that one unconvertible sequence costs one default character, not the text.
std::string Convert(const char* from, const char* to, const char* data, std::size_t size, const char* fallback,
                    std::size_t fallbackSize, std::size_t inputStep, bool* usedFallback = nullptr) {
  std::string out;
  iconv_t cd = Converter(from, to);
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
  return out;
}

// Converters between wide text and one code page, opened once per thread and code page.
struct Wide_Converters {
  UINT code_page = 0;
  iconv_t to_bytes = reinterpret_cast<iconv_t>(-1);
  iconv_t to_wide = reinterpret_cast<iconv_t>(-1);
  ~Wide_Converters() { Close(); }
  void Close() {
    if (to_bytes != reinterpret_cast<iconv_t>(-1)) iconv_close(to_bytes);
    if (to_wide != reinterpret_cast<iconv_t>(-1)) iconv_close(to_wide);
    to_bytes = to_wide = reinterpret_cast<iconv_t>(-1);
  }
  bool Open(UINT cp) {
    if (cp == code_page && to_bytes != reinterpret_cast<iconv_t>(-1)) return true;
    Close();
    code_page = cp;
    const std::string name = Iconv_Name(cp);
    to_bytes = iconv_open(name.c_str(), "WCHAR_T");
    to_wide = iconv_open("WCHAR_T", name.c_str());
    if (to_bytes != reinterpret_cast<iconv_t>(-1) && to_wide != reinterpret_cast<iconv_t>(-1)) return true;
    Close();
    return false;
  }
};

// Runs one converter over the input until it ends or meets what it cannot convert, appending to `out` (grown as
// needed). Returns the input bytes consumed. Like Convert, it flushes no held state: a character a converter holds
// back at the end (a base awaiting its accent) then reads back as missing, and is escaped as before.
template <class Text>
std::size_t Run_Converter(iconv_t cd, const char* data, std::size_t size, Text& out) {
  using Unit = typename Text::value_type;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const std::size_t start = out.size();
  out.resize(start + size + 16);
  char* in = const_cast<char*>(data);
  std::size_t inLeft = size;
  char* dst = reinterpret_cast<char*>(out.data() + start);
  std::size_t outLeft = (out.size() - start) * sizeof(Unit);
  auto grow = [&](std::size_t more) {
    const std::size_t used = static_cast<std::size_t>(dst - reinterpret_cast<char*>(out.data()));
    out.resize(out.size() + more);
    dst = reinterpret_cast<char*>(out.data()) + used;
    outLeft = out.size() * sizeof(Unit) - used;
  };
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) break;
    grow(out.size());
  }
  out.resize(static_cast<std::size_t>(dst - reinterpret_cast<char*>(out.data())) / sizeof(Unit));
  return size - inLeft;
}

bool Is_Scalar(wchar_t c) { return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

}  // namespace

std::size_t Wide_To_Ansi_Exact(std::wstring_view text, UINT codePage, std::string& out) {
  const UINT cp = Resolve(codePage);
  if (cp == CP_UTF8) {
    std::size_t n = 0;
    while (n < text.size() && Is_Scalar(text[n])) ++n;
    out += Wide_To_Utf8(text.substr(0, n));
    return n;
  }
  // Their converters hold a base letter back for an accent that may follow, so whether a character reads back as
  // itself depends on its neighbours: those go one character at a time.
  if (cp == 1255 || cp == 1258) return 0;
  thread_local Wide_Converters converters;
  if (!converters.Open(cp)) return 0;
  const std::size_t start = out.size();
  const auto* wide = reinterpret_cast<const char*>(text.data());
  const std::size_t n = Run_Converter(converters.to_bytes, wide, text.size() * sizeof(wchar_t), out) / sizeof(wchar_t);
  // What the bytes read back as: a character the code page maps only one way must not pass.
  std::wstring back;
  (void)Run_Converter(converters.to_wide, out.data() + start, out.size() - start, back);
  std::size_t same = 0;
  while (same < back.size() && same < n && back[same] == text[same]) ++same;
  if (same == n && back.size() == n) return n;
  // Only the characters before the one that read back wrong, less the last (its bytes may belong with that one's).
  const std::size_t exact = same > 0 ? same - 1 : 0;
  out.resize(start);
  if (exact == 0) return 0;
  if (Run_Converter(converters.to_bytes, wide, exact * sizeof(wchar_t), out) / sizeof(wchar_t) == exact) return exact;
  out.resize(start);
  return 0;
}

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
