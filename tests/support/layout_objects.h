// The OBJECTS section of a small R2000 test drawing, as group pairs a test can damage one by one.
#pragma once

#include <string>
#include <utility>
#include <vector>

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

}  // namespace test_support
