// Compiled SHX shape files ("AutoCAD-86 shapes 1.0"): the header, the index of shape numbers and definition
// lengths, each shape's name and definition bytes, and the closing "EOF"; read with every count and length
// checked against the bytes left (what follows the definitions is not needed), and written in the same form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gcad_host {

// One shape: its number (1 to 65535; 0 is a font's description), its name as the file spells it, and its
// definition bytes up to and with the 0 that ends them.
struct Shx_Shape {
  int number = 0;
  std::string name;
  std::string bytes;
};

struct Shx_Shape_File {
  std::vector<Shx_Shape> shapes;
  const Shx_Shape* Find(int number) const;
  // By name, without regard to case.
  const Shx_Shape* Find(std::string_view name) const;
  // How many units of a shape's outline make its size: a font's shapes are measured against its capitals'
  // height (shape 0's first byte), a shape file's in units of the size (1).
  double Units_Per_Size() const;
};

// The file's first bytes.
constexpr std::string_view kShxShapesHeader = "AutoCAD-86 shapes 1.0\r\n\x1a";

// Reads a shape file's bytes; false with what is wrong (a header of another kind, an index or a definition
// longer than the bytes left, a name without its end, a definition without its 0).
[[nodiscard]] bool Read_Shx_Shape_File(std::string_view bytes, Shx_Shape_File& file, std::string& error);

// The bytes of a shape file holding these shapes, in order of their numbers.
std::string Shx_Shape_File_Bytes(std::vector<Shx_Shape> shapes);

}  // namespace gcad_host
