#include "gcad/plot/plot_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gcad/plot/device_registry.h"
#include "gcad/plot/number_encoder.h"
#include "gcad/plot/recording_device.h"

namespace gcad_plot {
namespace {

constexpr double kPi = 3.14159265358979323846;

Page A4_Portrait() { return Page{210, 297, Orientation::Portrait, 0, 0}; }

TEST(Plot_Device, Records_Calls_Of_A_Page_In_Order) {
  Recording_Device d;
  d.Begin_Page(Page{420, 297, Orientation::Landscape, 0, 0});
  d.Set_Pen({0xFF0000, 0.35});
  d.Stroke(Path().Move_To({0, 0}).Line_To({10, 0}).Close());
  d.Text({{5, 6}, 3.5, 0, 0.8, L"txt.shx", L"图号"});
  d.End_Page();
  ASSERT_TRUE(d.Finish().ok());
  const std::vector<std::string> want = {"page 297x420 landscape",
                                         "pen ff0000 0.35",
                                         "stroke M0,0 L10,0 Z",
                                         "text 5,6 h3.5 r0 w0.8 txt.shx|图号",
                                         "end page",
                                         "finish"};
  EXPECT_EQ(d.Lines(), want);
}

TEST(Plot_Device, Keeps_The_First_Error_And_Ignores_Later_Calls) {
  Recording_Device d;
  d.Stroke(Path().Move_To({0, 0}).Line_To({1, 1}));  // before any page
  d.Begin_Page(A4_Portrait());
  d.Set_Pen({0x00FF00, -1});  // would be a second error
  d.End_Page();
  const Status s = d.Finish();
  EXPECT_EQ(s.code(), Plot_Error::Out_Of_Order);
  EXPECT_TRUE(d.Lines().empty());
}

TEST(Plot_Device, Refuses_Bad_Arguments_And_Unfinished_Plots) {
  struct Case {
    const char* name;
    void (*draw)(Device&);
    Plot_Error want;
  } cases[] = {
      {"no page at all", [](Device&) {}, Plot_Error::Out_Of_Order},
      {"page left open", [](Device& d) { d.Begin_Page(A4_Portrait()); }, Plot_Error::Out_Of_Order},
      {"page without size",
       [](Device& d) {
         d.Begin_Page(Page{0, 297, Orientation::Portrait, 0, 0});
       },
       Plot_Error::Bad_Argument},
      {"text without height",
       [](Device& d) {
         d.Begin_Page(A4_Portrait());
         d.Text({{0, 0}, 0, 0, 1, L"", L"x"});
         d.End_Page();
       },
       Plot_Error::Bad_Argument},
      {"path with NaN",
       [](Device& d) {
         d.Begin_Page(A4_Portrait());
         d.Stroke(Path().Move_To({0, 0}).Line_To({NAN, 1}));
         d.End_Page();
       },
       Plot_Error::Bad_Argument},
      {"image of wrong pixel count",
       [](Device& d) {
         d.Begin_Page(A4_Portrait());
         d.Image({2, 2, {0, 0, 0}, {0, 0}, {10, 0}, {0, 10}});
         d.End_Page();
       },
       Plot_Error::Bad_Argument},
  };
  for (const Case& c : cases) {
    Recording_Device d;
    c.draw(d);
    EXPECT_EQ(d.Finish().code(), c.want) << c.name;
  }
  Recording_Device twice;
  twice.Begin_Page(A4_Portrait());
  twice.End_Page();
  EXPECT_TRUE(twice.Finish().ok());
  EXPECT_EQ(twice.Finish().code(), Plot_Error::Out_Of_Order);
}

// Every number of a path is checked, wherever it stands; huge, tiny and negative zero numbers are numbers.
TEST(Plot_Device, A_Path_Is_Refused_For_A_Number_That_Is_Not_Finite_In_Any_Place) {
  const double inf = INFINITY;
  const struct {
    const char* name;
    Path path;
    bool finite;
  } cases[] = {
      {"line's x", Path().Move_To({0, 0}).Line_To({inf, 1}), false},
      {"move's y", Path().Move_To({0, -inf}).Line_To({1, 1}), false},
      {"arc's centre", Path().Move_To({0, 0}).Arc({NAN, 0}, 1, 0, 1), false},
      {"arc's radius", Path().Move_To({0, 0}).Arc({0, 0}, inf, 0, 1), false},
      {"arc's start", Path().Move_To({0, 0}).Arc({0, 0}, 1, -inf, 1), false},
      {"arc's sweep", Path().Move_To({0, 0}).Arc({0, 0}, 1, 0, NAN), false},
      {"huge, tiny and -0", Path().Move_To({1e300, -1e-310}).Line_To({-0.0, -1e300}).Arc({0, 0}, 1e-300, -0.0, 1e10),
       true},
  };
  for (const auto& c : cases) {
    for (bool fill : {false, true}) {
      Recording_Device d;
      d.Begin_Page(A4_Portrait());
      if (fill)
        d.Fill(c.path);
      else
        d.Stroke(c.path);
      d.End_Page();
      EXPECT_EQ(d.Finish().code(), c.finite ? Plot_Error::None : Plot_Error::Bad_Argument) << c.name << fill;
    }
  }
  // Outside a page a stroke is out of order, and the first error stays.
  Recording_Device d;
  d.Stroke(Path().Move_To({0, 0}).Line_To({1, 1}));
  d.Begin_Page(A4_Portrait());
  d.Stroke(Path().Move_To({0, 0}).Line_To({NAN, 1}));
  EXPECT_EQ(d.Finish().code(), Plot_Error::Out_Of_Order);
}

TEST(Plot_Path, Bulge_Makes_The_Arc_Through_Both_Ends) {
  // A quarter circle counter-clockwise from (1,0) to (0,1) around the origin: bulge tan(22.5°).
  Path p;
  p.Move_To({1, 0}).Bulge_To({0, 1}, std::tan(kPi / 8));
  const Path_Step& arc = p.Steps().back();
  ASSERT_EQ(arc.kind, Path_Step::Kind::Arc);
  EXPECT_NEAR(arc.centre.x, 0, 1e-9);
  EXPECT_NEAR(arc.centre.y, 0, 1e-9);
  EXPECT_NEAR(arc.radius, 1, 1e-9);
  EXPECT_NEAR(arc.sweep, kPi / 2, 1e-9);
  // Negative bulge: clockwise, centre on the other side of the chord.
  Path q;
  q.Move_To({0, 1}).Bulge_To({1, 0}, -std::tan(kPi / 8));
  EXPECT_NEAR(q.Steps().back().centre.x, 0, 1e-9);
  EXPECT_NEAR(q.Steps().back().sweep, -kPi / 2, 1e-9);
  // Flattening keeps every point on the circle and ends exactly at the end point.
  const Path flat = p.Flattened(0.001);
  ASSERT_GT(flat.Steps().size(), 10u);
  for (const Path_Step& s : flat.Steps()) EXPECT_NEAR(std::hypot(s.to.x, s.to.y), 1, 1e-9);
  EXPECT_DOUBLE_EQ(flat.Steps().back().to.x, 0);
  EXPECT_DOUBLE_EQ(flat.Steps().back().to.y, 1);
}

TEST(Plot_Device, Image_Falls_Back_To_Its_Outline_On_Formats_Without_Pictures) {
  // The recording driver keeps images; a driver without pictures draws the outline through the base.
  class Outline_Only final : public Device {
   public:
    std::vector<std::string> strokes;

   private:
    void Do_Begin_Page(const Page&) override {}
    void Do_End_Page() override {}
    void Do_Set_Pen(const Pen&) override {}
    void Do_Stroke(const Path& p) override { strokes.push_back(std::to_string(p.Steps().size())); }
    void Do_Fill(const Path&, Fill_Rule) override {}
    void Do_Text(const Text_Item&) override {}
    Status Do_Finish() override { return Status::Ok(); }
  } d;
  d.Begin_Page(A4_Portrait());
  d.Image({1, 1, {0xFF000000}, {10, 10}, {20, 0}, {0, 5}});
  d.End_Page();
  ASSERT_TRUE(d.Finish().ok());
  EXPECT_EQ(d.strokes, std::vector<std::string>{"5"});  // move, three lines, close
}

// What a gathering driver is given: each stroke call as "stroke" and its steps, the rest by name.
class Gathering_Log final : public Device {
 public:
  std::vector<std::string> calls;

 private:
  void Do_Begin_Page(const Page&) override {}
  void Do_End_Page() override { calls.push_back("end"); }
  void Do_Set_Pen(const Pen& pen) override { calls.push_back("pen " + std::to_string(pen.colour)); }
  void Do_Stroke(const Path& p) override {
    std::string steps = "stroke";
    for (const Path_Step& s : p.Steps())
      steps += s.kind == Path_Step::Kind::Move   ? " M"
               : s.kind == Path_Step::Kind::Line ? " L"
               : s.kind == Path_Step::Kind::Arc  ? " A"
                                                 : " Z";
    calls.push_back(steps);
  }
  void Do_Fill(const Path&, Fill_Rule) override { calls.push_back("fill"); }
  void Do_Text(const Text_Item&) override { calls.push_back("text"); }
  void Do_Image(const Image_Item&) override { calls.push_back("image"); }
  Status Do_Finish() override { return Status::Ok(); }
};

TEST(Plot_Device, Strokes_In_A_Row_Reach_The_Driver_As_One_Path_In_Call_Order) {
  const Path line = Path().Move_To({0, 0}).Line_To({10, 0});
  const Path box = Path().Move_To({0, 0}).Line_To({5, 0}).Line_To({5, 5}).Close();
  // A path that does not begin with a move still begins a figure of its own.
  Path arc_first;
  arc_first.Arc({0, 0}, 2, 0, 1);
  Path line_first;
  line_first.Line_To({3, 3}).Line_To({4, 3});
  Gathering_Log d;
  d.Begin_Page(A4_Portrait());
  d.Set_Pen({1, 0.25});
  d.Stroke(line);
  d.Stroke(box);
  d.Fill(box);
  d.Stroke(line);
  d.Text({{0, 0}, 2.5, 0, 1, L"", L"x"});
  d.Stroke(line);
  d.Image({1, 1, {0xFF000000}, {0, 0}, {1, 0}, {0, 1}});
  d.Stroke(line);
  d.Set_Pen({2, 0.25});
  d.Stroke(arc_first);
  d.Stroke(line_first);
  d.Stroke(Path());
  d.End_Page();
  ASSERT_TRUE(d.Finish().ok());
  const std::vector<std::string> want = {"pen 1", "stroke M L M L L Z", "fill",  "stroke M L",     "text", "stroke M L",
                                         "image", "stroke M L",         "pen 2", "stroke M A M L", "end"};
  EXPECT_EQ(d.calls, want);
}

// A stroke handed over (as the renderer hands its paths) reaches the driver as a copied one does, whether it starts
// a run, joins one or begins without a move, and the path handed back can be built again.
TEST(Plot_Device, A_Stroke_Handed_Over_Reaches_The_Driver_As_A_Copied_One) {
  Path arc_first;
  arc_first.Arc({0, 0}, 2, 0, 1);
  const Path paths[] = {Path().Move_To({0, 0}).Line_To({10, 0}),
                        Path().Move_To({0, 0}).Line_To({5, 0}).Line_To({5, 5}).Close(),
                        arc_first,
                        Path().Line_To({3, 3}).Line_To({4, 3}),
                        Path().Close().Move_To({1, 1}).Line_To({2, 2}),
                        Path(),
                        Path().Move_To({0, 0}).Arc({0, 0}, 1, 0, 2)};
  const struct {
    const char* name;
    std::vector<int> strokes;  // indexes into paths; -1 a change of pen
    bool finite_last;          // false: a last stroke with a coordinate that is not a number
  } cases[] = {
      {"each its own pen", {0, -1, 1, -1, 6, -1, 0}, true},
      {"runs", {0, 1, 0, -1, 1, 2, 3, 4, 5, 0}, true},
      {"without a move first", {2, 0, -1, 3, 0, -1, 4, 1, -1, 5, 0}, true},
      {"then a bad one", {0, -1, 1}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> calls[2];
    Plot_Error codes[2] = {};
    for (int handed : {0, 1}) {
      Gathering_Log d;
      d.Begin_Page(A4_Portrait());
      Path reused;
      std::uint32_t pen = 1;
      for (int i : c.strokes) {
        if (i < 0) {
          d.Set_Pen({++pen, 0.25});
        } else if (handed) {
          reused.Clear();
          reused.Append(paths[i]);
          d.Stroke(std::move(reused));
        } else {
          d.Stroke(paths[i]);
        }
      }
      if (!c.finite_last) {
        Path bad = Path().Move_To({0, 0}).Line_To({NAN, 1});
        if (handed)
          d.Stroke(std::move(bad));
        else
          d.Stroke(bad);
      }
      d.End_Page();
      codes[handed] = d.Finish().code();
      calls[handed] = d.calls;
    }
    EXPECT_EQ(calls[1], calls[0]) << c.name;
    EXPECT_EQ(codes[1], codes[0]) << c.name;
    EXPECT_EQ(codes[0], c.finite_last ? Plot_Error::None : Plot_Error::Bad_Argument) << c.name;
  }
}

// A segment stroked by its two points reaches a gathering driver and one that takes strokes one by one as the path
// of its move and line does, in a run, starting one, and with a coordinate that is not a number.
TEST(Plot_Device, A_Segment_Reaches_The_Driver_As_Its_Path_Does) {
  const Paper_Point a{1, 2}, b{3, 4};
  const Path segment = Path().Move_To(a).Line_To(b);
  const Path box = Path().Move_To({0, 0}).Line_To({5, 0}).Line_To({5, 5}).Close();
  const struct {
    const char* name;
    std::vector<int> strokes;  // 0 the segment, 1 the box, -1 a change of pen, 2 a segment with a NaN
  } cases[] = {
      {"alone", {0}},
      {"a run", {0, 0, 1, 0, -1, 0, 1}},
      {"after a box", {1, 0, -1, 1, 1, 0}},
      {"then a bad one", {0, 2, 0}},
  };
  for (const auto& c : cases)
    for (bool gathers : {true, false}) {
      std::vector<std::string> calls[2];
      Plot_Error codes[2] = {};
      for (int by_points : {0, 1}) {
        Gathering_Log gathering;
        Recording_Device recording;
        Device& d = gathers ? static_cast<Device&>(gathering) : recording;
        d.Begin_Page(A4_Portrait());
        std::uint32_t pen = 1;
        for (int i : c.strokes) {
          if (i < 0)
            d.Set_Pen({++pen, 0.25});
          else if (i == 1)
            d.Stroke(box);
          else if (by_points)
            d.Stroke_Segment(a, i == 2 ? Paper_Point{NAN, 4} : b);
          else
            d.Stroke(i == 2 ? Path().Move_To(a).Line_To({NAN, 4}) : segment);
        }
        d.End_Page();
        codes[by_points] = d.Finish().code();
        calls[by_points] = gathers ? gathering.calls : recording.Lines();
      }
      EXPECT_EQ(calls[1], calls[0]) << c.name << (gathers ? " gathered" : " one by one");
      EXPECT_EQ(codes[1], codes[0]) << c.name << (gathers ? " gathered" : " one by one");
    }
}

TEST(Plot_Device, A_Long_Run_In_One_Pen_Is_Drawn_In_Bounded_Pieces_Keeping_Every_Figure) {
  Gathering_Log d;
  d.Begin_Page(A4_Portrait());
  const int lines = 100000;
  for (int i = 0; i < lines; ++i) d.Stroke(Path().Move_To({0, i * 0.001}).Line_To({10, i * 0.001}));
  d.End_Page();
  ASSERT_TRUE(d.Finish().ok());
  ASSERT_GT(d.calls.size(), 2u);
  long figures = 0;
  for (const std::string& c : d.calls) figures += std::count(c.begin(), c.end(), 'M');
  EXPECT_EQ(figures, lines);
  EXPECT_EQ(d.calls.back(), "end");
}

TEST(Plot_Registry, Finds_Drivers_By_Name_Extension_And_Configuration_Driver) {
  struct Case {
    const wchar_t* key;
    const Driver_Entry* (*find)(std::wstring_view);
    const wchar_t* want;  // driver name, or null
  } cases[] = {
      {L"PDF", &Find_Driver, L"pdf"},
      {L"C:\\out\\Sheet 1.PNG", &Find_Driver_For_Extension, L"png"},
      {L"jpg", &Find_Driver_For_Extension, L"jpg"},
      {L"C:\\dir.plt\\file", &Find_Driver_For_Extension, nullptr},
      {L"HPGL-2 1.0", &Find_Driver_For_Inner, L"plt"},
      {L"Icad Raster JEPG.1.0", &Find_Driver_For_Inner, L"jpg"},
      {L"eps 1.0", &Find_Driver_For_Inner, L"eps"},
      {L"dwf 6.0", &Find_Driver_For_Inner, L"dwf"},
      {L"svg", &Find_Driver, nullptr},
  };
  for (const Case& c : cases) {
    const Driver_Entry* d = c.find(c.key);
    if (!c.want) {
      EXPECT_EQ(d, nullptr) << c.key;
      continue;
    }
    ASSERT_NE(d, nullptr) << c.key;
    EXPECT_EQ(d->name, c.want) << c.key;
  }
  // The output type codes are stored values: each file type has its driver, drawings have none.
  EXPECT_EQ(static_cast<int>(Output_Type::Eps), 5);
  for (int code = 0; code <= 5; ++code)
    EXPECT_EQ(static_cast<int>(Find_Driver_For_Type(static_cast<Output_Type>(code))->type), code);
  EXPECT_EQ(Find_Driver_For_Type(Output_Type::Dwg), nullptr);
}

TEST(Plot_Numbers, Encoder_Writes_No_Exponent_And_No_Negative_Zero) {
  struct Case {
    double value;
    int decimals;
    const char* want;
  } cases[] = {
      {0, 0, "0"},
      {-0.0, 3, "0"},
      {-0.0004, 3, "0"},
      {-0.4, 0, "0"},
      {12.5, 1, "12.5"},
      {12.50, 4, "12.5"},
      {1e-7, 4, "0"},
      {1e21, 0, "1000000000000000000000"},
      {-3.14159, 2, "-3.14"},
      {2.0, 3, "2"},
      {NAN, 2, "0"},
      {1190.5512, 2, "1190.55"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode_Number(c.value, c.decimals), c.want) << c.value;
    std::string appended = "x";
    Append_Number(appended, c.value, c.decimals);
    EXPECT_EQ(appended, "x" + std::string(c.want)) << c.value;
  }
  // Page content rounds half away from zero and trims zeros inside the fraction's digits too.
  const std::pair<double, const char*> more[] = {{0.0005, "0.001"}, {-2.5, "-3"},           {1.05, "1.05"},
                                                 {0.1006, "0.101"}, {123456.7, "123456.7"}, {-0.000999, "-0.001"}};
  for (const auto& [value, want] : more) {
    std::string out;
    Append_Number(out, value, value == -2.5 ? 0 : 3);
    EXPECT_EQ(out, want) << value;
  }
}

// Page content writes its numbers through split whole and fraction parts: every decimal count agrees with the
// plain fixed-notation encoder away from halves, across lengths of the whole part and trailing zeros.
TEST(Plot_Numbers, Page_Numbers_Match_The_Plain_Encoder) {
  const long long wholes[] = {0, 7, 42, 999, 1000, 9999, 10000, 123456, 9876543210LL};
  const long long fractions[] = {0, 1, 10, 100, 5, 50, 120, 999, 1001, 250000, 123456789};
  for (int decimals = 0; decimals <= 9; ++decimals)
    for (long long whole : wholes)
      for (long long fraction : fractions)
        for (double sign : {1.0, -1.0}) {
          double scale = 1;
          for (int i = 0; i < decimals; ++i) scale *= 10;
          const double value = sign * (static_cast<double>(whole) + static_cast<double>(fraction % 1000000000) / 1e9);
          if (!(std::fabs(value * scale) < 9e15)) continue;
          // A value a hair from a half of the last place rounds the same either way; others are skipped.
          const double scaled = std::fabs(value * scale);
          if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-3) continue;
          std::string appended;
          Append_Number(appended, value, decimals);
          EXPECT_EQ(appended, Encode_Number(value, decimals)) << value << " to " << decimals;
        }
}

// Page coordinates take the three-decimal writer: its text is the general writer's, halves and the slow way too.
TEST(Plot_Numbers, Coordinates_Write_As_The_General_Writer_At_Three_Decimals) {
  const double values[] = {0,      -0.0,     0.0004,  -0.0005,  0.0005,    1.05,    0.1006,   7,
                           42.5,   999.9995, 1000,    9999.999, 9999.9996, 10000,   123456.7, -1190.551,
                           841.89, 2.0005,   -2.0005, 1e12,     9e12,      -8.9e12, 1e13,     NAN};
  for (double value : values) {
    char general[kNumber_Room], fixed[kNumber_Room];
    char* const g = Write_Short_Number(general, value, 3);
    char* const f = Write_Short_Thousandths(fixed, value);
    ASSERT_EQ(g == nullptr, f == nullptr) << value;
    if (g != nullptr) {
      EXPECT_EQ(std::string(general, g), std::string(fixed, f)) << value;
    }
  }
}

// A text matrix's numbers are kept by their units: values of equal units are written alike, others not.
TEST(Plot_Numbers, Values_Of_Equal_Units_Are_Written_Alike) {
  const struct {
    double a, b;
    int decimals;
    bool same;
  } cases[] = {
      {9.458249, 9.458251, 5, true},   {9.4582549, 9.4582551, 5, false}, {-0.000004, 0.000004, 5, true},
      {0.000006, -0.000006, 5, false}, {2.5, 2.5000001, 0, true},        {1190.5512, 1190.5508, 3, true},
      {1e10, 1e10 + 1, 5, false},
  };
  for (const auto& c : cases) {
    long long ua = 0, ub = 0;
    ASSERT_TRUE(Short_Number_Units(c.a, c.decimals, ua)) << c.a;
    ASSERT_TRUE(Short_Number_Units(c.b, c.decimals, ub)) << c.b;
    EXPECT_EQ(ua == ub, c.same) << c.a << " " << c.b;
    std::string ta, tb;
    Append_Number(ta, c.a, c.decimals);
    Append_Number(tb, c.b, c.decimals);
    EXPECT_EQ(ta == tb, c.same) << ta << " " << tb;
  }
  long long units = 0;
  EXPECT_FALSE(Short_Number_Units(1e11, 5, units));
  EXPECT_FALSE(Short_Number_Units(NAN, 5, units));
}

}  // namespace
}  // namespace gcad_plot
