/*
 * Builds DXF text for tests by appending group codes and values, each on its own line, to one
 * string. Calls chain because the methods return the builder, and Eof finishes the text and hands
 * it over. Nothing checks the nesting, so the caller has to close sections, tables and blocks in
 * the right order.
 */
#include "support/dxf_builder.h"

#include <charconv>

namespace test_support {

Dxf_Builder& Dxf_Builder::Pair(int code, std::string_view value) {
  text_ += std::to_string(code);
  text_ += '\n';
  text_ += value;
  text_ += '\n';
  return *this;
}

Dxf_Builder& Dxf_Builder::Pair(int code, double value) {
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  return Pair(code, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

// Y goes under the X code plus 10 and Z under plus 20, so code 11 writes 11, 21 and 31.
Dxf_Builder& Dxf_Builder::Point(int code, double x, double y) { return Pair(code, x).Pair(code + 10, y); }

Dxf_Builder& Dxf_Builder::Point(int code, double x, double y, double z) { return Point(code, x, y).Pair(code + 20, z); }

Dxf_Builder& Dxf_Builder::Raw(std::string_view text) {
  text_ += text;
  return *this;
}

Dxf_Builder& Dxf_Builder::Section(std::string_view name) { return Pair(0, "SECTION").Pair(2, name); }

Dxf_Builder& Dxf_Builder::End_Section() { return Pair(0, "ENDSEC"); }

Dxf_Builder& Dxf_Builder::Header(std::string_view release) {
  return Section("HEADER").Variable("$ACADVER", 1, release).End_Section();
}

Dxf_Builder& Dxf_Builder::Table(std::string_view name, int records) {
  return Pair(0, "TABLE").Pair(2, name).Pair(70, records);
}

Dxf_Builder& Dxf_Builder::End_Table() { return Pair(0, "ENDTAB"); }

Dxf_Builder& Dxf_Builder::Layer(std::string_view name, int colour, std::string_view linetype) {
  return Pair(0, "LAYER").Pair(2, name).Pair(70, 0).Pair(62, colour).Pair(6, linetype);
}

Dxf_Builder& Dxf_Builder::Block(std::string_view name, int flags) {
  return Pair(0, "BLOCK").Pair(8, "0").Pair(2, name).Pair(70, flags).Point(10, 0, 0, 0).Pair(3, name);
}

Dxf_Builder& Dxf_Builder::End_Block() { return Pair(0, "ENDBLK").Pair(8, "0"); }

// The order matters: the common marker and the layer come before the entity's own subclass marker,
// and the callers append the kind's own data after it. Without a subclass neither marker is
// written.
Dxf_Builder& Dxf_Builder::Entity(std::string_view kind, const Entity_Head& head) {
  Pair(0, kind);
  if (!head.handle.empty()) Pair(5, head.handle);
  if (!head.subclass.empty()) Pair(100, "AcDbEntity");
  if (head.paper_space) Pair(67, 1);
  Pair(8, head.layer);
  if (!head.subclass.empty()) Pair(100, head.subclass);
  return *this;
}

Dxf_Builder& Dxf_Builder::Line(double x1, double y1, double x2, double y2, const Entity_Head& head) {
  return Entity("LINE", head).Point(10, x1, y1, 0).Point(11, x2, y2, 0);
}

Dxf_Builder& Dxf_Builder::Lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed,
                                     const Entity_Head& head) {
  Entity("LWPOLYLINE", head).Pair(90, points.size()).Pair(70, closed ? 1 : 0);
  for (const auto& [x, y] : points) Point(10, x, y);
  return *this;
}

Dxf_Builder& Dxf_Builder::Rectangle(double x1, double y1, double x2, double y2, const Entity_Head& head) {
  // The closed flag supplies the fourth side, so the first corner is not repeated.
  return Lwpolyline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, true, head);
}

Dxf_Builder& Dxf_Builder::Text(double x, double y, double height, std::string_view text, const Entity_Head& head) {
  return Entity("TEXT", head).Point(10, x, y, 0).Pair(40, height).Pair(1, text);
}

Dxf_Builder& Dxf_Builder::Insert(std::string_view block, double x, double y, const Entity_Head& head) {
  return Entity("INSERT", head).Pair(2, block).Point(10, x, y, 0);
}

// Only appends pairs, so it has to follow directly on the Insert it belongs to.
Dxf_Builder& Dxf_Builder::Scale(double x, double y, double z) { return Pair(41, x).Pair(42, y).Pair(43, z); }

// Each call appends another end mark, so call it once, last.
std::string Dxf_Builder::Eof() {
  Pair(0, "EOF");
  return text_;
}

}  // namespace test_support
