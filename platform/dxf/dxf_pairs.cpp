#include "dxf/dxf_pairs.h"

#include <charconv>
#include <cstring>
#include <cwctype>

#include "win/code_page.h"

namespace gcdxf {
namespace {

constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

std::wstring Where(const std::wstring& file, std::size_t line, bool binary) {
  return file + (binary ? L": offset " : L": line ") + std::to_wstring(line) + L": ";
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool Keeps_Spaces(int code) { return code == 1 || code == 3 || code == 1000 || (code >= 300 && code <= 309); }

Read_Result Read_Ascii(std::string_view data, const std::wstring& file) {
  Read_Result r;
  std::size_t pos = 0, line = 0;
  auto next_line = [&](std::string_view& out) {
    if (pos >= data.size()) return false;
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    out = data.substr(pos, end - pos);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos = end + 1;
    ++line;
    return true;
  };
  std::string_view codeLine, value;
  while (next_line(codeLine)) {
    const std::size_t codeAt = line;
    const std::string_view c = Trim(codeLine);
    if (c.empty() && pos >= data.size()) break;  // a last empty line
    int code = 0;
    const auto [p, ec] = std::from_chars(c.data(), c.data() + c.size(), code);
    if (ec != std::errc() || p != c.data() + c.size() || code < -5 || code > 1071) {
      r.error = Where(file, codeAt, false) + L"not a group code";
      return r;
    }
    if (!next_line(value)) {
      r.error = Where(file, codeAt, false) + L"group code without a value (file cut short)";
      return r;
    }
    Raw_Pair pair;
    pair.code = code;
    pair.line = codeAt;
    const std::string_view v = Keeps_Spaces(code) ? value : Trim(value);
    switch (gcdbGroupTypeOf(code)) {
      case GcDbGroupType::Real: {
        const std::string_view t = Trim(value);
        const auto [q, e] = std::from_chars(t.data(), t.data() + t.size(), pair.real);
        if (e != std::errc() || q != t.data() + t.size()) {
          r.error = Where(file, line, false) + L"not a number for group " + std::to_wstring(code);
          return r;
        }
        break;
      }
      case GcDbGroupType::Int16:
      case GcDbGroupType::Int32:
      case GcDbGroupType::Int64:
      case GcDbGroupType::Bool: {
        std::string_view t = Trim(value);
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        const auto [q, e] = std::from_chars(t.data(), t.data() + t.size(), pair.integer);
        if (e != std::errc() || q != t.data() + t.size()) {
          // Some writers put reals into integer groups; take the whole part.
          double d = 0;
          const auto [q2, e2] = std::from_chars(t.data(), t.data() + t.size(), d);
          if (e2 != std::errc() || q2 != t.data() + t.size() || d > 9.2e18 || d < -9.2e18) {
            r.error = Where(file, line, false) + L"not an integer for group " + std::to_wstring(code);
            return r;
          }
          pair.integer = static_cast<std::int64_t>(d);
        }
        break;
      }
      case GcDbGroupType::Binary: {
        const std::string_view t = Trim(value);
        if (t.size() % 2 != 0) {
          r.error = Where(file, line, false) + L"odd number of hex digits";
          return r;
        }
        pair.bytes.reserve(t.size() / 2);
        for (std::size_t i = 0; i < t.size(); i += 2) {
          unsigned b = 0;
          const auto [q, e] = std::from_chars(t.data() + i, t.data() + i + 2, b, 16);
          if (e != std::errc() || q != t.data() + i + 2) {
            r.error = Where(file, line, false) + L"not hex data";
            return r;
          }
          pair.bytes.push_back(static_cast<char>(b));
        }
        break;
      }
      default:
        pair.bytes.assign(v);
        break;
    }
    r.pairs.push_back(std::move(pair));
  }
  return r;
}

template <class T>
bool Take(std::string_view data, std::size_t& pos, T& out) {
  if (data.size() - pos < sizeof(T)) return false;
  std::memcpy(&out, data.data() + pos, sizeof(T));
  pos += sizeof(T);
  return true;
}

Read_Result Read_Binary(std::string_view data, const std::wstring& file) {
  Read_Result r;
  r.binary = true;
  std::size_t pos = kSentinel.size();
  // R12 writes one-byte group codes, later releases two: the first code is 0 either way.
  const bool wide = data.size() > pos + 1 && data[pos] == 0 && data[pos + 1] == 0;
  while (pos < data.size()) {
    Raw_Pair pair;
    pair.line = pos;
    int code = 0;
    if (wide) {
      std::int16_t c;
      if (!Take(data, pos, c)) {
        r.error = Where(file, pair.line, true) + L"group code cut short";
        return r;
      }
      code = c;
    } else {
      std::uint8_t c;
      if (!Take(data, pos, c)) break;
      code = c;
      if (c == 255) {
        std::int16_t c2;
        if (!Take(data, pos, c2)) {
          r.error = Where(file, pair.line, true) + L"group code cut short";
          return r;
        }
        code = c2;
      }
    }
    if (code < -5 || code > 1071) {
      r.error = Where(file, pair.line, true) + L"not a group code";
      return r;
    }
    pair.code = code;
    bool ok = true;
    switch (gcdbGroupTypeOf(code)) {
      case GcDbGroupType::Real: ok = Take(data, pos, pair.real); break;
      case GcDbGroupType::Int16: {
        std::int16_t v = 0;
        ok = Take(data, pos, v);
        pair.integer = v;
        break;
      }
      case GcDbGroupType::Int32: {
        std::int32_t v = 0;
        ok = Take(data, pos, v);
        pair.integer = v;
        break;
      }
      case GcDbGroupType::Int64: ok = Take(data, pos, pair.integer); break;
      case GcDbGroupType::Bool: {
        std::uint8_t v = 0;
        ok = Take(data, pos, v);
        pair.integer = v;
        break;
      }
      case GcDbGroupType::Binary: {
        std::uint8_t n = 0;
        ok = Take(data, pos, n) && data.size() - pos >= n;
        if (ok) {
          pair.bytes.assign(data.substr(pos, n));
          pos += n;
        }
        break;
      }
      default: {
        const std::size_t end = data.find('\0', pos);
        ok = end != std::string_view::npos;
        if (ok) {
          pair.bytes.assign(data.substr(pos, end - pos));
          pos = end + 1;
        }
        break;
      }
    }
    if (!ok) {
      r.error = Where(file, pair.line, true) + L"value of group " + std::to_wstring(code) + L" cut short";
      return r;
    }
    r.pairs.push_back(std::move(pair));
  }
  return r;
}

int Hex(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

unsigned Mif_Code_Page(wchar_t n) {
  switch (n) {
    case L'1': return 932;
    case L'2': return 950;
    case L'3': return 949;
    case L'4': return 1361;
    case L'5': return 936;
    default: return 0;
  }
}

std::wstring Resolve_Escapes(const std::wstring& s) {
  if (s.find(L"\\U+") == std::wstring::npos && s.find(L"\\M+") == std::wstring::npos &&
      s.find(L"\\u+") == std::wstring::npos && s.find(L"\\m+") == std::wstring::npos)
    return s;
  std::wstring out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\\' && i + 6 < s.size() + 0 && (s[i + 1] == L'U' || s[i + 1] == L'u') && s[i + 2] == L'+') {
      int v = 0, k = 0;
      for (; k < 4 && i + 3 + k < s.size() && Hex(s[i + 3 + k]) >= 0; ++k) v = v * 16 + Hex(s[i + 3 + k]);
      if (k == 4) {
        out.push_back(static_cast<wchar_t>(v));
        i += 6;
        continue;
      }
    }
    if (s[i] == L'\\' && i + 7 < s.size() && (s[i + 1] == L'M' || s[i + 1] == L'm') && s[i + 2] == L'+') {
      const unsigned cp = Mif_Code_Page(s[i + 3]);
      int v = 0, k = 0;
      for (; k < 4 && Hex(s[i + 4 + k]) >= 0; ++k) v = v * 16 + Hex(s[i + 4 + k]);
      if (cp != 0 && k == 4) {
        const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        const std::wstring w = win::Ansi_To_Wide(std::string_view(bytes, 2), cp);
        if (w.size() == 1) {
          out += w;
          i += 7;
          continue;
        }
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

}  // namespace

Read_Result Read_Pairs(std::string_view data, const std::wstring& fileName) {
  if (data.size() >= kSentinel.size() && data.substr(0, kSentinel.size()) == kSentinel) return Read_Binary(data, fileName);
  return Read_Ascii(data, fileName);
}

unsigned Code_Page_Of(std::wstring_view name) {
  std::wstring u(name);
  for (auto& c : u) c = static_cast<wchar_t>(std::towupper(c));
  if (u.rfind(L"ANSI_", 0) == 0) {
    unsigned n = 0;
    for (std::size_t i = 5; i < u.size() && u[i] >= L'0' && u[i] <= L'9'; ++i) n = n * 10 + (u[i] - L'0');
    if (n != 0 && win::Is_Code_Page_Known(n)) return n;
  }
  if (u == L"BIG5") return 950;
  if (u == L"GB2312") return 936;
  return 1252;
}

std::wstring Decode_Text(const std::string& bytes, bool utf8, unsigned codePage) {
  bool ascii = true;
  for (unsigned char c : bytes)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  std::wstring w;
  if (ascii) w.assign(bytes.begin(), bytes.end());
  else w = win::Ansi_To_Wide(bytes, utf8 ? CP_UTF8 : codePage);
  return Resolve_Escapes(w);
}

std::string Encode_Text(const std::wstring& text, bool utf8, unsigned codePage) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (utf8) {
      out += win::Wide_To_Ansi(std::wstring_view(&c, 1), CP_UTF8);
      continue;
    }
    const std::string b = win::Wide_To_Ansi(std::wstring_view(&c, 1), codePage);
    if (!b.empty() && win::Ansi_To_Wide(b, codePage) == std::wstring(1, c)) {
      out += b;
    } else if (c <= 0xFFFF) {
      char esc[12];
      std::snprintf(esc, sizeof esc, "\\U+%04X", static_cast<unsigned>(c));
      out += esc;
    } else {
      out.push_back('?');
    }
  }
  return out;
}

GcDbGroup To_Group(const Raw_Pair& raw, bool utf8, unsigned codePage) {
  GcDbGroup g;
  g.code = raw.code;
  switch (gcdbGroupTypeOf(raw.code)) {
    case GcDbGroupType::Real: g.real = raw.real; break;
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool: g.integer = raw.integer; break;
    case GcDbGroupType::Binary: g.bytes = raw.bytes; break;
    case GcDbGroupType::Handle: g.text.assign(raw.bytes.begin(), raw.bytes.end()); break;
    case GcDbGroupType::Text: g.text = Decode_Text(raw.bytes, utf8, codePage); break;
  }
  return g;
}

void Write_Group(std::string& out, const GcDbGroup& g, bool utf8, unsigned codePage) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3d\r\n", g.code);
  out += buf;
  switch (gcdbGroupTypeOf(g.code)) {
    case GcDbGroupType::Real: {
      const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, g.real);
      std::string v(buf, ec == std::errc() ? p : buf);
      if (v.find_first_of(".eEn") == std::string::npos) v += ".0";
      out += v;
      break;
    }
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool: {
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(g.integer));
      out += buf;
      break;
    }
    case GcDbGroupType::Binary:
      for (unsigned char c : g.bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
      }
      break;
    case GcDbGroupType::Handle:
    case GcDbGroupType::Text: {
      std::string v = Encode_Text(g.text, utf8, codePage);
      // A value never spans lines.
      for (auto& c : v)
        if (c == '\n' || c == '\r') c = ' ';
      out += v;
      break;
    }
  }
  out += "\r\n";
}

}  // namespace gcdxf
