/*
 * Checks that plot settings survive being stored in a drawing, and that old or odd records are put
 * right on loading. Save_To_Drawing writes the settings to the current drawing and also makes them
 * the global default; Load_From_Drawing reads the record, or falls back on that default if there
 * is none. The tests save one DWG_PLOT_SETTING and load into a fresh one, so nothing is carried
 * over in the object itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/bplot_cfg.h"
#include "core/drawing_records.h"
#include "core/plot_setting.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"

namespace {

class Plot_Setting_Record : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  GcApDocument* document = nullptr;
  void SetUp() override {
    // Saving changes this global, so it is reset or one test's settings would reach the next.
    G_BPlot_Cfg.Plot_Setting.Set_Defaults();
    New_Drawing();
  }
  void TearDown() override { Close_Drawing(); }
  // Kept apart from SetUp so that a test can change to a fresh drawing halfway through.
  void New_Drawing() {
    document = gcDocManagerPtr()->Add_Document(L"Plot.dwg", std::make_shared<GcDbDatabase>(true));
    ASSERT_EQ(gcDocManagerPtr()->lockDocument(document), Gcad::eOk);
  }
  void Close_Drawing() {
    (void)gcDocManagerPtr()->unlockDocument(document);
    gcDocManagerPtr()->Close_Document(document);
  }
};

// Turns the settings into their cfg text, so that one comparison covers each field Write_Cfg
// writes.
std::string Bytes_Of(const DWG_PLOT_SETTING& s) {
  Token_Writer out;
  s.Write_Cfg(out);
  return out.Bytes();
}

TEST_F(Plot_Setting_Record, EveryFieldComesBackFromTheDrawing) {
  DWG_PLOT_SETTING saved;
  saved.Output_Type = gcad_plot::Output_Type::Dwg;
  saved.Chosen_Folder = L"D:\\图纸 输出";
  saved.Margin = -100;
  saved.Default_Scale = 0.5;
  saved.File_Name_Prefix = L"";
  saved.File_Name_Suffix = L"a b";
  saved.Start_Number = 9;
  saved.Filter_Percent = 3.25;
  saved.Registration_Stamp = L"注册章";
  saved.Plot_Stamps = 1;
  saved.Printer_Device = L"Kx PLT";
  saved.Plt_Folder = L"";
  saved.Reserved_Flag = 0;
  saved.Plot_Style_Table = L"蓝白.ctb";
  saved.Landscape_Margins[0] = 5;
  saved.Portrait_Margins[3] = 7;
  saved.Save_To_Drawing();
  DWG_PLOT_SETTING loaded;
  // Differs from the saved Dwg, so the comparison cannot succeed unless loading sets it.
  loaded.Output_Type = gcad_plot::Output_Type::Dwf;
  loaded.Load_From_Drawing();
  EXPECT_EQ(Bytes_Of(loaded), Bytes_Of(saved));
}

TEST_F(Plot_Setting_Record, ADrawingWithoutARecordTakesTheGlobalDefaultsButNotTheNamingRule) {
  DWG_PLOT_SETTING a;
  a.Output_Type = gcad_plot::Output_Type::Png;
  a.Margin = 4;
  a.Printer_Device = L"P";
  a.File_Name_Prefix = L"A-";
  a.Plot_Style_Table = L"x.ctb";
  a.Save_To_Drawing();
  EXPECT_EQ(G_BPlot_Cfg.Plot_Setting.Output_Type, gcad_plot::Output_Type::Png) << "saving makes the global default";

  // The new drawing has no record, so what b receives must come through the global default.
  Close_Drawing();
  New_Drawing();
  DWG_PLOT_SETTING b;
  b.Load_From_Drawing();
  EXPECT_EQ(b.Output_Type, gcad_plot::Output_Type::Png);
  EXPECT_EQ(b.Margin, 4);
  EXPECT_EQ(b.Printer_Device, L"P");
  EXPECT_EQ(b.File_Name_Prefix, L"???");
  EXPECT_EQ(b.Plot_Style_Table, L"");
}

TEST_F(Plot_Setting_Record, OldAndOddRecordsAreCorrected) {
  struct Case {
    int version;
    int margin;
    double scale;
  };
  // Written as the version wrote it: only the fields it already had.
  for (const Case c : {Case{20230515, 150, 0.0}, Case{20260808, -101, 0.00001}}) {
    DWG_PLOT_SETTING written;
    written.Margin = c.margin;
    written.Default_Scale = c.scale;
    written.Auto_Scale = 1;
    written.Plt_Folder = L"C:\\plt";
    written.Collate = 0;
    Xrecord_Slot slot;
    resbuf* tail = Replace_Named_Xrecord(slot, L"DWG_PLOT_SETTING");
    ASSERT_NE(tail, nullptr);
    tail->resval.rlong = c.version;
    // Passes a field on only if the record's version reaches the gate's since value. A field since
    // 20230516 is left out of the record of 20230515, as it would be in a drawing of that age.
    struct Old_Out : Rb_Fields_Out {
      int version;
      Old_Out(resbuf*& t, int v) : Rb_Fields_Out(t), version(v) {}
      void Int(const int& x, Gate g = {}) {
        if (version >= g.since) Rb_Fields_Out::Int(x);
      }
      void Real(const double& x, Gate g = {}) {
        if (version >= g.since) Rb_Fields_Out::Real(x);
      }
      void String(const CString& x, int limit = kRb_String_Chars, Gate g = {}) {
        if (version >= g.since) Rb_Fields_Out::String(x, limit);
      }
    } fields(tail, c.version);
    written.Transfer(fields);
    Finish_Named_Xrecord(slot);

    DWG_PLOT_SETTING loaded;
    loaded.Load_From_Drawing();
    EXPECT_EQ(loaded.Margin, 0) << c.version;
    EXPECT_EQ(loaded.Default_Scale, 1.0) << c.version;
    EXPECT_EQ(loaded.Auto_Scale, 0) << c.version;
    // The older record lacks this field and Collate, so both take defaults; the newer one returns
    // the written values.
    EXPECT_EQ(loaded.Plt_Folder, c.version < 20230516 ? L"" : L"C:\\plt") << c.version;
    EXPECT_EQ(loaded.Collate, c.version < 20230629 ? 1 : 0) << c.version;
    EXPECT_EQ(loaded.Landscape_Margins[2], 10) << c.version;
  }
}

TEST_F(Plot_Setting_Record, LongStringsAreCutToTheirLimitsOnWholeCharacters) {
  DWG_PLOT_SETTING saved;
  saved.Chosen_Folder = CString(L'f', 400);
  saved.File_Name_Prefix = CString(L' ', 40);
  saved.Save_To_Drawing();
  DWG_PLOT_SETTING loaded;
  loaded.Load_From_Drawing();
  EXPECT_EQ(loaded.Chosen_Folder, CString(L'f', 299));
  // Each blank takes three stored characters, so 33 blanks fill 99. A 34th would need 102, over
  // this field's limit, and is dropped whole.
  EXPECT_EQ(loaded.File_Name_Prefix, CString(L' ', 33));
}

}  // namespace
