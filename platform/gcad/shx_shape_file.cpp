/*
 * Parses and writes compiled shape files and looks shapes up by number or name. The layout is the
 * header, three words (lowest number, highest number, count), an index of number and length pairs,
 * then the definitions in index order. The reader checks a size before it uses it, and the writer
 * produces the same layout, so the two have to change together.
 */
#include "gcad/shx_shape_file.h"

#include <algorithm>
#include <cctype>

namespace gcad_host {
namespace {

std::uint16_t Word_At(std::string_view bytes, std::size_t at) {
  // Low byte first: 2C 01 gives 300. The casts keep bytes from 80 up from turning negative; the
  // caller makes sure that two bytes are there.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
}

void Put_Word(std::string& out, unsigned value) {
  // Only the low 16 bits are written, so numbers, lengths and the count have to fit in a word.
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

bool Same_No_Case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // toupper is undefined for negative values, hence the casts.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const Shx_Shape* Shx_Shape_File::Find(int number) const {
  // The pointer leads into `shapes` and holds until that vector changes; of equal numbers the
  // first is found.
  for (const Shx_Shape& s : shapes)
    if (s.number == number) return &s;
  return nullptr;
}

double Shx_Shape_File::Units_Per_Size() const {
  // A missing shape 0, an empty definition or a first byte of 0 falls back to 1, so a caller can
  // divide by the result.
  if (const Shx_Shape* info = Find(0); info != nullptr && !info->bytes.empty())
    if (const unsigned above = static_cast<unsigned char>(info->bytes[0]); above > 0) return above;
  return 1;
}

const Shx_Shape* Shx_Shape_File::Find(std::string_view name) const {
  for (const Shx_Shape& s : shapes)
    if (Same_No_Case(s.name, name)) return &s;
  return nullptr;
}

bool Read_Shx_Shape_File(std::string_view bytes, Shx_Shape_File& file, std::string& error) {
  file.shapes.clear();
  if (bytes.substr(0, kShxShapesHeader.size()) != kShxShapesHeader) {
    error = "not a shape file (its header is not \"AutoCAD-86 shapes 1.0\")";
    return false;
  }
  std::size_t at = kShxShapesHeader.size();
  // The lowest and highest shape numbers, then the count of shapes.
  if (bytes.size() - at < 6) {
    error = "the file ends inside its header";
    return false;
  }
  const std::size_t count = Word_At(bytes, at + 4);
  at += 6;
  // Dividing the bytes left avoids a product. The header takes 24 bytes and the words 6, so with 2
  // shapes the index starts at 30 and the definitions at 38.
  if ((bytes.size() - at) / 4 < count) {
    error = "its index of " + std::to_string(count) + " shapes is longer than the file";
    return false;
  }
  std::vector<std::pair<int, std::size_t>> index;
  for (std::size_t i = 0; i < count; ++i, at += 4) index.emplace_back(Word_At(bytes, at), Word_At(bytes, at + 2));
  // Shapes read before a failure stay in `file`; its content counts only when true is returned.
  for (const auto& [number, length] : index) {
    if (bytes.size() - at < length) {
      error = "shape " + std::to_string(number) + " is longer than the bytes left";
      return false;
    }
    const std::string_view definition = bytes.substr(at, length);
    at += length;
    const std::size_t name_end = definition.find('\0');
    if (name_end == std::string_view::npos) {
      error = "shape " + std::to_string(number) + " has no end to its name";
      return false;
    }
    // Without the first test, an empty definition would pass on the 0 that ends its name.
    if (definition.size() == name_end + 1 || definition.back() != '\0') {
      error = "shape " + std::to_string(number) + " does not end in 0";
      return false;
    }
    file.shapes.push_back(
        {number, std::string(definition.substr(0, name_end)), std::string(definition.substr(name_end + 1))});
  }
  return true;
}

std::string Shx_Shape_File_Bytes(std::vector<Shx_Shape> shapes) {
  std::sort(shapes.begin(), shapes.end(), [](const Shx_Shape& a, const Shx_Shape& b) { return a.number < b.number; });
  std::string out(kShxShapesHeader);
  Put_Word(out, shapes.empty() ? 0 : static_cast<unsigned>(shapes.front().number));
  Put_Word(out, shapes.empty() ? 0 : static_cast<unsigned>(shapes.back().number));
  Put_Word(out, static_cast<unsigned>(shapes.size()));
  for (const Shx_Shape& s : shapes) {
    Put_Word(out, static_cast<unsigned>(s.number));
    // The length covers the name, its 0 and the definition: "BOX" with 5 bytes gives 3 + 1 + 5 =
    // 9.
    Put_Word(out, static_cast<unsigned>(s.name.size() + 1 + s.bytes.size()));
  }
  // The same order as the index, since the reader finds a definition only by adding up the lengths
  // before it.
  for (const Shx_Shape& s : shapes) {
    out += s.name;
    out.push_back('\0');
    out += s.bytes;
  }
  out += "EOF";
  return out;
}

}  // namespace gcad_host
