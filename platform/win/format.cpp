/*
 * Turns a Windows-style wide format string and its arguments into a std::wstring by way of the C
 * library's swprintf. Format packs its arguments and hands them to Format_V, which copies plain
 * text through and rebuilds each conversion as a small spec of its own. That spec goes with one
 * argument to Append_One, which appends the result. Flags, width and precision pass through, while
 * size prefixes and text conversions are rewritten: "%-8s" becomes "%-8ls" and "%I64d" becomes
 * "%lld".
 */
#include "win/format.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "win/code_page.h"

namespace win {
namespace {

// Formats one conversion with the C library, given a spec already rewritten to glibc's wide rules.
template <typename T>
void Append_One(std::wstring& out, const std::wstring& spec, T value) {
  // swprintf returns a negative value, not the needed length, when the buffer is too small, so the
  // stack buffer takes up to 127 characters and longer results are retried on the heap.
  wchar_t small[128];
  int n = std::swprintf(small, 128, spec.c_str(), value);
  if (n >= 0 && n < 128) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::wstring big(4096, L'\0');
  for (;;) {
    n = std::swprintf(big.data(), big.size(), spec.c_str(), value);
    if (n >= 0) {
      out.append(big.data(), static_cast<std::size_t>(n));
      return;
    }
    // The buffer grows from 4096 by fours and the last try has 67108864 characters, so a
    // conversion that fails for another reason ends too, appending nothing.
    if (big.size() > (1u << 24)) return;
    big.resize(big.size() * 4);
  }
}

}  // namespace

std::wstring Format_V(const wchar_t* format, va_list args) {
  std::wstring out;
  if (format == nullptr) return out;
  va_list ap;
  // Reading from a copy leaves the caller's va_list where it was.
  va_copy(ap, args);
  for (const wchar_t* p = format; *p; ++p) {
    if (*p != L'%') {
      out.push_back(*p);
      continue;
    }
    if (p[1] == L'%') {
      out.push_back(L'%');
      ++p;
      continue;
    }
    std::wstring spec = L"%";
    const wchar_t* q = p + 1;
    while (*q && std::wcschr(L"-+ #0", *q)) spec.push_back(*q++);
    if (*q == L'*') {
      // A negative width puts a minus sign into the spec, which printf reads as left alignment: -5
      // gives "%-5".
      spec += std::to_wstring(va_arg(ap, int));
      ++q;
    } else {
      while (*q >= L'0' && *q <= L'9') spec.push_back(*q++);
    }
    if (*q == L'.') {
      spec.push_back(*q++);
      if (*q == L'*') {
        spec += std::to_wstring(va_arg(ap, int));
        ++q;
      } else {
        while (*q >= L'0' && *q <= L'9') spec.push_back(*q++);
      }
    }
    enum class Size { Default, Short, Long, LongLong, Size_T } size = Size::Default;
    bool narrow = false;
    bool wide = false;
    for (;;) {
      if (*q == L'h') {
        size = Size::Short;
        narrow = true;
        ++q;
      } else if (*q == L'l') {
        size = size == Size::Long ? Size::LongLong : Size::Long;
        wide = true;
        ++q;
      } else if (*q == L'I' && q[1] == L'6' && q[2] == L'4') {
        size = Size::LongLong;
        q += 3;
      } else if (*q == L'z' || (*q == L'I' && q[1] != L'6')) {
        size = Size::Size_T;
        ++q;
      } else if (*q == L'L') {
        ++q;
      } else {
        break;
      }
    }
    const wchar_t conv = *q;
    // A format that ends inside a conversion drops that piece: "100%" gives "100".
    if (conv == 0) break;
    p = q;
    switch (conv) {
      case L'd':
      case L'i':
      case L'u':
      case L'x':
      case L'X':
      case L'o': {
        if (size == Size::LongLong || size == Size::Size_T) {
          spec += L"ll";
          spec.push_back(conv);
          Append_One(out, spec, va_arg(ap, long long));
        } else if (size == Size::Long) {
          spec += L"l";
          spec.push_back(conv);
          Append_One(out, spec, va_arg(ap, long));
        } else {
          if (size == Size::Short) spec += L"h";
          spec.push_back(conv);
          Append_One(out, spec, va_arg(ap, int));
        }
        break;
      }
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A':
        spec.push_back(conv);
        Append_One(out, spec, va_arg(ap, double));
        break;
      case L'c':
      case L'C': {
        const int c = va_arg(ap, int);
        // Without a prefix C is narrow and c is wide; h makes c narrow and l makes C wide.
        const bool narrowChar = conv == L'C' ? !wide : narrow;
        wchar_t wc = static_cast<wchar_t>(c);
        if (narrowChar) {
          const char ch = static_cast<char>(c);
          const std::wstring w = win::Ansi_To_Wide(std::string_view(&ch, 1));
          wc = w.empty() ? L'?' : w[0];
        }
        spec += L"lc";
        Append_One(out, spec, static_cast<wint_t>(wc));
        break;
      }
      case L's':
      case L'S': {
        const bool narrowText = conv == L'S' ? !wide : narrow;
        spec += L"ls";
        if (narrowText) {
          const char* s = va_arg(ap, const char*);
          // Narrow text is converted first and printed as ls, so width and precision count wide
          // characters, not bytes.
          const std::wstring w = s ? win::Ansi_To_Wide(s) : std::wstring(L"(null)");
          Append_One(out, spec, w.c_str());
        } else {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          Append_One(out, spec, s ? s : L"(null)");
        }
        break;
      }
      case L'p':
        spec.push_back(L'p');
        Append_One(out, spec, va_arg(ap, void*));
        break;
      default:
        out.push_back(conv);
        break;
    }
  }
  va_end(ap);
  return out;
}

std::wstring Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring out = Format_V(format, args);
  va_end(args);
  return out;
}

}  // namespace win
