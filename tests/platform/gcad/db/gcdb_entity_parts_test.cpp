// An entity's seldom-set properties (thickness, normal, linetype scale, true colour) and what only attributes
// have: read, written back, copied and set as they were before they moved out of the object.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gcad/db/gcdb_entities.h"

namespace {

using G = GcDbGroup;

// The record as written, without the handle a record out of any database is given.
std::vector<std::wstring> Written(const GcDbObject& o) {
  GcDbGroups out;
  o.dxfOutGroups(1032, out);
  std::vector<std::wstring> lines;
  // The groups stay in the order written, so comparing two results also compares order. A group
  // with text prints its text. Any other prints the sum of its two numbers as a double with six
  // decimals, so 39 with 2.5 gives "39=2.500000" and the integer 70 with 9 gives "70=9.000000".
  for (const G& g : out)
    if (g.code != 5)
      lines.push_back(std::to_wstring(g.code) + L"=" + (g.text.empty() ? std::to_wstring(g.real + g.integer) : g.text));
  return lines;
}

// Formats each group exactly as Written does but keeps code 5, so a record used as the expected
// side must hold no handle.
std::vector<std::wstring> Lines_Of(const GcDbGroups& groups) {
  std::vector<std::wstring> lines;
  for (const G& g : groups)
    lines.push_back(std::to_wstring(g.code) + L"=" + (g.text.empty() ? std::to_wstring(g.real + g.integer) : g.text));
  return lines;
}

TEST(Entity_Parts, A_Line_Writes_Back_What_It_Read_And_Answers_From_It) {
  const GcDbGroups head = {G::Text(100, L"AcDbEntity"), G::Text(8, L"0"), G::Text(6, L"ByLayer")};
  const GcDbGroups ends = {G::Text(100, L"AcDbLine"),
                           G::Real(10, 1),
                           G::Real(20, 2),
                           G::Real(30, 0),
                           G::Real(11, 4),
                           G::Real(21, 6),
                           G::Real(31, 0)};
  // Each case gives the optional groups to splice into the record and the answers the getters must
  // then give. An rgb of -1 stands for no true colour.
  struct Case {
    const char* name;
    GcDbGroups entity, line;  // groups after the layer, and after the line's end points
    double thickness, ltscale;
    GcGeVector3d normal;
    std::int64_t rgb;
  };
  // "plain" shows that absent groups read as defaults and are not added on writing. "explicit
  // defaults" shows the reverse: groups that merely repeat a default are still written back,
  // because the record held them.
  const std::vector<Case> cases = {
      {"plain", {}, {}, 0, 1, {0, 0, 1}, -1},
      {"set",
       {G::Real(48, 0.5), G::Int(420, 0x00FF00)},
       {G::Real(39, 2.5), G::Real(210, 0), G::Real(220, 1), G::Real(230, 0)},
       2.5,
       0.5,
       {0, 1, 0},
       0x00FF00},
      {"explicit defaults",
       {G::Real(48, 1)},
       {G::Real(39, 0), G::Real(210, 0), G::Real(220, 0), G::Real(230, 1)},
       0,
       1,
       {0, 0, 1},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: 48 and 420 belong to the AcDbEntity part and must come before the
    // AcDbLine marker in ends, while 39 and 210 to 230 follow the end points. The written record
    // is compared group by group in this same order.
    GcDbGroups record = head;
    record.insert(record.end(), c.entity.begin(), c.entity.end());
    record.insert(record.end(), ends.begin(), ends.end());
    record.insert(record.end(), c.line.begin(), c.line.end());
    GcDbLine line;
    line.dxfInGroups(record);
    EXPECT_EQ(line.thickness(), c.thickness);
    EXPECT_EQ(line.linetypeScale(), c.ltscale);
    EXPECT_TRUE(line.normal() == c.normal);
    EXPECT_EQ(line.True_Color(), c.rgb);
    EXPECT_TRUE(line.endPoint() == GcGePoint3d(4, 6, 0));
    EXPECT_EQ(Written(line), Lines_Of(record));

    // A copy answers the same and writes the same.
    std::unique_ptr<GcDbObject> copy(line.clone());
    // The cast pointer only borrows the clone, which copy owns and frees at the end of the pass.
    auto* same = GcDbLine::cast(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->thickness(), c.thickness);
    EXPECT_TRUE(same->normal() == c.normal);
    EXPECT_EQ(Written(*same), Lines_Of(record));
  }
}

TEST(Entity_Parts, Setting_Copying_And_Clearing_Them) {
  GcDbLine line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(line.thickness(), 0);
  EXPECT_TRUE(line.normal() == GcGeVector3d(0, 0, 1));
  EXPECT_EQ(line.linetypeScale(), 1);
  EXPECT_EQ(line.True_Color(), -1);
  // A new line's record lists every field, the rare ones too.
  const std::vector<std::wstring> fresh = Written(line);
  for (const wchar_t* field : {L"39=0.000000", L"48=1.000000", L"230=1.000000"})
    EXPECT_NE(std::find(fresh.begin(), fresh.end(), field), fresh.end()) << field;

  // The index colour goes in before the true colour because setColorIndex clears a true colour.
  // The other way round, True_Color would answer -1 below. Setting the true colour leaves the
  // index at 5.
  ASSERT_EQ(line.setThickness(3), Gcad::eOk);
  ASSERT_EQ(line.setNormal({1, 0, 0}), Gcad::eOk);
  ASSERT_EQ(line.setLinetypeScale(2), Gcad::eOk);
  ASSERT_EQ(line.setColorIndex(5), Gcad::eOk);
  line.Set_True_Color(0x123456);
  EXPECT_EQ(line.True_Color(), 0x123456);
  EXPECT_EQ(line.colorIndex(), 5);

  // The text takes over linetype scale and true colour, though it is another kind of entity. Its
  // thickness and style name keep their own defaults.
  GcDbText text({0, 0, 0}, L"x");
  text.setPropertiesFrom(&line);
  EXPECT_EQ(text.linetypeScale(), 2);
  EXPECT_EQ(text.True_Color(), 0x123456);
  EXPECT_EQ(text.thickness(), 0);  // not a common property
  EXPECT_EQ(text.Style_Name(), L"Standard");

  // An index colour clears the true colour; a negative one too.
  ASSERT_EQ(text.setColorIndex(3), Gcad::eOk);
  EXPECT_EQ(text.True_Color(), -1);
  EXPECT_EQ(text.color().colorIndex(), 3);
  line.Set_True_Color(-1);
  EXPECT_EQ(line.True_Color(), -1);

  // Back at their defaults they are written only where a new object writes everything.
  GcDbLine back;
  // The record holds 48 but neither 39 nor 210, which sets up the three outcomes checked below.
  back.dxfInGroups(GcDbGroups{G::Text(100, L"AcDbEntity"), G::Text(8, L"0"), G::Real(48, 4), G::Text(100, L"AcDbLine"),
                              G::Real(10, 0), G::Real(20, 0), G::Real(30, 0)});
  // Scale 1 is the default, yet 48 is still expected in the output with its new value, as the
  // record that was read had that group. Thickness 7 must appear although 39 was never read, since
  // it differs from its default. The untouched normal stays out.
  ASSERT_EQ(back.setLinetypeScale(1), Gcad::eOk);
  ASSERT_EQ(back.setThickness(7), Gcad::eOk);
  const std::vector<std::wstring> lines = Written(back);
  EXPECT_NE(std::find(lines.begin(), lines.end(), L"48=1.000000"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), L"39=7.000000"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), L"210=0.000000"), lines.end());
}

TEST(Entity_Parts, Attributes_Keep_Their_Own_Fields) {
  // The code 70 value is a set of flags: 9 is 8 + 1, preset and invisible. In the attribute part
  // the vertical mode comes from 74, where 3 means top, and not from 73, which is 0 here.
  const GcDbGroups record = {G::Text(100, L"AcDbEntity"),
                             G::Text(8, L"0"),
                             G::Text(6, L"ByLayer"),
                             G::Text(100, L"AcDbText"),
                             G::Real(10, 1),
                             G::Real(20, 1),
                             G::Real(30, 0),
                             G::Real(40, 2.5),
                             G::Text(1, L"VALUE"),
                             G::Text(7, L"NARROW"),
                             G::Text(100, L"AcDbAttributeDefinition"),
                             G::Text(3, L"Give it"),
                             G::Text(2, L"TAG"),
                             G::Int(70, 9),
                             G::Int(73, 0),
                             G::Int(74, 3)};
  GcDbAttributeDefinition def;
  def.dxfInGroups(record);
  EXPECT_EQ(std::wstring(def.tag()), L"TAG");
  EXPECT_EQ(std::wstring(def.prompt()), L"Give it");
  EXPECT_EQ(def.Style_Name(), L"NARROW");
  EXPECT_TRUE(def.isInvisible());
  EXPECT_TRUE(def.isPreset());
  EXPECT_EQ(def.verticalMode(), GcDb::kTextTop);
  // The prompt (3) must come out before the tag (2), just as it was read.
  EXPECT_EQ(Written(def), Lines_Of(record));

  GcDbAttribute attribute;
  // The attribute takes tag, text, style and the invisible flag from the definition. The default
  // matrix is the identity, so nothing is moved.
  ASSERT_EQ(attribute.setAttributeFromBlock(&def, GcGeMatrix3d()), Gcad::eOk);
  EXPECT_EQ(std::wstring(attribute.tag()), L"TAG");
  EXPECT_EQ(std::wstring(attribute.textString()), L"VALUE");
  EXPECT_EQ(attribute.Style_Name(), L"NARROW");
  EXPECT_TRUE(attribute.isInvisible());
  // The clone must carry the attribute's own fields too, not just those it shares with plain text.
  std::unique_ptr<GcDbObject> copy(attribute.clone());
  auto* same = GcDbAttribute::cast(copy.get());
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(std::wstring(same->tag()), L"TAG");
  EXPECT_TRUE(same->isInvisible());
}

}  // namespace
