#include "dxf/dxf_pairs.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <cwctype>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "win/code_page.h"
#include "win/unicode.h"

namespace gcdxf {
namespace {

constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

std::wstring Where(const std::wstring& file, std::size_t line, bool binary) {
  return file + (binary ? L": offset " : L": line ") + std::to_wstring(line) + L": ";
}

inline std::string_view Trim(std::string_view s) {
  // Most values have nothing to trim: blanks, tabs and CR are all at or below the space.
  if (!s.empty() && static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' ') return s;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

constexpr bool Keeps_Spaces(int code) { return code == 1 || code == 3 || code == 1000 || (code >= 300 && code <= 309); }

inline bool Is_Digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Plain decimals ("-12.375") of up to 15 digits: the digits are exact in a double and so is 10^k for k <= 22,
// so one division rounds correctly, as from_chars does. Anything else takes from_chars.
inline bool Fast_Real(const char* p, const char* e, double& out) {
  static constexpr double kTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool neg = p < e && *p == '-';
  if (neg) ++p;
  std::uint64_t m = 0;
  const char* const whole = p;
  while (p < e && Is_Digit(*p)) m = m * 10 + static_cast<unsigned>(*p++ - '0');
  std::ptrdiff_t digits = p - whole, frac = 0;
  if (p < e && *p == '.') {
    const char* const part = ++p;
    while (p < e && Is_Digit(*p)) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    frac = p - part;
    digits += frac;
  }
  // More than 15 digits may have wrapped `m`; they go to from_chars.
  if (p != e || digits == 0 || digits > 15) return false;
  double v = static_cast<double>(m);
  if (frac > 0) v /= kTen[frac];
  out = neg ? -v : v;
  return true;
}

// The first LF at or after `from`, or `end`. Values are mostly short: a word at a time for the first few words,
// then memchr.
inline const char* Find_Lf(const char* from, const char* end) {
  const char* q = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (int k = 0; k < 4 && end - q >= 8; ++k, q += 8) {
      std::uint64_t w;
      std::memcpy(&w, q, sizeof w);
      const std::uint64_t x = w ^ 0x0A0A0A0A0A0A0A0Aull;
      // The lowest set bit marks the first zero byte of x exactly (higher ones may be false).
      const std::uint64_t hit = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
      if (hit != 0) return q + (__builtin_ctzll(hit) >> 3);
    }
  }
  const void* nl = std::memchr(q, '\n', static_cast<std::size_t>(end - q));
  return nl ? static_cast<const char*>(nl) : end;
}

inline bool Fast_Int(const char* p, const char* e, std::int64_t& out) {
  const bool neg = p < e && *p == '-';
  if (neg) ++p;
  if (p == e || e - p > 18) return false;
  std::int64_t v = 0;
  for (; p < e; ++p) {
    if (!Is_Digit(*p)) return false;
    v = v * 10 + (*p - '0');
  }
  out = neg ? -v : v;
  return true;
}

// Eight bytes at a time, the first byte lowest: only where the machine stores words that way.
constexpr bool kSwar = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t Load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The value of the first `k` digits of `w` (1 to 8): moved to the top, the bytes below read as leading zeros,
// then neighbours are joined two, four and eight digits at a time.
inline std::uint64_t Digits_Value(std::uint64_t w, unsigned k) {
  w = (w & (kOnes * 0x0F)) << (8 * (8 - k));
  w = w * 10 + (w >> 8);
  return (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

// Bytes every fast path may read ahead of the line it starts at; nearer the end the full parse runs.
constexpr std::size_t kFast_Margin = 64;

// The LF ending a short value (within 32 bytes of `from`), or null. With SSE2 sixteen bytes a compare, in
// registers the rest of the reader does not need.
inline const char* Find_Lf_Near(const char* from) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (int k = 0; k < 2; ++k, from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const unsigned hit = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    if (hit != 0) return from + __builtin_ctz(hit);
  }
#else
  for (int k = 0; k < 4; ++k, from += 8) {
    const std::uint64_t x = Load8(from) ^ (kOnes * '\n');
    // The lowest set bit marks the first zero byte of x exactly (higher ones may be false).
    const std::uint64_t hit = (x - kOnes) & ~x & kHighs;
    if (hit != 0) return from + (__builtin_ctzll(hit) >> 3);
  }
#endif
  return nullptr;
}

// Past the line end at `p` (LF, or CR LF), or null when the line goes on.
inline const char* After_Line_End(const char* p) {
  if (p[0] == '\n') return p + 1;
  if (p[0] == '\r' && p[1] == '\n') return p + 2;
  return nullptr;
}

// The line from `from` up to the LF at `lf`, without one CR before it.
inline std::string_view Line_Before(const char* from, const char* lf) {
  std::string_view line(from, static_cast<std::size_t>(lf - from));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

inline unsigned Digit(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// The usual code line ("  8\n", " 10\r\n", "0\n"): blanks, one to four digits, one CR, the LF; the blanks
// counted from one load. Past the line, or null for anything else (and a code out of range).
inline const char* Fast_Code(const char* q, int& code) {
  // Eight blanks count as seven: the eighth is then no digit.
  q += static_cast<std::size_t>(__builtin_ctzll((Load8(q) ^ (kOnes * ' ')) | (1ull << 63)) >> 3);
  unsigned d = Digit(q[0]);
  if (d > 9) return nullptr;
  unsigned c = d;
  ++q;
  if ((d = Digit(q[0])) <= 9) {
    c = c * 10 + d;
    ++q;
    if ((d = Digit(q[0])) <= 9) {
      c = c * 10 + d;
      ++q;
      if ((d = Digit(q[0])) <= 9) {
        c = c * 10 + d;
        ++q;
      }
    }
  }
  if (c > 1071) return nullptr;
  code = static_cast<int>(c);
  return After_Line_End(q);
}

// Where the bytes at `p` are not ASCII digits, one bit a byte, the first byte lowest: sixteen bytes with SSE2,
// else eight (the ninth byte's bit set, so that a word of digits ends there). Exact for every byte.
inline unsigned Non_Digit_Bits(const char* p) {
#if defined(__SSE2__)
  const __m128i x = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(9)), x);
  return ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFF;
#else
  unsigned bits = 0x100;
  for (int i = 0; i < 8; ++i) bits |= static_cast<unsigned>(Digit(p[i]) > 9) << i;
  return bits;
#endif
}

// A plain decimal ("-12.375", "0.0", ".5", "5.") of up to fifteen digits, at most eight either side of the point:
// the same value Fast_Real gives. The digits found in one step; when they fit in a word, the whole digits move up
// over the point and all are read as one run. The byte after the number, or null for anything else.
inline const char* Swar_Real(const char* p, double& out) {
  static constexpr double kTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  // The sign as a factor, out of the way of the integer registers; a factor of -1 only flips the sign bit.
  const bool neg = *p == '-';
  const double sign = neg ? -1.0 : 1.0;
  p += neg;
  const unsigned other = Non_Digit_Bits(p);
  const unsigned whole = static_cast<unsigned>(__builtin_ctz(other | 0x10000));
  const std::uint64_t w = Load8(p);
  std::uint64_t m = 0;
  unsigned frac = 0;
  if (p[whole] != '.') {
    if (whole == 0 || whole > 8) return nullptr;
    m = Digits_Value(w, whole);
    p += whole;
  } else {
    const unsigned after = other & (other - 1);  // past the point
    if (after == 0) return nullptr;
    const unsigned stop = static_cast<unsigned>(__builtin_ctz(after));
    frac = stop - whole - 1;
    if (stop <= 8) {
      if (stop < 2) return nullptr;  // no digit
      const std::uint64_t low = (1ull << (8 * whole)) - 1;
      m = Digits_Value((w & low) | ((w >> 8) & ~low), stop - 1);
    } else {
      if (whole > 8 || frac > 8 || stop > 16) return nullptr;
      m = (whole > 0 ? Digits_Value(w, whole) : 0) * kScale[frac] +
          (frac > 0 ? Digits_Value(Load8(p + whole + 1), frac) : 0);
    }
    p += stop;
  }
  double v = static_cast<double>(m);
  if (frac > 0) v /= kTen[frac];
  out = v * sign;
  return p;
}

// A plain integer of one to eight digits ("6", "-1", "256"). The byte after it, or null.
inline const char* Scan_Int(const char* p, std::int64_t& out) {
  const bool neg = *p == '-';
  p += neg;
  unsigned d = Digit(*p);
  if (d > 9) return nullptr;
  std::int64_t v = d;
  const char* const stop = p + 8;
  ++p;
  while (p < stop && (d = Digit(*p)) <= 9) {
    v = v * 10 + d;
    ++p;
  }
  out = neg ? -v : v;
  return p;
}

// How the fast paths take each code's value; kFact marks the codes Is_Entity_Fact names.
enum class Value_Kind : std::uint8_t { Real, Integer, Text, Kept_Text, Other };
constexpr std::uint8_t kFact = 0x80;
constexpr auto kValue_Kinds = [] {
  std::array<std::uint8_t, 1071 + 6> kinds{};
  for (int c = -5; c <= 1071; ++c) {
    Value_Kind k = Value_Kind::Other;
    switch (gcdb_detail::kGroup_Types[static_cast<std::size_t>(c + 5)]) {
      case GcDbGroupType::Real:
        k = Value_Kind::Real;
        break;
      case GcDbGroupType::Int16:
      case GcDbGroupType::Int32:
      case GcDbGroupType::Int64:
      case GcDbGroupType::Bool:
        k = Value_Kind::Integer;
        break;
      case GcDbGroupType::Text:
      case GcDbGroupType::Handle:
        k = Keeps_Spaces(c) ? Value_Kind::Kept_Text : Value_Kind::Text;
        break;
      case GcDbGroupType::Binary:
        break;
    }
    kinds[static_cast<std::size_t>(c + 5)] =
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(k) | (Is_Entity_Fact(c) ? kFact : 0));
  }
  return kinds;
}();

template <class T>
bool Take(std::string_view data, std::size_t& pos, T& out) {
  if (data.size() - pos < sizeof(T)) return false;
  std::memcpy(&out, data.data() + pos, sizeof(T));
  pos += sizeof(T);
  return true;
}

}  // namespace

Pair_Reader::Pair_Reader(std::string_view data, const std::wstring& fileName) : data_(data), file_(fileName) {
  binary_ = data.size() >= kSentinel.size() && data.substr(0, kSentinel.size()) == kSentinel;
  if (binary_) {
    pos_ = kSentinel.size();
    // R12 writes one-byte group codes, later releases two: the first code is 0 either way.
    wide_ = data.size() > pos_ + 1 && data[pos_] == 0 && data[pos_ + 1] == 0;
    mode_ = Mode::Binary;
  } else if (data.substr(0, 3) == "\xEF\xBB\xBF") {
    pos_ = 3;  // a UTF-8 byte-order mark some editors put first
  }
}

bool Pair_Reader::Fail(std::size_t where, const std::wstring& what) {
  error_ = Where(file_, where, binary_) + what;
  mode_ = Mode::Done;
  return false;
}

bool Pair_Reader::Reached_Eof(std::size_t line) {
  // The drawing ends at EOF: padding, a ^Z or other text some tools leave after it is not read.
  mode_ = Mode::Done;
  eof_at_ = line;
  after_eof_ = data_.size() > pos_ ? data_.size() - pos_ : 0;
  return true;
}

bool Pair_Reader::Next_Ascii(Pair_View& pair) {
  // The usual pair takes no call: anything unusual goes whole to the full parse, as a tail call. Few values are
  // kept in registers: what is stored early is read back from where it is.
  int code = 0;
  const char* v = nullptr;
  // pos_ may stand one past the bytes (a closing record without its line end).
  if (!kSwar || pos_ + kFast_Margin > data_.size() || (v = Fast_Code(data_.data() + pos_, code)) == nullptr)
    return Next_Ascii_Slow(pair);
  const auto kind = static_cast<Value_Kind>(kValue_Kinds[static_cast<std::size_t>(code + 5)] & ~kFact);
  pair.code = code;
  pair.line = ++line_;
  pair.real = 0.0;
  pair.integer = 0;
  pair.text = {};
  // The usual values, each followed directly by its line end.
  const char* next = nullptr;
  if (kind == Value_Kind::Real) {
    next = Swar_Real(v, pair.real);
    if (next != nullptr) next = After_Line_End(next);
  } else if (kind == Value_Kind::Integer) {
    next = Scan_Int(v, pair.integer);
    if (next != nullptr) next = After_Line_End(next);
  } else if (kind != Value_Kind::Other) {
    const char* lf = Find_Lf_Near(v);
    if (lf != nullptr) {
      const std::string_view value = Line_Before(v, lf);
      pair.text = kind == Value_Kind::Kept_Text ? value : Trim(value);
      pos_ = static_cast<std::size_t>(lf + 1 - data_.data());
      ++line_;
      if (code == 0 && pair.text == "EOF") return Reached_Eof(pair.line);
      return true;
    }
  }
  if (next == nullptr) {
    pos_ = static_cast<std::size_t>(v - data_.data());
    return Value_Line(pair, pair.code, pair.line);
  }
  pos_ = static_cast<std::size_t>(next - data_.data());
  ++line_;
  return true;
}

// Kept apart so that the fast path saves no registers for its calls.
[[gnu::noinline]] bool Pair_Reader::Next_Ascii_Slow(Pair_View& pair) {
  int code = 0;
  if (!Code_Line(code)) return false;
  return Value_Line(pair, code, line_);
}

bool Pair_Reader::Code_Line(int& code) {
  const std::string_view data = data_;
  const char* const all = data.data();
  const char* const end = all + data.size();
  if (pos_ >= data.size()) {
    mode_ = Mode::Done;
    return false;
  }
  code = 0;
  // The usual code line: blanks, digits, blanks, LF.
  const char* q = all + pos_;
  while (q < end && (*q == ' ' || *q == '\t')) ++q;
  const bool neg = q < end && *q == '-';
  if (neg) ++q;
  int digits = 0;
  while (q < end && digits < 6 && Is_Digit(*q)) {
    code = code * 10 + (*q - '0');
    ++q;
    ++digits;
  }
  while (q < end && (*q == ' ' || *q == '\t' || *q == '\r')) ++q;
  if (digits > 0 && q < end && *q == '\n') {
    if (neg) code = -code;
    pos_ = static_cast<std::size_t>(q - all) + 1;
    ++line_;
  } else {
    const char* from = all + pos_;
    const char* lf = Find_Lf(from, end);
    const std::string_view codeLine = Line_Before(from, lf);
    pos_ = static_cast<std::size_t>(lf - all) + 1;
    ++line_;
    const std::string_view c = Trim(codeLine);
    if (c.empty() && pos_ >= data.size()) {  // a last empty line
      mode_ = Mode::Done;
      return false;
    }
    code = 0;
    const auto [p, ec] = std::from_chars(c.data(), c.data() + c.size(), code);
    if (ec != std::errc() || p != c.data() + c.size()) return Fail(line_, L"not a group code");
  }
  if (code < -5 || code > 1071) return Fail(line_, L"not a group code");
  return true;
}

bool Pair_Reader::Value_Line(Pair_View& pair, int code, std::size_t codeAt) {
  const std::string_view data = data_;
  const char* const all = data.data();
  const char* const end = all + data.size();
  std::string_view value;
  bool ended = false;
  if (pos_ >= data.size()) return Fail(codeAt, L"group code without a value (file cut short)");
  {
    const char* from = all + pos_;
    const char* lf = Find_Lf(from, end);
    ended = lf < end;
    value = Line_Before(from, lf);
    pos_ = static_cast<std::size_t>(lf - all) + 1;
    ++line_;
  }
  // A last value without its line end may be cut; only the records that close a file may end it so.
  if (!ended && !(code == 0 && (Trim(value) == "EOF" || Trim(value) == "ENDSEC")))
    return Fail(line_, L"the last value has no line end (file cut short)");
  pair.code = code;
  pair.line = codeAt;
  pair.real = 0.0;
  pair.integer = 0;
  pair.text = {};
  switch (gcdbGroupTypeOf(code)) {
    case GcDbGroupType::Real: {
      const std::string_view t = Trim(value);
      if (Fast_Real(t.data(), t.data() + t.size(), pair.real)) break;
      const auto [q, e] = std::from_chars(t.data(), t.data() + t.size(), pair.real);
      if (e != std::errc() || q != t.data() + t.size())
        return Fail(line_, L"not a number for group " + std::to_wstring(code));
      break;
    }
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool: {
      std::string_view t = Trim(value);
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      if (Fast_Int(t.data(), t.data() + t.size(), pair.integer)) break;
      const auto [q, e] = std::from_chars(t.data(), t.data() + t.size(), pair.integer);
      if (e != std::errc() || q != t.data() + t.size()) {
        // Some writers put reals into integer groups; take the whole part.
        double d = 0;
        const auto [q2, e2] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (e2 != std::errc() || q2 != t.data() + t.size() || d > 9.2e18 || d < -9.2e18)
          return Fail(line_, L"not an integer for group " + std::to_wstring(code));
        pair.integer = static_cast<std::int64_t>(d);
      }
      break;
    }
    case GcDbGroupType::Binary: {
      const std::string_view t = Trim(value);
      if (t.size() % 2 != 0) return Fail(line_, L"odd number of hex digits");
      hex_.clear();
      hex_.reserve(t.size() / 2);
      for (std::size_t i = 0; i < t.size(); i += 2) {
        unsigned b = 0;
        const auto [q, e] = std::from_chars(t.data() + i, t.data() + i + 2, b, 16);
        if (e != std::errc() || q != t.data() + i + 2) return Fail(line_, L"not hex data");
        hex_.push_back(static_cast<char>(b));
      }
      pair.text = hex_;
      break;
    }
    default:
      pair.text = Keeps_Spaces(code) ? value : Trim(value);
      break;
  }
  if (code == 0 && Trim(pair.text) == "EOF") Reached_Eof(codeAt);
  return true;
}

namespace {

// Codes the format gives a meaning; a damaged byte in a binary file mostly makes one of the others, after which
// every value would be read at the wrong place.
constexpr bool Defined_Code(int c) {
  return !((c >= 80 && c <= 89) || c == 103 || c == 104 || (c >= 106 && c <= 109) || (c >= 150 && c <= 159) ||
           (c >= 180 && c <= 209) || (c >= 240 && c <= 269) || (c >= 482 && c <= 998));
}

// What a binary text value cannot be that its code says it is: "" when it can be.
const wchar_t* Misfit_Text(int code, GcDbGroupType type, std::string_view text) {
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7f) return L"control bytes, not text";
  }
  if (code == 0) {
    if (text.empty()) return L"no record name";
    for (const char ch : text)
      if (static_cast<unsigned char>(ch) <= 0x20 || static_cast<unsigned char>(ch) >= 0x7f) return L"no record name";
  }
  if (type == GcDbGroupType::Handle) {
    if (text.empty() || text.size() > 16) return L"no handle";
    for (const char ch : text)
      if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'))) return L"no handle";
  }
  return L"";
}

}  // namespace

bool Pair_Reader::Next_Binary(Pair_View& pair) {
  const std::string_view data = data_;
  if (pos_ >= data.size()) {
    mode_ = Mode::Done;
    return false;
  }
  const std::size_t at = pos_;
  pair.line = at;
  pair.real = 0.0;
  pair.integer = 0;
  pair.text = {};
  int code = 0;
  if (wide_) {
    std::int16_t c;
    if (!Take(data, pos_, c)) return Fail(at, L"group code cut short");
    code = c;
  } else {
    std::uint8_t c;
    if (!Take(data, pos_, c)) {
      mode_ = Mode::Done;
      return false;
    }
    code = c;
    if (c == 255) {
      std::int16_t c2;
      if (!Take(data, pos_, c2)) return Fail(at, L"group code cut short");
      code = c2;
    }
  }
  if (code < -5 || code > 1071 || !Defined_Code(code)) return Fail(at, L"not a group code");
  pair.code = code;
  bool ok = true;
  const GcDbGroupType type = gcdbGroupTypeOf(code);
  switch (type) {
    case GcDbGroupType::Real:
      ok = Take(data, pos_, pair.real);
      break;
    case GcDbGroupType::Int16: {
      std::int16_t v = 0;
      ok = Take(data, pos_, v);
      pair.integer = v;
      break;
    }
    case GcDbGroupType::Int32: {
      std::int32_t v = 0;
      ok = Take(data, pos_, v);
      pair.integer = v;
      break;
    }
    case GcDbGroupType::Int64:
      ok = Take(data, pos_, pair.integer);
      break;
    case GcDbGroupType::Bool: {
      std::uint8_t v = 0;
      ok = Take(data, pos_, v);
      pair.integer = v;
      break;
    }
    case GcDbGroupType::Binary: {
      std::uint8_t n = 0;
      ok = Take(data, pos_, n) && data.size() - pos_ >= n;
      if (ok) {
        pair.text = data.substr(pos_, n);
        pos_ += n;
      }
      break;
    }
    default: {
      const void* z = std::memchr(data.data() + pos_, '\0', data.size() - pos_);
      ok = z != nullptr;
      if (ok) {
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(z) - data.data());
        pair.text = data.substr(pos_, end - pos_);
        pos_ = end + 1;
      }
      break;
    }
  }
  if (!ok) return Fail(at, L"value of group " + std::to_wstring(code) + L" cut short");
  if (type == GcDbGroupType::Text || type == GcDbGroupType::Handle) {
    // A dimension style's group 5 is a block name.
    const GcDbGroupType as = code == 5 && in_dimstyle_ ? GcDbGroupType::Text : type;
    if (const wchar_t* misfit = Misfit_Text(code, as, pair.text); *misfit != 0)
      return Fail(at, L"group " + std::to_wstring(code) + L" holds " + misfit);
    if (code == 0) in_dimstyle_ = pair.text == "DIMSTYLE";
  }
  if (code == 0 && pair.text == "EOF") Reached_Eof(at);
  return true;
}

namespace {

int Hex(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

unsigned Mif_Code_Page(wchar_t n) {
  switch (n) {
    case L'1':
      return 932;
    case L'2':
      return 950;
    case L'3':
      return 949;
    case L'4':
      return 1361;
    case L'5':
      return 936;
    default:
      return 0;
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
  Read_Result r;
  Pair_Reader reader(data, fileName);
  r.binary = reader.Binary();
  Pair_View v;
  while (reader.Next(v)) {
    Raw_Pair p;
    p.code = v.code;
    p.bytes.assign(v.text);
    p.real = v.real;
    p.integer = v.integer;
    p.line = v.line;
    r.pairs.push_back(std::move(p));
  }
  r.error = reader.Error();
  return r;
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
  std::wstring w;
  Decode_Text_Into(bytes, utf8, codePage, w);
  return w;
}

namespace {
// Bytes that are not characters as they stand: beyond ASCII, and the backslash that starts an escape.
constexpr auto kNot_Plain = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0x80; c < 256; ++c) t[static_cast<std::size_t>(c)] = 1;
  t['\\'] = 1;
  return t;
}();

// The bytes as characters, in the string's own storage (its size set only when it changes); false when one is
// not plain, and the caller decodes them. Values are short: one pass does both.
inline bool Widen_Plain(std::string_view bytes, std::wstring& out) {
  const std::size_t n = bytes.size();
  if (n != out.size()) out.resize(n);
  wchar_t* w = out.data();
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  unsigned char other = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = b[i];
    w[i] = c;
    other |= kNot_Plain[c];
  }
  return other == 0;
}
}  // namespace

namespace {
// Text that is not plain ASCII: code page or UTF-8, then escapes.
[[gnu::noinline]] void Decode_Escaped(std::string_view bytes, bool utf8, unsigned codePage, std::wstring& out) {
  bool ascii = true;
  for (unsigned char c : bytes)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  std::wstring w;
  if (ascii)
    w.assign(bytes.begin(), bytes.end());
  else
    w = win::Ansi_To_Wide(bytes, utf8 ? CP_UTF8 : codePage);
  out = Resolve_Escapes(w);
}
}  // namespace

void Decode_Text_Into(std::string_view bytes, bool utf8, unsigned codePage, std::wstring& out) {
  if (!Widen_Plain(bytes, out)) Decode_Escaped(bytes, utf8, codePage, out);
}

namespace {
// One character the code page cannot take in a run: its own bytes when they read back as it, else an escape.
void Encode_Lacking(wchar_t c, unsigned codePage, std::string& out) {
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
}  // namespace

void Encode_Text_Into(std::wstring_view text, bool utf8, unsigned codePage, std::string& out) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // ASCII as it stands (anything below 0x80 as its low byte).
    while (i < n && text[i] < 0x80) out.push_back(static_cast<char>(text[i++]));
    std::size_t end = i;
    while (end < n && !(text[end] < 0x80)) ++end;
    if (end == i) continue;
    const std::wstring_view run = text.substr(i, end - i);
    if (utf8) {
      out += win::Wide_To_Utf8(run);
    } else {
      // The run converts whole; a character it stops at goes on its own.
      std::size_t k = 0;
      while (k < run.size()) {
        k += win::Wide_To_Ansi_Exact(run.substr(k), codePage, out);
        if (k < run.size()) Encode_Lacking(run[k++], codePage, out);
      }
    }
    i = end;
  }
}

std::string Encode_Text(const std::wstring& text, bool utf8, unsigned codePage) {
  std::string out;
  Encode_Text_Into(text, utf8, codePage, out);
  return out;
}

GcDbGroup To_Group(const Raw_Pair& raw, bool utf8, unsigned codePage) {
  GcDbGroup g;
  g.code = raw.code;
  switch (gcdbGroupTypeOf(raw.code)) {
    case GcDbGroupType::Real:
      g.real = raw.real;
      break;
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool:
      g.integer = raw.integer;
      break;
    case GcDbGroupType::Binary:
      g.bytes = raw.bytes;
      break;
    case GcDbGroupType::Handle:
      g.text.assign(raw.bytes.begin(), raw.bytes.end());
      break;
    case GcDbGroupType::Text:
      g.text = Decode_Text(raw.bytes, utf8, codePage);
      break;
  }
  return g;
}

namespace {
// The groups with strings, apart so that numbers are filled without saving registers.
[[gnu::noinline]] void Fill_Text(GcDbGroup& g, std::string_view text, bool decode, bool utf8, unsigned codePage) {
  g.bytes.clear();
  // Handles are ASCII as they stand.
  if (!Widen_Plain(text, g.text) && decode) Decode_Escaped(text, utf8, codePage, g.text);
}

[[gnu::noinline]] void Fill_Binary(GcDbGroup& g, std::string_view bytes) {
  g.bytes.assign(bytes);
  g.text.clear();
}
}  // namespace

void Fill_Group(GcDbGroup& g, const Pair_View& p, bool utf8, unsigned codePage) {
  g.code = p.code;
  g.real = 0.0;
  g.integer = 0;
  const GcDbGroupType type = gcdbGroupTypeOf(p.code);
  if (type == GcDbGroupType::Real) {
    g.real = p.real;
  } else if (type >= GcDbGroupType::Int16 && type <= GcDbGroupType::Bool) {
    g.integer = p.integer;
  } else if (type == GcDbGroupType::Binary) {
    return Fill_Binary(g, p.text);
  } else {
    return Fill_Text(g, p.text, type == GcDbGroupType::Text, utf8, codePage);
  }
  g.text.clear();
  g.bytes.clear();
}

bool Pair_Reader::Next_Groups(GcDbGroups& groups, std::size_t& filled, Pair_View& pair, bool utf8, unsigned codePage,
                              std::size_t& first, std::size_t& start, bool& facts) {
  bool any = false;
  while (true) {
    if (kSwar && mode_ == Mode::Ascii && data_.size() >= kFast_Margin) {
      // The usual pairs go straight into their groups: the values Fill_Group gives the pairs Next_Ascii reads.
      // Few values live through the loop; the lines are counted from the groups filled.
      const char* const all = data_.data();
      const char* const last = all + (data_.size() - kFast_Margin);  // the fast paths read ahead of a line
      const char* q = all + pos_;
      GcDbGroup* const from = groups.data() + filled;
      GcDbGroup* g = from;
      GcDbGroup* room = groups.data() + groups.size();
      const char* zero = nullptr;  // the value line of a group 0 that ends the run
      unsigned marks = 0;          // the kinds' kFact bits, gathered
      while (q <= last) {
        int code = 0;
        const char* const v = Fast_Code(q, code);
        if (v == nullptr) break;
        if (code == 0) {
          zero = v;
          break;
        }
        if (g == room) {
          const std::size_t n = static_cast<std::size_t>(g - groups.data());
          groups.emplace_back();
          g = groups.data() + n;
          room = groups.data() + groups.size();
        }
        const unsigned kinds = kValue_Kinds[static_cast<std::size_t>(code + 5)];
        marks |= kinds;
        const auto kind = static_cast<Value_Kind>(kinds & ~kFact);
        const char* next = nullptr;
        if (kind == Value_Kind::Real) {
          next = Swar_Real(v, g->real);
          if (next == nullptr || (next = After_Line_End(next)) == nullptr) break;
          g->integer = 0;
          g->text.clear();
        } else if (kind == Value_Kind::Integer) {
          next = Scan_Int(v, g->integer);
          if (next == nullptr || (next = After_Line_End(next)) == nullptr) break;
          g->real = 0.0;
          g->text.clear();
        } else if (kind != Value_Kind::Other) {
          const char* const lf = Find_Lf_Near(v);
          if (lf == nullptr) break;
          const std::string_view value = Line_Before(v, lf);
          const std::string_view text = kind == Value_Kind::Kept_Text ? value : Trim(value);
          g->real = 0.0;
          g->integer = 0;
          // Handles are ASCII as they stand.
          if (!Widen_Plain(text, g->text) && gcdbGroupTypeOf(code) == GcDbGroupType::Text)
            Decode_Escaped(text, utf8, codePage, g->text);
          next = lf + 1;
        } else {
          break;
        }
        g->code = code;
        g->bytes.clear();
        ++g;
        q = next;
      }
      // A group broken off above may have set its bit: it is read again by the full parse, which sets it too.
      if ((marks & kFact) != 0) facts = true;
      const std::size_t read = static_cast<std::size_t>(g - (groups.data() + filled));
      if (read > 0 && !any) {
        first = line_ + 1;
        any = true;
      }
      filled += read;
      line_ += 2 * read;
      pos_ = static_cast<std::size_t>(q - all);
      if (zero != nullptr) {
        // The record after, as Next_Ascii reads it.
        if (const char* const lf = Find_Lf_Near(zero)) {
          start = pos_;
          pos_ = static_cast<std::size_t>(lf + 1 - all);
          pair.code = 0;
          pair.line = ++line_;
          ++line_;
          pair.real = 0.0;
          pair.integer = 0;
          pair.text = Trim(Line_Before(zero, lf));
          if (!any) first = pair.line;
          if (pair.text == "EOF") return Reached_Eof(pair.line);
          return true;
        }
      }
    }
    // A pair only the full parse takes.
    start = pos_;
    if (!Next(pair)) return false;
    if (!any) {
      first = pair.line;
      any = true;
    }
    if (pair.code == 0) return true;
    if (filled == groups.size()) groups.emplace_back();
    Fill_Group(groups[filled++], pair, utf8, codePage);
    if (Is_Entity_Fact(pair.code)) facts = true;
  }
}

void Write_Group(std::string& out, const GcDbGroup& g, bool utf8, unsigned codePage) {
  char buf[64];
  // The code right-aligned in three places, as "%3d" would put it.
  {
    char* end = std::to_chars(buf, buf + sizeof buf, g.code).ptr;
    for (std::ptrdiff_t pad = 3 - (end - buf); pad > 0; --pad) out.push_back(' ');
    out.append(buf, end);
    out += "\r\n";
  }
  switch (gcdbGroupTypeOf(g.code)) {
    case GcDbGroupType::Real: {
      const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, g.real);
      const std::string_view v(buf, ec == std::errc() ? static_cast<std::size_t>(p - buf) : 0);
      out += v;
      if (v.find_first_of(".eEn") == std::string_view::npos) out += ".0";
      break;
    }
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool:
      out.append(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(g.integer)).ptr);
      break;
    case GcDbGroupType::Binary: {
      static const char kHex[] = "0123456789ABCDEF";
      for (unsigned char c : g.bytes) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
      break;
    }
    case GcDbGroupType::Handle:
    case GcDbGroupType::Text: {
      const std::size_t start = out.size();
      Encode_Text_Into(g.text, utf8, codePage, out);
      // A value never spans lines.
      for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
      break;
    }
  }
  out += "\r\n";
}

}  // namespace gcdxf
