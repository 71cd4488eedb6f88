// Frame templates of the frame folder, and the analysis of a frame into the lines, drawing area and corners
// that its placement previews, fitting and insertion read.
#pragma once

#include <memory>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class GcDbBlockReference;
class GcDbBlockTableRecord;
class GcDbDatabase;
class GcDbEntity;

// One template file of the frame folder.
class Single_TK {
 public:
  virtual ~Single_TK() = default;
  CString Path;       // folder + "\" + file name
  CString File_Name;  // with its extension, as found
};
using Template_List = std::vector<std::unique_ptr<Single_TK>>;

// Block names of frame templates begin with this, case-sensitive, at the first character.
inline constexpr const wchar_t* kFrame_Base_Prefix = L"Kx_TK_BK";

// The frame being placed, from its analysis to its insertion.
struct Insert_Frame_State {
  GcDbObjectIdArray Picked_Ids;           // the frame picked in the current drawing; empty for a template
  CString Template_Path;                  // the template file; empty when none
  std::vector<CString> Attribute_Blocks;  // blocks whose references inside the frame carry attributes
  std::vector<GcGePoint2d> Drawing_Area;  // closed (first point = last), frame coordinates; may be empty
  GcGePoint2d Corners[4];                 // bottom-left, bottom-right, top-right, top-left
  std::vector<GcGePoint2d> Outline;       // segment pairs: horizontal ones first, then vertical ones
  void Clear();
};
extern Insert_Frame_State G_Insert_Frame;

// A segment as collected: start and end, z dropped.
struct Frame_Segment {
  GcGePoint2d Start, End;
};

// The name after the last backslash (a backslash past position 0 and a name after it are needed); true when
// the upper-case name contains ".DWG" anywhere.
bool Is_Dwg_File_Name(const CString& path, CString& name);
// The first block record, in table order, whose name begins with the base prefix; null id when none.
GcDbObjectId Find_Frame_Base_Block(GcDbDatabase* db);
bool Is_Frame_Base_Block_Name(const CString& name);
// Reads the file into a database of its own; true when it holds a base block.
bool Has_Frame_Base_Block(const CString& path);
// The templates directly inside the folder, in the file system's order; the list is emptied first.
void List_Frame_Templates(const CString& folder, Template_List& list);

// Segments of one entity of a frame's top level (lines and polyline chords; references through their blocks);
// a reference with attributes appends its block name to attribute_blocks when that is not null.
void Collect_Entity_Segments(const GcDbEntity* entity, std::vector<Frame_Segment>& segments,
                             std::vector<CString>* attribute_blocks);
// The visible segments of a reference's block, under its transform; a block met again inside itself is
// not walked again.
void Collect_Block_Segments(const GcDbBlockReference* reference, std::vector<Frame_Segment>& segments);
// Every segment of a template's base block (no attribute test); false when the file cannot be read or
// holds no base block.
bool Collect_Template_Segments(const CString& path, std::vector<Frame_Segment>& segments);

// From collected segments: the outline, the drawing area and the corners of the state; false when no
// segment was collected.
bool Analyse_Frame_Segments(const std::vector<Frame_Segment>& segments, Insert_Frame_State& state);
// Works on G_Insert_Frame: its template file, or its picked entities.
bool Analyse_Frame_Template();
