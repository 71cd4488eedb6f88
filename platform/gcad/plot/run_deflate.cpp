/*
 * Codes filtered rows of three-byte pixels as a raw deflate stream whose matches all reach three
 * bytes back. Rows become tokens, and the symbol counts are kept in step with them. Once enough
 * tokens have gathered, at the end of a row, a block is written: Huffman codes are built from the
 * counts, sent in the block's header and used for the tokens. Bits left over from one block stay
 * in the shared bit buffer for the next, so the stream is complete only after the final call that
 * writes the last block and pads it to a byte.
 */
#include "gcad/plot/run_deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <utility>

namespace gcad_plot {

namespace {

// The flag lies above any byte or match length, so one word tells both kinds of token apart: a
// match of 258 is 65536 + 258.
constexpr std::uint32_t kMatch = 1u << 16;
constexpr std::size_t kBlock_Tokens = 1 << 16;
constexpr int kEnd_Of_Block = 256;
// Deflate's longest match, and also 86 whole pixels, so cutting a run at it never splits a pixel.
constexpr int kLongest = 258;

// The length codes (257 + index), their extra bits and the first length of each.
constexpr int kLength_Base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLength_Extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which deflate sends the lengths of the code-length code; unused ones at its end can
// be left out.
constexpr int kCode_Length_Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Length_Code {
  std::uint16_t symbol;
  std::uint8_t extra_bits;
  std::uint16_t extra;
};

// Indexed by match length, 3 to 258; entries 0 to 2 stay zero and must not be used. Length 60
// falls in the group starting at 59, so it gets symbol 276 with the value 1 in three extra bits.
const std::array<Length_Code, 259>& Length_Codes() {
  static const std::array<Length_Code, 259> table = [] {
    std::array<Length_Code, 259> t{};
    for (int code = 0; code < 29; ++code) {
      // The group from 227 with five extra bits would reach 258, but that length has a code of its
      // own without extra bits, so the group stops at 257.
      const int last = code == 28 ? 258 : std::min(257, kLength_Base[code] + (1 << kLength_Extra[code]) - 1);
      for (int length = kLength_Base[code]; length <= last; ++length)
        t[static_cast<std::size_t>(length)] = {static_cast<std::uint16_t>(257 + code),
                                               static_cast<std::uint8_t>(kLength_Extra[code]),
                                               static_cast<std::uint16_t>(length - kLength_Base[code])};
    }
    return t;
  }();
  return table;
}

// Code lengths of at most `limit` bits for the counts (zero: no code); a symbol counted once more where fewer
// than two are, so the code is complete. Too long a code halves the counts and the code is built again.
std::vector<int> Code_Lengths(std::vector<std::uint32_t> counts, int limit) {
  const std::size_t n = counts.size();
  std::size_t used = 0;
  for (std::uint32_t c : counts) used += c != 0;
  // A lone symbol would be the root of its tree and get length 0, which means no code at all; a
  // partner gives both length 1.
  for (std::size_t s = 0; used < 2 && s < n; ++s)
    if (counts[s] == 0) {
      counts[s] = 1;
      ++used;
    }
  for (;;) {
    // Huffman's tree over the used symbols: parents after leaves, lengths from the root down.
    struct Node {
      std::uint64_t weight;
      int index;
    };
    // The queue puts its greatest element on top, so the order is reversed to bring out the
    // lightest node. Ties go by index, which makes the result the same on every run.
    const auto heavier = [](const Node& a, const Node& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
    };
    std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
    // Up to n leaves and n - 1 joined nodes; -1 marks a node without a parent.
    std::vector<int> parent(2 * n, -1);
    for (std::size_t s = 0; s < n; ++s)
      if (counts[s] != 0) queue.push({counts[s], static_cast<int>(s)});
    // Joined nodes are numbered from n upwards, so a parent has a higher index than its children.
    int next = static_cast<int>(n);
    while (queue.size() > 1) {
      const Node a = queue.top();
      queue.pop();
      const Node b = queue.top();
      queue.pop();
      parent[static_cast<std::size_t>(a.index)] = parent[static_cast<std::size_t>(b.index)] = next;
      queue.push({a.weight + b.weight, next++});
    }
    std::vector<int> depth(static_cast<std::size_t>(next), 0);
    // The root is node next - 1 with depth 0. Going down the indexes reaches each parent before
    // its children, and unused symbols are skipped by their missing parent.
    for (int i = next - 2; i >= 0; --i)
      if (parent[static_cast<std::size_t>(i)] >= 0)
        depth[static_cast<std::size_t>(i)] = depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;
    std::vector<int> lengths(n, 0);
    int longest = 0;
    for (std::size_t s = 0; s < n; ++s)
      if (counts[s] != 0) longest = std::max(longest, lengths[s] = depth[s]);
    if (longest <= limit) return lengths;
    // Halving flattens the tree: counts 1000 and 1 become 501 and 1. The added one keeps a used
    // symbol from dropping to zero and losing its code, and repeated passes sink the counts to 1
    // or 2, so the loop ends.
    for (std::uint32_t& c : counts)
      if (c != 0) c = c / 2 + 1;
  }
}

// Canonical codes for the lengths, bit-reversed for a stream written from the lowest bit.
std::vector<std::uint32_t> Codes(const std::vector<int>& lengths) {
  int count[16] = {};
  for (int l : lengths) ++count[l];
  // Symbols without a code must not shift the first code of length 1.
  count[0] = 0;
  std::uint32_t next[16] = {};
  std::uint32_t code = 0;
  // The first code of each length follows from the number of shorter ones. Lengths 1, 2, 2 give
  // next[1] = 0 and next[2] = 2, so the codes are 0, 10 and 11 in binary.
  for (int bits = 1; bits < 16; ++bits) next[bits] = code = (code + static_cast<std::uint32_t>(count[bits - 1])) << 1;
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const int l = lengths[s];
    if (l == 0) continue;
    std::uint32_t c = next[l]++, reversed = 0;
    // Deflate sends a Huffman code from its highest bit, while the bit writer starts at the
    // lowest; the code 10 is therefore stored as 01.
    for (int b = 0; b < l; ++b, c >>= 1) reversed = reversed << 1 | (c & 1);
    codes[s] = reversed;
  }
  return codes;
}

}  // namespace

Run_Deflate::Run_Deflate(int pixels) : pixels_(pixels) {
  // A row adds at most 3 * pixels + 1 tokens, and a block is written once the threshold is
  // reached, so the vector never has to grow.
  tokens_.reserve(kBlock_Tokens + 4 * static_cast<std::size_t>(pixels) + 8);
}

void Run_Deflate::Literal(unsigned char byte) {
  tokens_.push_back(byte);
  ++literal_counts_[byte];
}

void Run_Deflate::Run(std::size_t bytes) {
  const auto& lengths = Length_Codes();
  while (bytes > 0) {
    // Whole pixels: the longest match is 86 pixels, so no piece is left shorter than a match can be.
    const std::size_t piece = std::min<std::size_t>(bytes, kLongest);
    tokens_.push_back(kMatch | static_cast<std::uint32_t>(piece));
    ++literal_counts_[lengths[piece].symbol];
    bytes -= piece;
  }
}

// The filter byte and the first pixel are always literals, since three bytes before that pixel
// lies the previous row and not a neighbour. The row must hold at least one pixel.
void Run_Deflate::Add_Row(const unsigned char* row) {
  Literal(row[0]);
  const unsigned char* p = row + 1;
  const std::size_t n = 3 * static_cast<std::size_t>(pixels_);
  for (std::size_t i = 0; i < 3; ++i) Literal(p[i]);
  std::size_t at = 3;
  while (at < n) {
    if (std::memcmp(p + at, p + at - 3, 3) != 0) {
      Literal(p[at]);
      Literal(p[at + 1]);
      Literal(p[at + 2]);
      at += 3;
      continue;
    }
    // The run: every byte equal to the one three before it, eight at a time, ended at a whole pixel.
    std::size_t end = at + 3;
    // Comparing eight bytes with the eight that start three earlier tests each byte against its
    // own predecessor, so eight need not be a multiple of three. The byte loop below then finds
    // the exact end.
    while (end + 8 <= n) {
      std::uint64_t a, b;
      std::memcpy(&a, p + end, 8);
      std::memcpy(&b, p + end - 3, 8);
      if (a != b) break;
      end += 8;
    }
    while (end < n && p[end] == p[end - 3]) ++end;
    // The next pixel may agree in its first one or two bytes only; a run of 10 bytes is cut to 9
    // and that pixel is coded afresh.
    end -= (end - at) % 3;
    Run(end - at);
    at = end;
  }
  // The test comes after a whole row, so a block can exceed the threshold by up to a row's tokens.
  if (tokens_.size() >= kBlock_Tokens) Write_Block(false);
}

void Run_Deflate::Write_Block(bool last) {
  // Bits gather in a word and leave it four bytes at a time.
  const auto put = [this](std::uint32_t value, int count) {
    // Fewer than 32 bits are waiting here and a value brings at most 15, so the 64-bit word cannot
    // overflow.
    bits_ |= static_cast<std::uint64_t>(value) << bit_count_;
    bit_count_ += count;
    if (bit_count_ >= 32) {
      const char word[4] = {static_cast<char>(bits_), static_cast<char>(bits_ >> 8), static_cast<char>(bits_ >> 16),
                            static_cast<char>(bits_ >> 24)};
      out_.append(word, 4);
      bits_ >>= 32;
      bit_count_ -= 32;
    }
  };
  // The end mark occurs once in each block and must be counted before the code is built, or it
  // would have no code.
  literal_counts_[kEnd_Of_Block] = 1;
  const std::vector<int> literal_lengths =
      Code_Lengths(std::vector<std::uint32_t>(literal_counts_, literal_counts_ + 286), 15);
  const std::vector<std::uint32_t> literal_codes = Codes(literal_lengths);
  // Distances: only three bytes back (code 2) is used; code 0 beside it makes the code complete.
  const std::vector<int> distance_lengths = {1, 0, 1};
  // Both used codes are one bit long, so the distance of a match costs a single bit; code 2 has no
  // extra bits.
  const std::vector<std::uint32_t> distance_codes = Codes(distance_lengths);
  // Trailing unused length symbols are not sent, but deflate needs at least 257 entries, the last
  // being the end mark.
  std::size_t literals = 286;
  while (literals > 257 && literal_lengths[literals - 1] == 0) --literals;
  // The code lengths in sequence, runs of zeros as 17 and 18.
  std::vector<int> sequence(literal_lengths.begin(), literal_lengths.begin() + static_cast<std::ptrdiff_t>(literals));
  sequence.insert(sequence.end(), distance_lengths.begin(), distance_lengths.end());
  std::vector<std::pair<int, int>> coded;  // symbol, extra
  std::vector<std::uint32_t> length_counts(19, 0);
  // Symbol 18 stands for 11 to 138 zeros and 17 for 3 to 10. A run of 150 zeros becomes 18 with
  // extra 127, then 18 with extra 1 for the remaining 12. Shorter runs and other lengths go one at
  // a time, which is why run is set back to 1.
  for (std::size_t i = 0; i < sequence.size();) {
    std::size_t run = 1;
    while (sequence[i] == 0 && i + run < sequence.size() && sequence[i + run] == 0 && run < 138) ++run;
    if (sequence[i] == 0 && run >= 11) {
      coded.emplace_back(18, static_cast<int>(run - 11));
    } else if (sequence[i] == 0 && run >= 3) {
      coded.emplace_back(17, static_cast<int>(run - 3));
    } else {
      coded.emplace_back(sequence[i], 0);
      run = 1;
    }
    ++length_counts[static_cast<std::size_t>(coded.back().first)];
    i += run;
  }
  // These lengths are themselves sent in three bits each, hence the limit of 7.
  const std::vector<int> length_lengths = Code_Lengths(length_counts, 7);
  const std::vector<std::uint32_t> length_codes = Codes(length_lengths);
  std::size_t order = 19;
  while (order > 4 && length_lengths[static_cast<std::size_t>(kCode_Length_Order[order - 1])] == 0) --order;

  // The block header: the flag for the last block, then type 2, which announces codes carried by
  // the block itself. The three counts after it are sent less their minimum of 257, 1 and 4.
  put(last ? 1 : 0, 1);
  put(2, 2);
  put(static_cast<std::uint32_t>(literals - 257), 5);
  put(static_cast<std::uint32_t>(distance_lengths.size() - 1), 5);
  put(static_cast<std::uint32_t>(order - 4), 4);
  for (std::size_t i = 0; i < order; ++i)
    put(static_cast<std::uint32_t>(length_lengths[static_cast<std::size_t>(kCode_Length_Order[i])]), 3);
  for (const auto& [symbol, extra] : coded) {
    const auto s = static_cast<std::size_t>(symbol);
    put(length_codes[s], length_lengths[s]);
    if (symbol == 17) put(static_cast<std::uint32_t>(extra), 3);
    if (symbol == 18) put(static_cast<std::uint32_t>(extra), 7);
  }
  const auto& lengths = Length_Codes();
  for (const std::uint32_t token : tokens_) {
    if (token < kMatch) {
      put(literal_codes[token], literal_lengths[token]);
      continue;
    }
    // The order is fixed by the format: length symbol, its extra bits if it has them, then the
    // distance.
    const Length_Code& l = lengths[token & 0xFFFF];
    put(literal_codes[l.symbol], literal_lengths[l.symbol]);
    if (l.extra_bits) put(l.extra, l.extra_bits);
    put(distance_codes[2], distance_lengths[2]);
  }
  put(literal_codes[kEnd_Of_Block], literal_lengths[kEnd_Of_Block]);
  // Tokens and counts belong to one block and start afresh; the bit buffer is kept, because the
  // next block begins at the very next bit.
  tokens_.clear();
  std::fill(std::begin(literal_counts_), std::end(literal_counts_), 0u);
}

// Called once, after the last row; the output is moved out. With no rows the last block holds just
// its end mark, which is still a valid stream.
std::string Run_Deflate::Finish() {
  Write_Block(true);
  // Up to 31 bits remain: 13 bits give two bytes, the upper three bits of the second being zero.
  // The count may end below zero, so it is reset afterwards.
  for (; bit_count_ > 0; bit_count_ -= 8, bits_ >>= 8) out_.push_back(static_cast<char>(bits_ & 0xFF));
  bits_ = 0;
  bit_count_ = 0;
  return std::move(out_);
}

}  // namespace gcad_plot
