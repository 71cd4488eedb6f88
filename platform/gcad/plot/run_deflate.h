// A deflate stream of PNG rows coded for what a plotted sheet is made of: long runs of one pixel, and the pixels
// of thin lines between them. Each pixel that repeats the one before it is part of a match three bytes back;
// every other byte is a literal; each block gets Huffman codes of its own. A general compressor looks for
// matches at every byte, which cost a PNG sheet three times its drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gcad_plot {

class Run_Deflate {
 public:
  // Rows of `pixels` pixels of three bytes each, after their filter type byte.
  explicit Run_Deflate(int pixels);
  // One row: its filter type byte, then 3 * pixels bytes.
  void Add_Row(const unsigned char* row);
  // The raw deflate stream of every row added.
  std::string Finish();

 private:
  void Literal(unsigned char byte);
  void Run(std::size_t bytes);
  void Write_Block(bool last);

  int pixels_;
  std::vector<std::uint32_t> tokens_;  // a byte, or kMatch | the length of a match three bytes back
  std::uint32_t literal_counts_[286] = {};
  std::string out_;
  std::uint64_t bits_ = 0;
  int bit_count_ = 0;
};

}  // namespace gcad_plot
