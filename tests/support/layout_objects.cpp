/*
 * Builds DXF records as lists of code and value pairs and turns them into text only at the end.
 * Layout_Objects strings its records together with Add_Record, most of them begun by Owned, and
 * Dxf_Text passes a finished list through Dxf_Builder. Records refer to each other by handle, so a
 * handle named under 350 has to be the group 5 of another record. C, 1A and 41 are fixed here; a
 * caller's own handles must differ from them.
 */
#include "support/layout_objects.h"

#include <tuple>

#include "support/dxf_builder.h"

namespace test_support {

void Add_Record(Dxf_Pairs& p, const std::string& type, const Dxf_Pairs& groups) {
  p.emplace_back(0, type);
  p.insert(p.end(), groups.begin(), groups.end());
}

Dxf_Pairs Block_Begin(const std::string& handle, const std::string& owner, const std::string& name) {
  return {{5, handle}, {330, owner}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockBegin"}, {2, name}, {70, "0"},
          {10, "0.0"}, {20, "0.0"},  {30, "0.0"},         {3, name}};
}

Dxf_Pairs Block_End(const std::string& handle, const std::string& owner) {
  return {{5, handle}, {330, owner}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}};
}

Dxf_Pairs Unit_Line(const std::string& handle, const std::string& owner, bool paper) {
  Dxf_Pairs p = {{5, handle}, {330, owner}, {100, "AcDbEntity"}};
  // Group 67 belongs between the AcDbEntity marker and the layer, so it goes in before the
  // remaining groups.
  if (paper) p.emplace_back(67, "1");
  p.insert(p.end(),
           {{8, "0"}, {100, "AcDbLine"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {11, "1.0"}, {21, "1.0"}, {31, "0.0"}});
  return p;
}

namespace {

// An object's handle, its owner as reactor and as owner, then its own groups.
Dxf_Pairs Owned(const std::string& handle, const std::string& owner, const Dxf_Pairs& groups) {
  // Reactor and owner are both group 330; only the 102 braces tell them apart, so the order of
  // these pairs matters.
  Dxf_Pairs p = {{5, handle}, {102, "{ACAD_REACTORS"}, {330, owner}, {102, "}"}, {330, owner}};
  p.insert(p.end(), groups.begin(), groups.end());
  return p;
}

}  // namespace

Dxf_Pairs Layout_Objects(const Layout_Object_Handles& h) {
  Dxf_Pairs p;
  Add_Record(p, "SECTION", {{2, "OBJECTS"}});
  // The root dictionary comes first in the section and has owner 0, so it is written without
  // Owned.
  Add_Record(p, "DICTIONARY",
             {{5, "C"},
              {330, "0"},
              {100, "AcDbDictionary"},
              {281, "1"},
              {3, "ACAD_LAYOUT"},
              {350, "1A"},
              {3, "MYDATA"},
              {350, h.my_data}});
  Add_Record(p, "DICTIONARY",
             Owned("1A", "C",
                   {{100, "AcDbDictionary"},
                    {281, "1"},
                    {3, "Layout1"},
                    {350, h.paper_layout},
                    {3, "Model"},
                    {350, h.model_layout}}));
  // The last 330 of a layout follows the AcDbLayout marker and names the block record of its
  // space, not its owner, which Owned has already written.
  for (const auto& [handle, name, tab, block] :
       {std::tuple<std::string, std::string, std::string, std::string>{h.model_layout, "Model", "0", h.model_block},
        {h.paper_layout, "Layout1", "1", h.paper_block}})
    Add_Record(
        p, "LAYOUT",
        Owned(
            handle, "1A",
            {{100, "AcDbPlotSettings"}, {1, ""}, {100, "AcDbLayout"}, {1, name}, {70, "1"}, {71, tab}, {330, block}}));
  Add_Record(p, "DICTIONARY", Owned(h.my_data, "C", {{100, "AcDbDictionary"}, {281, "1"}, {3, "K"}, {350, "41"}}));
  Add_Record(p, "XRECORD", Owned("41", h.my_data, {{100, "AcDbXrecord"}, {280, "1"}, {1, "kept"}}));
  Add_Record(p, "ENDSEC", {});
  return p;
}

std::string Dxf_Text(const Dxf_Pairs& pairs) {
  Dxf_Builder text;
  // Values go out as text, so "0.0" stays "0.0" whatever form the overload for reals would give
  // it.
  for (const auto& [code, value] : pairs) text.Pair(code, std::string_view(value));
  return text.Written();
}

}  // namespace test_support
