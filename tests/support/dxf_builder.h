// DXF text for tests, written group by group: sections, header variables, a layer table, blocks and the usual
// entities, ending with EOF.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// What an entity's record holds before its own groups.
struct Entity_Head {
  std::string_view handle{};     // group 5; left out when empty
  bool paper_space = false;      // group 67 set to 1
  std::string_view layer = "0";  // group 8
  // The entity's subclass marker (AcDbLine ...), written after the layer with AcDbEntity before it, as releases
  // from R2000 on keep them; none when empty.
  std::string_view subclass{};
};

class Dxf_Builder {
 public:
  // One group: its code on a line, then its value on the next. A real is written in the shortest form that reads
  // back as the same number.
  Dxf_Builder& Pair(int code, std::string_view value);
  Dxf_Builder& Pair(int code, double value);
  template <std::integral Whole>
  Dxf_Builder& Pair(int code, Whole value) {
    return Pair(code, std::string_view(std::to_string(value)));
  }
  // A point's groups: x under `code`, y under code + 10 and, in three dimensions, z under code + 20.
  Dxf_Builder& Point(int code, double x, double y);
  Dxf_Builder& Point(int code, double x, double y, double z);
  // Text as it stands: a fragment built apart, or groups a case wants written exactly so.
  Dxf_Builder& Raw(std::string_view text);
  Dxf_Builder& Append(const Dxf_Builder& fragment) { return Raw(fragment.Written()); }

  Dxf_Builder& Section(std::string_view name);
  Dxf_Builder& End_Section();
  // A HEADER section holding only the release ($ACADVER: AC1015 for R2000, AC1021 for 2007 ...).
  Dxf_Builder& Header(std::string_view release);
  // A header variable: its name under group 9, then its value under `code`.
  template <class Value>
  Dxf_Builder& Variable(std::string_view name, int code, Value value) {
    Pair(9, name);
    return Pair(code, value);
  }

  // A table of the TABLES section and the number of records it says it holds; its records follow.
  Dxf_Builder& Table(std::string_view name, int records);
  Dxf_Builder& End_Table();
  Dxf_Builder& Layer(std::string_view name, int colour, std::string_view linetype = "CONTINUOUS");

  // A block of the BLOCKS section with its base point at the origin; its entities follow.
  Dxf_Builder& Block(std::string_view name, int flags = 0);
  Dxf_Builder& End_Block();

  // An entity's record and its head; its own groups follow.
  Dxf_Builder& Entity(std::string_view kind, const Entity_Head& head = {});
  Dxf_Builder& Line(double x1, double y1, double x2, double y2, const Entity_Head& head = {});
  Dxf_Builder& Lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed,
                          const Entity_Head& head = {});
  // A closed light polyline around the box (x1, y1)-(x2, y2), from (x1, y1) through (x2, y1), (x2, y2), (x1, y2).
  Dxf_Builder& Rectangle(double x1, double y1, double x2, double y2, const Entity_Head& head = {});
  Dxf_Builder& Text(double x, double y, double height, std::string_view text, const Entity_Head& head = {});
  // A block reference at (x, y); its scales (Scale) and further groups may follow.
  Dxf_Builder& Insert(std::string_view block, double x, double y, const Entity_Head& head = {});
  Dxf_Builder& Scale(double x, double y, double z);

  // The text written so far.
  const std::string& Written() const { return text_; }
  // The drawing's end, group 0 EOF, and the whole text.
  std::string Eof();

 private:
  std::string text_;
};

}  // namespace test_support
