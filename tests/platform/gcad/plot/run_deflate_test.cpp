// The run-coded deflate stream inflates, by zlib, to exactly the rows given, whatever the rows hold.
#include "gcad/plot/run_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gcad_plot {
namespace {

// Rows made by formula go through Run_Deflate one at a time, and zlib inflates the finished stream
// for comparison with the same bytes kept aside. Inflated returns the bytes, or a message with
// zlib's code, so a broken stream fails the comparison and shows why.
std::string Inflated(const std::string& raw, std::size_t expected) {
  // The 16 spare bytes let a stream that yields too much show up as a longer string.
  std::string out(expected + 16, '\0');
  z_stream z{};
  // Negative window bits mean raw deflate: no zlib header or checksum is expected.
  if (inflateInit2(&z, -15) != Z_OK) return "no inflater";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return r == Z_STREAM_END ? out : "inflate stopped with " + std::to_string(r);
}

struct Rows {
  const char* what;
  int pixels, rows;
  std::function<unsigned char(int row, std::size_t byte)> value;  // byte 0 is the filter type
};

TEST(Run_Deflate, InflatesToTheRowsGiven) {
  std::uint32_t noise = 1;
  // In the white rows, row r has 85 + r white pixels before its dark one, so runs start at 255
  // bytes and pass deflate's longest match, 258.
  const Rows cases[] = {
      {"one pixel a row", 1, 7, [](int r, std::size_t b) { return static_cast<unsigned char>(r * 3 + b); }},
      {"two pixels alike", 2, 3, [](int, std::size_t b) { return static_cast<unsigned char>(b == 0 ? 0 : 9); }},
      {"white rows, runs of every length around the longest match", 700, 40,
       [](int r, std::size_t b) { return static_cast<unsigned char>(b > 0 && (b - 1) / 3 == 85u + r ? 0 : 255); }},
      {"noise: no pixel repeats, several blocks", 401, 300,
       [&](int, std::size_t) { return static_cast<unsigned char>((noise = noise * 1103515245u + 12345u) >> 16); }},
      {"every filter type and runs of zeros broken every few pixels", 97, 60,
       [](int r, std::size_t b) {
         return static_cast<unsigned char>(b == 0 ? r % 5 : (b % (7 + r % 11) == 0 ? b : 0));
       }},
      {"bytes repeating three back within a pixel's worth", 50, 4,
       [](int, std::size_t b) { return static_cast<unsigned char>(b % 6); }},
      // Byte k about half as often as byte k - 1: Huffman's code would be longer than deflate's 15 bits.
      {"skewed bytes in one long row", 70000, 1,
       [](int, std::size_t b) {
         // The count of trailing zero bits makes half the bytes 0, a quarter 1, and so on; byte 12
         // gives 2. Byte 0 is set apart because __builtin_ctz(0) is undefined.
         return static_cast<unsigned char>(b == 0 ? 0 : __builtin_ctz(static_cast<unsigned>(b)));
       }},
  };
  for (const Rows& c : cases) {
    const std::size_t row_bytes = 1 + 3 * static_cast<std::size_t>(c.pixels);
    Run_Deflate deflate(c.pixels);
    std::string all;
    // The extra 0xAB lies past the row and is left out of all, so output that took it in would
    // differ.
    std::vector<unsigned char> row(row_bytes + 1, 0xAB);
    for (int r = 0; r < c.rows; ++r) {
      for (std::size_t b = 0; b < row_bytes; ++b) row[b] = c.value(r, b);
      all.append(reinterpret_cast<const char*>(row.data()), row_bytes);
      deflate.Add_Row(row.data());
    }
    EXPECT_EQ(Inflated(deflate.Finish(), all.size()), all) << c.what;
  }
}

// The stream must still end properly: with no bytes at all, inflate would not reach Z_STREAM_END
// and the message would come back.
TEST(Run_Deflate, NoRowsIsAnEmptyStream) { EXPECT_EQ(Inflated(Run_Deflate(5).Finish(), 0), ""); }

}  // namespace
}  // namespace gcad_plot
