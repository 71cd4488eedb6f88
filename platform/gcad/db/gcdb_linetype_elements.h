// The elements of a linetype record with what a complex linetype embeds in them: a text in a style, or a
// shape of a shape file, with its scale, rotation and offsets (groups 49, 74, 75, 340, 46, 50, 44, 45, 9).
#pragma once

#include <string>
#include <vector>

#include "gcad/db/gcdb_types.h"

class GcDbLinetypeTableRecord;

namespace gcdb_linetype {

struct Element {
  double length = 0;                             // a dash (> 0), a gap (< 0), a dot (0), drawing units
  int flags = 0;                                 // 1: rotation absolute, 2: a text, 4: a shape
  int shape = 0;                                 // the shape's number in its file
  GcDbObjectId style;                            // the text style, or the shape file's style record
  double scale = 1, rotation = 0, x = 0, y = 0;  // rotation in radians; offsets in drawing units
  std::wstring text;
  bool Has_Text() const { return (flags & 2) != 0; }
  bool Has_Shape() const { return (flags & 4) != 0; }
};

// The record's elements in order, as its groups hold them.
std::vector<Element> Elements_Of(const GcDbLinetypeTableRecord* record);

}  // namespace gcdb_linetype
