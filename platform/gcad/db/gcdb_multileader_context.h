// The record of a MULTILEADER as its groups hold it: the context data (content, leaders and their lines in
// braces) and the properties after it, read into one description for drawing, and moved in place.
#pragma once

#include <cstdint>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

namespace gcdb_mleader {

// A colour as the record keeps it: method in the top byte (0xC0 by layer, 0xC1 by block, 0xC2 true colour,
// 0xC3 an index), value below.
struct Raw_Colour {
  std::int64_t value = 0xC1000000;
  bool By_Block() const { return (value >> 24 & 0xFF) == 0xC1; }
  bool By_Layer() const { return (value >> 24 & 0xFF) == 0xC0; }
  bool True_Colour() const { return (value >> 24 & 0xFF) == 0xC2; }
  int Index() const { return static_cast<int>(value & 0xFF); }
  std::uint32_t Rgb() const { return static_cast<std::uint32_t>(value & 0xFFFFFF); }
};

struct Leader_Line {
  std::vector<GcGePoint3d> vertices;
  int index = 0;
  Raw_Colour colour;
};

struct Leader {
  GcGePoint3d last_point;  // where the lines end, at the landing
  GcGeVector3d dogleg{1, 0, 0};
  double dogleg_length = 0;
  bool has_dogleg_vector = false;
  std::vector<Leader_Line> lines;
};

struct Description {
  // Context data.
  double scale = 1, text_height = 4, arrow_size = 4, landing_gap = 2;
  bool has_text = false, has_block = false;
  std::wstring text;
  GcDbObjectId text_style;
  GcGePoint3d text_location;
  GcGeVector3d text_normal{0, 0, 1}, text_direction{1, 0, 0};
  double text_width = 0;
  int text_attachment = 1;
  Raw_Colour text_colour;
  GcDbObjectId block;
  GcGeVector3d block_normal{0, 0, 1}, block_scale{1, 1, 1};
  GcGePoint3d block_location;
  double block_rotation = 0;
  Raw_Colour block_colour;
  std::vector<Leader> leaders;
  // The properties after it.
  int leader_type = 1;  // 0 none, 1 straight lines, 2 splines
  Raw_Colour leader_colour;
  GcDbObjectId leader_linetype;
  int leader_lineweight = -2;
  bool has_landing = true, has_dogleg = true;
  GcDbObjectId arrow_block;                                       // null: closed filled
  std::vector<std::pair<int, GcDbObjectId>> line_arrows;          // a leader line's own arrowhead, by its index
  std::vector<std::pair<GcDbObjectId, std::wstring>> attributes;  // a block's attribute definitions' values
};

// The groups of the AcDbMLeader part, their handles given as ids of the database (one per group, null for
// groups that are no handle).
Description Describe(const GcDbGroups& groups, const std::vector<GcDbObjectId>& ids);

// Moves the record's points and directions and scales its lengths by a transform (uniform in the plane).
void Transform(GcDbGroups& groups, const GcGeMatrix3d& m);

}  // namespace gcdb_mleader
