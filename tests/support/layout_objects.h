// Pieces of the small R2000 test drawings the reader tests damage, as group pairs: the OBJECTS section with the
// layouts, the space blocks' records, and what --info says of the drawing read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dxf/drawing_files.h"
#include "win/code_page.h"

namespace test_support {

using Dxf_Pairs = std::vector<std::pair<int, std::string>>;

// The handles the section links: the two layouts, the block records of their spaces and the dictionary MYDATA.
struct Layout_Object_Handles {
  std::string model_layout, paper_layout, model_block, paper_block, my_data;
};

// From its SECTION to its ENDSEC: the root dictionary (ACAD_LAYOUT, MYDATA), the layout dictionary, the layouts
// "Model" and "Layout1", and MYDATA holding the Xrecord 41 with the text "kept".
Dxf_Pairs Layout_Objects(const Layout_Object_Handles& h);

// The pairs as ASCII DXF: each code on a line, its value on the next.
std::string Dxf_Text(const Dxf_Pairs& pairs);

// Adds a record: its type as group 0, then its groups.
void Add_Record(Dxf_Pairs& p, const std::string& type, const Dxf_Pairs& groups);

// The groups of a BLOCK record after its type, and of its ENDBLK: handle, owner (the block's record), name.
Dxf_Pairs Block_Begin(const std::string& handle, const std::string& owner, const std::string& name);
Dxf_Pairs Block_End(const std::string& handle, const std::string& owner);
// The groups of a LINE record from (0,0) to (1,1) on layer 0 after its type; in paper space with `paper`.
Dxf_Pairs Unit_Line(const std::string& handle, const std::string& owner, bool paper = false);

// Everything --info lists of a drawing but its version line.
inline std::string Info_After_Version(const GcDbDatabase* db) {
  const std::string info = win::Wide_To_Ansi(gcad_host::Drawing_Info(db), CP_UTF8);
  return info.substr(info.find('\n') + 1);
}

}  // namespace test_support
