// A record with the same codes as one read before is read by the steps remembered from that one: each object
// still gets its own values, unknown groups, markers and xdata, as a first read of the record gives them.
#include "gcad/db/gcdb_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gcad/db/gcdb_entities.h"

namespace {

using G = GcDbGroup;

struct Case {
  const char* what;
  std::function<GcDbObject*()> make;
  GcDbGroups record;
  std::vector<std::string> shows, lacks;  // groups ("code|value") the written record holds, and does not
};

std::string Text_Of(const GcDbGroups& groups) {
  std::string s;
  for (const G& g : groups) {
    s += std::to_string(g.code) + "|";
    if (!g.text.empty())
      s += std::string(g.text.begin(), g.text.end());
    else if (g.real != 0)
      s += std::to_string(g.real);
    else
      s += std::to_string(g.integer);
    s += "\n";
  }
  return s;
}

std::string Written(const Case& c) {
  std::unique_ptr<GcDbObject> o(c.make());
  o->dxfInGroups(c.record.data(), c.record.size());
  GcDbGroups out;
  o->dxfOutGroups(1032, out);
  return Text_Of(out);
}

GcDbGroups Line(const wchar_t* layer, int color, int unknown) {
  return {G::Text(8, layer), G::Int(62, color), G::Int(71, unknown), G::Real(10, 1), G::Real(20, 2),
          G::Real(30, 0),    G::Real(11, 3),    G::Real(21, 4),      G::Real(31, 0)};
}
GcDbGroups With_Xdata(GcDbGroups g) {
  g.push_back(G::Text(1001, L"APP"));
  g.push_back(G::Text(1000, L"x"));
  return g;
}
GcDbGroups Marked_Line(const wchar_t* marker) {
  return {G::Text(100, L"AcDbEntity"),
          G::Text(8, L"A"),
          G::Text(100, marker),
          G::Real(10, 1),
          G::Real(20, 2),
          G::Real(30, 0),
          G::Real(11, 3),
          G::Real(21, 4),
          G::Real(31, 0)};
}
GcDbGroups Text(const wchar_t* text, const wchar_t* style, int valign) {
  return {G::Text(100, L"AcDbEntity"),
          G::Text(8, L"T"),
          G::Text(100, L"AcDbText"),
          G::Real(10, 1),
          G::Real(20, 1),
          G::Real(30, 0),
          G::Real(40, 2.5),
          G::Text(1, text),
          G::Text(7, style),
          G::Text(100, L"AcDbText"),
          G::Int(73, valign)};
}

TEST(Field_Shapes, A_Record_Read_Again_By_Its_Shape_Reads_As_On_First_Sight) {
  auto line = [] { return static_cast<GcDbObject*>(new GcDbLine()); };
  auto text = [] { return static_cast<GcDbObject*>(new GcDbText()); };
  const std::vector<Case> cases = {
      {"line", line, Line(L"A", 3, 5), {"8|A", "62|3", "71|5"}, {"1001|APP"}},
      {"same codes, other values", line, Line(L"B", -7, 9), {"8|B", "62|-7", "71|9"}, {"71|5"}},
      {"same codes and xdata", line, With_Xdata(Line(L"B", 300, 9)), {"62|300", "1001|APP", "1000|x"}, {}},
      {"same codes, the xdata gone", line, Line(L"C", 1, 9), {"8|C"}, {"1001|APP"}},
      {"markers", line, Marked_Line(L"AcDbLine"), {"100|AcDbLine", "11|3.000000"}, {}},
      {"same codes, another marker", line, Marked_Line(L"AcDbOther"), {"100|AcDbOther"}, {}},
      {"text", text, Text(L"one", L"Standard", 2), {"1|one", "7|Standard", "73|2"}, {}},
      {"same codes, other text", text, Text(L"two", L"Other", 3), {"1|two", "7|Other", "73|3"}, {"1|one"}},
  };
  // First sight: each record alone on a new thread, which has remembered no shape.
  std::vector<std::string> first(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) std::thread([&, i] { first[i] = Written(cases[i]); }).join();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const std::string& s : cases[i].shows)
      EXPECT_NE(first[i].find(s + "\n"), std::string::npos) << cases[i].what << ": " << s;
    for (const std::string& s : cases[i].lacks)
      EXPECT_EQ(first[i].find(s + "\n"), std::string::npos) << cases[i].what << ": " << s;
  }
  // Then all on one thread, twice over: every record after the first of its codes follows remembered steps.
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(Written(cases[i]), first[i]) << cases[i].what << ", round " << round;
}

TEST(Field_Shapes, A_Shared_Kept_Record_Outlives_Its_Pool_And_The_Objects_Read_With_It) {
  // Records of the same kept groups share one copy; each object must still write its own after the pool and
  // the others are gone, in any order.
  const std::vector<GcDbGroups> records = {Line(L"A", 3, 5), Line(L"B", 4, 5), Marked_Line(L"AcDbLine"),
                                           Marked_Line(L"AcDbLine"), Line(L"C", 5, 5)};
  for (const std::size_t keep : {std::size_t{0}, std::size_t{2}, records.size() - 1}) {
    std::vector<std::string> expected;
    std::vector<std::unique_ptr<GcDbObject>> objects;
    {
      GcDbKeptPool pool;
      for (const GcDbGroups& r : records) {
        objects.emplace_back(new GcDbLine());
        objects.back()->dxfInGroups(r.data(), r.size());
        GcDbGroups out;
        objects.back()->dxfOutGroups(1032, out);
        expected.push_back(Text_Of(out));
      }
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (i != keep) objects[i].reset();
    GcDbGroups out;
    objects[keep]->dxfOutGroups(1032, out);
    EXPECT_EQ(Text_Of(out), expected[keep]) << "record " << keep;
  }
}

TEST(Field_Shapes, An_Object_Given_Its_Rare_Parts_After_A_Read_Keeps_Its_Kept_Groups) {
  // The kept record and the rare parts share one word of the object: the record moves into the parts when
  // they are made, and still writes back (the unknown 71 in its place) whichever way they came.
  struct Way {
    const char* what;
    std::function<void(GcDbLine&)> give;
    const char* shows;  // a group the change itself writes, or ""
  };
  const std::vector<Way> ways = {
      {"own record name", [](GcDbLine& l) { l.setDxfRecordName(L"MY_LINE"); }, ""},
      {"thickness", [](GcDbLine& l) { l.setThickness(2); }, "39|2.000000"},
      {"normal", [](GcDbLine& l) { l.setNormal(GcGeVector3d(0, 1, 0)); }, "220|1.000000"},
  };
  for (const Way& w : ways) {
    auto line = std::make_unique<GcDbLine>();
    const GcDbGroups record = Line(L"A", 3, 5);
    line->dxfInGroups(record.data(), record.size());
    GcDbGroups before;
    line->dxfOutGroups(1032, before);
    w.give(*line);
    GcDbGroups after;
    line->dxfOutGroups(1032, after);
    const std::string text = Text_Of(after);
    EXPECT_NE(text.find("8|A\n62|3\n71|5\n"), std::string::npos) << w.what << ":\n" << text;
    if (*w.shows != '\0') {
      EXPECT_NE(text.find(std::string(w.shows) + "\n"), std::string::npos) << w.what;
    } else {
      EXPECT_EQ(text, Text_Of(before)) << w.what;
    }
    // Read again with the parts made: the new record replaces the old one.
    const GcDbGroups other = Line(L"B", 4, 6);
    line->dxfInGroups(other.data(), other.size());
    GcDbGroups again;
    line->dxfOutGroups(1032, again);
    EXPECT_NE(Text_Of(again).find("8|B\n62|4\n71|6\n"), std::string::npos) << w.what;
    EXPECT_EQ(Text_Of(again).find("71|5\n"), std::string::npos) << w.what;
  }
}

TEST(Shared_Names, A_Name_Made_On_Any_Thread_Is_One_Number_And_Reads_Back_As_Itself) {
  // Names are numbered in pages of 1,024: enough names to fill several pages, made by four threads at once.
  EXPECT_TRUE(GcDbName().empty());
  EXPECT_TRUE(GcDbName(L"").empty());
  EXPECT_EQ(GcDbName(L""), GcDbName());
  EXPECT_EQ(GcDbName().str(), L"");
  constexpr int kNames = 5000;
  auto text = [](int i) { return L"name-" + std::to_wstring(i); };
  std::vector<std::vector<GcDbName>> made(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kNames; ++i) made[t].emplace_back(text(t % 2 == 0 ? i : kNames - 1 - i));
    });
  for (auto& th : threads) th.join();
  for (int i = 0; i < kNames; ++i) {
    const GcDbName& first = made[0][i];
    ASSERT_EQ(first.str(), text(i));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(made[1][kNames - 1 - i], first) << i;
    EXPECT_EQ(made[2][i], first) << i;
    EXPECT_EQ(made[3][kNames - 1 - i], first) << i;
    EXPECT_EQ(GcDbName(text(i)), first) << i;
  }
  EXPECT_FALSE(GcDbName(L"name-1") == GcDbName(L"name-2"));
}

}  // namespace
