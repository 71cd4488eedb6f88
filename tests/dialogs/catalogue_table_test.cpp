// The catalogue table as it lands in the drawing: texts by column kind and row, wrapped titles taking more rows,
// the grid on Defpoints, and the layers and style it finds or makes.
#include "dialogs/catalogue_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/plot_job2.h"
#include "foundations/drawing_helper.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"
#include "win/unicode.h"

namespace {

struct Text_Seen {
  std::wstring text;
  double x, y;
  GcDb::TextHorzMode horizontal;
  GcDb::TextVertMode vertical;
  std::wstring layer;
  int colour;
  double height, width_factor;
};

struct Line_Seen {
  GcGePoint3d start, end;
  std::wstring layer;
  int colour;
};

struct Drawn {
  std::vector<Text_Seen> texts;
  std::vector<Line_Seen> lines;
};

Drawn Model_Space_Contents() {
  Drawn drawn;
  GcDbObjectIdArray ids;
  G_Drawing_Helper.Collect_Block_Entities(ids, gcdbCurDwg()->modelSpaceId(), false);
  for (const auto& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    if (const auto* text = GcDbText::cast(entity)) {
      const GcGePoint3d at = text->alignmentPoint();
      drawn.texts.push_back({text->textString(), at.x, at.y, text->horizontalMode(), text->verticalMode(),
                             text->layer(), text->colorIndex(), text->height(), text->widthFactor()});
    } else if (const auto* line = GcDbLine::cast(entity)) {
      drawn.lines.push_back({line->startPoint(), line->endPoint(), line->layer(), line->colorIndex()});
    }
    entity->close();
  }
  return drawn;
}

const Text_Seen* Find_Text(const Drawn& drawn, const std::wstring& text) {
  for (const auto& t : drawn.texts)
    if (t.text == text) return &t;
  return nullptr;
}

struct Sheet_Texts {
  const wchar_t* number;
  const wchar_t* title;
};

class Catalogue_Table : public ::testing::Test {
 protected:
  // Each test draws into a drawing of its own, locked as the dialog's handler has it.
  void SetUp() override {
    G_TK_Library.Copy_From(TK_Library());
    document = gcDocManagerPtr()->Add_Document(L"Catalogue.dwg", std::make_shared<GcDbDatabase>(true));
    ASSERT_EQ(gcDocManagerPtr()->lockDocument(document), Gcad::eOk);
  }
  void TearDown() override {
    job.Frames.clear();
    (void)gcDocManagerPtr()->unlockDocument(document);
    gcDocManagerPtr()->Close_Document(document);
    G_TK_Library.Copy_From(TK_Library());
  }
  void Add_Frames(const std::vector<Sheet_Texts>& sheets) {
    for (const auto& s : sheets) {
      auto frame = std::make_unique<Plot_Drawing2>();
      frame->Texts[0] = s.number;
      frame->Texts[2] = s.title;
      job.Frames.push_back(std::move(frame));
    }
  }
  static int Layer_Colour(const wchar_t* name) {
    int existed = 0;
    const GcDbObjectId id = G_Drawing_Helper.Find_Or_Add_Layer(name, existed);
    GcDbLayerTableRecord* layer = nullptr;
    if (existed == 0 || gcdbOpenObject(layer, id, GcDb::kForRead) != Gcad::eOk) return -1;
    const int colour = layer->colorIndex();
    layer->close();
    return colour;
  }
  test_support::Host_Session session;
  GcApDocument* document = nullptr;
  Plot_Job2 job;
};

// Every number and drawing number centred in its cell, each title left in its cell a third of a row in, rows
// 1000 high; the grid's four lines each way on Defpoints by layer.
TEST_F(Catalogue_Table, DefaultSettingsDrawThreeRowsAndTheirGrid) {
  Add_Frames({{L"建施-01", L"总平面图"}, {L"建施-02", L"一层平面图"}, {L"建施-03", L"二层平面图"}});
  const GcGePoint3d p(1000, 5000, 0);
  EXPECT_EQ(Count_Catalogue_Rows(job), 3);
  Draw_Catalogue(job, p);
  const Drawn drawn = Model_Space_Contents();
  ASSERT_EQ(drawn.texts.size(), 9u);
  const struct {
    const wchar_t* text;
    double x, y;
    GcDb::TextHorzMode horizontal;
  } expected[] = {
      {L"01", p.x + 450, p.y - 500, GcDb::kTextCenter},
      {L"02", p.x + 450, p.y - 1500, GcDb::kTextCenter},
      {L"03", p.x + 450, p.y - 2500, GcDb::kTextCenter},
      {L"建施-01", p.x + 2050, p.y - 500, GcDb::kTextCenter},
      {L"建施-03", p.x + 2050, p.y - 2500, GcDb::kTextCenter},
      {L"总平面图", p.x + 3200 + 1000.0 / 3, p.y - 500, GcDb::kTextLeft},
      {L"二层平面图", p.x + 3200 + 1000.0 / 3, p.y - 2500, GcDb::kTextLeft},
  };
  for (const auto& e : expected) {
    const Text_Seen* t = Find_Text(drawn, e.text);
    ASSERT_NE(t, nullptr) << win::Wide_To_Utf8(e.text);
    EXPECT_NEAR(t->x, e.x, 1e-9) << win::Wide_To_Utf8(e.text);
    EXPECT_NEAR(t->y, e.y, 1e-9) << win::Wide_To_Utf8(e.text);
    EXPECT_EQ(t->horizontal, e.horizontal) << win::Wide_To_Utf8(e.text);
    EXPECT_EQ(t->vertical, GcDb::kTextVertMid) << win::Wide_To_Utf8(e.text);
    EXPECT_EQ(t->layer, L"0");
    EXPECT_EQ(t->colour, 256);
    EXPECT_EQ(t->height, 300);
    EXPECT_DOUBLE_EQ(t->width_factor, 0.8);
  }
  std::vector<double> horizontal_y, vertical_x;
  for (const auto& line : drawn.lines) {
    EXPECT_EQ(line.layer, L"Defpoints");
    EXPECT_EQ(line.colour, 256);
    if (line.start.y == line.end.y) {
      EXPECT_EQ(line.start.x, p.x);
      EXPECT_EQ(line.end.x, p.x + 13050);
      horizontal_y.push_back(line.start.y);
    } else {
      EXPECT_EQ(line.start.x, line.end.x);
      EXPECT_EQ(line.start.y, p.y);
      EXPECT_EQ(line.end.y, p.y - 3000);
      vertical_x.push_back(line.start.x);
    }
  }
  EXPECT_EQ(horizontal_y, (std::vector<double>{p.y, p.y - 1000, p.y - 2000, p.y - 3000}));
  EXPECT_EQ(vertical_x, (std::vector<double>{p.x, p.x + 900, p.x + 3200, p.x + 13050}));
  EXPECT_EQ(G_TK_Library.Column_Widths, (std::vector<double>{900, 2300, 9850}));
}

// Chinese characters are 240 wide at height 300 and width factor 0.8, a blank 180; the title column leaves
// 9850 - 1000 / 3. Two parts of 15 characters fit on one line (7380), a third of 10 does not (9960); a part
// wider than the column alone still makes one line. An empty title takes a row all the same.
TEST_F(Catalogue_Table, LongTitlesWrapIntoMoreRows) {
  const std::wstring fifteen = L"一二三四五六七八九十一二三四五";
  const std::wstring ten = L"甲乙丙丁戊己庚辛壬癸";
  const std::wstring forty(40, L'长');
  const std::wstring three_parts = L"  " + fifteen + L" [++}" + fifteen + L"[++}  " + ten;
  const std::wstring wide_parts = forty + L"[++}" + ten;
  Add_Frames({{L"A-1", three_parts.c_str()}, {L"A-2", L""}, {L"A-3", wide_parts.c_str()}, {L"A-4", L"[++}单独"}});
  EXPECT_EQ(Count_Catalogue_Rows(job), 6);
  const GcGePoint3d p(0, 0, 0);
  Draw_Catalogue(job, p);
  const Drawn drawn = Model_Space_Contents();
  const double x = 3200 + 1000.0 / 3;
  const struct {
    std::wstring text;
    double x, y;
  } expected[] = {
      {fifteen + L" " + fifteen, x, -500},
      {ten, x, -1500},
      {L"02", 450, -2500},
      {L"A-2", 2050, -2500},
      {forty, x, -3500},
      {ten, x, -4500},
      {L"03", 450, -3500},
      {L"04", 450, -5500},
      {L"[++}单独", x, -5500},
  };
  for (const auto& e : expected) {
    bool found = false;
    for (const auto& t : drawn.texts)
      found = found || (t.text == e.text && std::fabs(t.x - e.x) < 1e-9 && std::fabs(t.y - e.y) < 1e-9);
    EXPECT_TRUE(found) << win::Wide_To_Utf8(e.text) << " at " << e.y;
  }
  EXPECT_EQ(drawn.texts.size(), 13u);  // no text for the empty title
  int horizontal = 0;
  for (const auto& line : drawn.lines) {
    if (line.start.y == line.end.y)
      ++horizontal;
    else
      EXPECT_EQ(line.end.y, -6000);
  }
  EXPECT_EQ(horizontal, 7);
}

// Numbers from the library's start and digits, revision, paper and scale columns; without border lines only
// the texts come.
TEST_F(Catalogue_Table, ColumnKindsFillTheirCellsAndBorderLinesOffDrawsTextsOnly) {
  G_TK_Library.Column_Kinds = {0, 2, 7, 8, 5};
  G_TK_Library.Column_Widths = {1000, 1000, 2000, 1000, 1000};
  G_TK_Library.Numbering_Setting.Start_Number = 9;
  G_TK_Library.Numbering_Setting.Number_Digits = 3;
  G_TK_Library.Border_Lines = 0;
  Add_Frames({{L"X", L"甲"}, {L"Y", L"乙"}});
  job.Frames[0]->Texts[1] = L"B";
  job.Frames[0]->Paper_Name = L"KV_A2_Plus_1+1-8";
  job.Frames[0]->Scale = 0.5;
  job.Frames[1]->Paper_Name = L"KV_A3";
  job.Frames[1]->Scale = 100;
  EXPECT_EQ(Count_Catalogue_Rows(job), 2);
  Draw_Catalogue(job, GcGePoint3d(0, 0, 0));
  const Drawn drawn = Model_Space_Contents();
  EXPECT_TRUE(drawn.lines.empty());
  const struct {
    const wchar_t* text;
    double x, y;
  } expected[] = {{L"009", 500, -500},  {L"010", 500, -1500}, {L"B", 1500, -500},     {L"A2+1/8", 3000, -500},
                  {L"A3", 3000, -1500}, {L"2:1", 4500, -500}, {L"1:100", 4500, -1500}};
  for (const auto& e : expected) {
    const Text_Seen* t = Find_Text(drawn, e.text);
    ASSERT_NE(t, nullptr) << win::Wide_To_Utf8(e.text);
    EXPECT_EQ(t->x, e.x) << win::Wide_To_Utf8(e.text);
    EXPECT_EQ(t->y, e.y) << win::Wide_To_Utf8(e.text);
  }
  // The second frame has no revision and neither has any information 1: no text for those cells.
  EXPECT_EQ(drawn.texts.size(), 7u);
}

// The first table makes the text style and the text layer with the library's properties; a second one finds
// them as the user left them. An existing Defpoints keeps its colour; a new one gets an index colour even when
// the text layer is new too.
TEST_F(Catalogue_Table, StyleAndLayersAreMadeOnceAndExistingOnesKeepTheirProperties) {
  TK_Catalogue_Style& style = G_TK_Library.Catalogue_Style;
  style.Style_Name = L"目录字";
  style.Layer_Name = L"目录";
  style.Layer_Colour = 3;
  Add_Frames({{L"A-1", L"一层"}});
  Draw_Catalogue(job, GcGePoint3d(0, 0, 0));
  const int defpoints = Layer_Colour(L"Defpoints");
  EXPECT_GE(defpoints, 1);
  EXPECT_LE(defpoints, 255);
  EXPECT_EQ(Layer_Colour(L"目录"), 3);

  GcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(gcdbCurDwg()->getTextStyleTable(table, GcDb::kForRead), Gcad::eOk);
  GcDbTextStyleTableRecord* record = nullptr;
  ASSERT_EQ(table->getAt(L"目录字", record, GcDb::kForWrite), Gcad::eOk);
  table->close();
  const GCHAR* file = nullptr;
  ASSERT_EQ(record->fileName(file), Gcad::eOk);
  EXPECT_EQ(std::wstring(file), L"Kovrin_EN.shx");
  ASSERT_EQ(record->bigFontFileName(file), Gcad::eOk);
  EXPECT_EQ(std::wstring(file), L"Kovrin_HZ.shx");
  EXPECT_EQ(record->textSize(), 300);
  EXPECT_DOUBLE_EQ(record->xScale(), 0.8);
  EXPECT_TRUE(record->isShapeFile());
  (void)record->setXScale(0.5);
  record->close();

  int existed = 0;
  G_Drawing_Helper.Set_Layer_Colour(G_Drawing_Helper.Find_Or_Add_Layer(L"目录", existed), 4);
  G_Drawing_Helper.Set_Layer_Colour(G_Drawing_Helper.Find_Or_Add_Layer(L"Defpoints", existed), 5);
  Draw_Catalogue(job, GcGePoint3d(0, -5000, 0));
  EXPECT_EQ(Layer_Colour(L"目录"), 4);
  EXPECT_EQ(Layer_Colour(L"Defpoints"), 5);
  ASSERT_EQ(gcdbCurDwg()->getTextStyleTable(table, GcDb::kForRead), Gcad::eOk);
  ASSERT_EQ(table->getAt(L"目录字", record, GcDb::kForRead), Gcad::eOk);
  table->close();
  EXPECT_DOUBLE_EQ(record->xScale(), 0.5);
  record->close();
}

}  // namespace
