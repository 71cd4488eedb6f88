// The frame-library manager: its tabs, OK and Cancel, a failed save, import and export, the numbering kept
// by command 3, and the frames of an open frame-type job that point at the library.
#include "framelib/dlg_tk_define.h"

#include <filesystem>

#include "core/file_utils.h"
#include "dialogs/plot_job2.h"
#include "framelib/library_dialog.h"
#include "frames/job_services.h"
#include "plugin/menu_handlers.h"
#include "win/win_files.h"

namespace {

using namespace library_test;

std::string Read_Host_File(const std::string& path) {
  std::string bytes;
  (void)Read_Text_File(CString(win::Utf8_To_Wide(path).c_str()), bytes);
  return bytes;
}

// A library file beside the default one, written from a library made by the caller.
CString Write_Other_File(const TK_Library& library, const wchar_t* name) {
  const CString path = G_Data_Folder + L"\\" + name;
  Text_Writer writer;
  writer.Open(path);
  library.Write_To(writer.Stream());
  // Not fatal: the path is returned after a failed write too, and the calling test goes on.
  EXPECT_TRUE(writer.Close_And_Check(false));
  return path;
}

// The probe notes the button's state at each change of tab: pages 1 and 2 hide it and the return
// to page 0 shows it. The opening page adds no entry, hence three values.
TEST_F(Library_Dialog, OnlyTheFrameListShowsTheNewFrameButton) {
  Manager_Probe m;
  Script(L"@set 902 1\n@set 902 2\n@set 902 0\n@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  EXPECT_EQ(m.new_frame_shown, (std::vector<bool>{false, false, true}));
}

TEST_F(Library_Dialog, LeavingTheCataloguePageChecksItsHeights) {
  struct Case {
    double row, text;
    const wchar_t* answers;  // after the click on tab 0
    int tab;                 // where the user is when the dialog closes
    const wchar_t* question;
  };
  const wchar_t* const lopsided = L"目录行高 1600.0 ，字符高度 300.0\n\n两者相差过大，是否确认 ？";
  const Case cases[] = {
      {1000, 300, L"", 0, nullptr},  // the defaults pass silently
      {1500, 300, L"", 0, nullptr},  // five times is not too much
      {1600, 300, L"@answer no\n", 1, lopsided},
      {1600, 300, L"@answer yes\n", 0, lopsided},
      {200, 300, L"@answer no\n", 1, L"目录行高 200.0 小于字符高度 300.0\n\n是否确认 ？"},
      {0, 300, L"@answer ok\n", 1, L"点取的目录行高小于等于 0 ，有误 !"},
  };
  for (const Case& c : cases) {
    G_TK_Library.Row_Height = c.row;
    G_TK_Library.Catalogue_Style.Text_Height = c.text;
    win::Transcript_Clear();
    Manager_Probe m;
    // After a refusal the dialog is still on tab 1 with the bad heights. The script holds no
    // answer for a second question, so Cancel has to close without checking them.
    Script(L"@set 902 1\n@set 902 0\n" + std::wstring(c.answers) + L"@click 2\n");
    EXPECT_EQ(m.DoModal(), IDCANCEL) << c.row << ": " << Failure();
    EXPECT_EQ(m.closing_tab, c.tab) << c.row;
    if (c.question != nullptr) {
      EXPECT_TRUE(Told(c.question)) << c.row;
    }
  }
  // OK on the catalogue page asks the same and stays open on No.
  G_TK_Library.Row_Height = 1600;
  Manager_Probe m;
  Script(L"@set 902 1\n@click 1\n@answer no\n@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  // Neither the refused OK nor the Cancel after it may write the library's file.
  EXPECT_FALSE(std::filesystem::exists(Library_File()));
}

TEST_F(Library_Dialog, OkWritesTheLibraryAndCancelGivesBackTheOneItOpenedWith) {
  G_TK_Library.Add(Definition(L"TK-A"));
  {
    Manager_Probe m;
    Script(L"@set 902 1\n@click 898\n@set 902 2\n@click 908\n@set 912 ~\n@click 931\n@click 2\n");
    EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
    // These are the values from before the edits: 898 had switched the borders off and 908 the
    // centre text on.
    EXPECT_EQ(G_TK_Library.Border_Lines, 1);
    EXPECT_EQ(G_TK_Library.Centre_Texts[2], 0);
    EXPECT_EQ(G_TK_Library.Title_Separator, CString(L"+"));
    EXPECT_EQ(G_TK_Library.Long_Paper_Naming, 0);
    EXPECT_FALSE(std::filesystem::exists(Library_File()));
  }
  Manager_Probe m;
  Script(L"@set 902 1\n@click 898\n@set 902 2\n@click 908\n@set 912 ~\n@click 931\n@click 1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  EXPECT_EQ(G_TK_Library.Border_Lines, 0);
  EXPECT_EQ(G_TK_Library.Centre_Texts[2], 1);
  EXPECT_EQ(G_TK_Library.Title_Separator, CString(L"~"));
  EXPECT_EQ(G_TK_Library.Long_Paper_Naming, 3);
  TK_Library read;
  // Loaded into a separate object, so the checks below speak for the file and not for the library
  // in memory.
  ASSERT_TRUE(Load_TK_File(read, false));
  EXPECT_EQ(read.Definitions.size(), 1u);
  EXPECT_EQ(read.Title_Separator, CString(L"~"));
  EXPECT_EQ(read.Long_Paper_Naming, 3);
}

TEST_F(Library_Dialog, AFailedSaveIsToldAndKeepsTheDialogAndTheEditsOpen) {
  G_TK_Library.Add(Definition(L"TK-A"));
  // A good file has to exist first: it is what the read-only mark is set on and what the bytes are
  // compared with at the end.
  ASSERT_TRUE(Save_TK_File(G_TK_Library, false, false));
  const std::string before = Read_Host_File(Library_File());
  // A read-only file makes the write fail. The mark is taken off again below, so that it doesn't
  // hinder later use of the path.
  ASSERT_TRUE(SetFileAttributesW(TK_File_Path(), FILE_ATTRIBUTE_READONLY));
  Manager_Probe m;
  // The click in column 4 of row 0 removes the definition, so there is an edit to lose. OK then
  // fails and its message is answered, and Cancel closes the dialog that stayed open.
  Script(L"@pick 1164 0 4\n@click 1\n@answer ok\n@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  EXPECT_TRUE(Told(L"文件 < " + TK_File_Path().Str() + L" > 写入操作有误!"));
  // Still open after the failed OK, with the row removed.
  EXPECT_TRUE(m.closing_blocks.empty());
  (void)SetFileAttributesW(TK_File_Path(), FILE_ATTRIBUTE_NORMAL);
  // The failed save must leave the old contents whole, neither cut short nor half written.
  EXPECT_EQ(Read_Host_File(Library_File()), before);
}

TEST_F(Library_Dialog, CommandThreeKeepsTheNumberingOfMemoryAfterAnImportAndOk) {
  TK_Library other;
  other.Add(Definition(L"TK-B"));
  // In order: insert number, prefix, start number, separator and digits. Each differs from the
  // value put in memory below, so one taken over from the import would show.
  other.Numbering_Setting = {1, L"Q", 9, L"+", 4};
  const CString other_path = Write_Other_File(other, L"other.tk");
  G_TK_Library.Add(Definition(L"TK-A"));
  ASSERT_TRUE(Save_TK_File(G_TK_Library, false, false));
  // Set after the save, so these values are in memory alone. Run_Frame_Library reloads the library
  // from its file before the dialog opens, and they must survive both that and the import.
  G_TK_Library.Numbering_Setting = {0, L"P", 5, L"-", 3};
  Script(L"@click 895\n@file " + other_path.Str() + L"\n@answer yes\n@click 1\n");
  Run_Frame_Library();
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  EXPECT_EQ(Blocks(), (std::vector<std::wstring>{L"TK-A", L"TK-B"}));
  const TK_Numbering_Setting& n = G_TK_Library.Numbering_Setting;
  EXPECT_EQ(n.Insert_Number, 0);
  EXPECT_EQ(n.Number_Prefix, CString(L"P"));
  EXPECT_EQ(n.Start_Number, 5);
  EXPECT_EQ(n.Number_Separator, CString(L"-"));
  EXPECT_EQ(n.Number_Digits, 3);
}

TEST_F(Library_Dialog, AnImportKeepingTheDefinitionsShowsTheImportedSettings) {
  TK_Library other;
  // The name differs from TK-A by case alone and counts as the same definition, so the one present
  // stays, with its rule PRESENT.
  auto imported = Definition(L"tk-a", 594, 420, L"IMPORTED");
  other.Add(std::move(imported));
  other.Add(Definition(L"TK-B"));
  other.Catalogue_Style.Text_Height = 3.5;
  // Row 10 is about 2.9 times the text height 3.5, so leaving the catalogue page asks nothing.
  other.Row_Height = 10;
  other.Title_Separator = L"~";
  other.Long_Paper_Naming = 3;
  other.Centre_Texts[5] = 1;
  const CString path = Write_Other_File(other, L"other.tk");
  G_TK_Library.Add(Definition(L"TK-A", 420, 297, L"PRESENT"));
  Manager_Probe m;
  // Yes keeps the present definitions and puts the new ones after them, so TK-B is in row 1. The
  // other pages are then visited to see that their controls were filled again from the imported
  // settings.
  Script(L"@click 895\n@file " + path.Str() +
         L"\n@answer yes\n@expect 1164 1 1 TK-B\n@set 902 1\n"
         L"@expect 230 \"字型：Standard     字高：3.50     图层：0\"\n@set 902 2\n@expect 912 ~\n"
         L"@expect 864 (A3每增加1/2幅宽加1，A2、A1、A0每增加1/4幅宽加1)\n@click 1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  EXPECT_EQ(Blocks(), (std::vector<std::wstring>{L"TK-A", L"TK-B"}));
  EXPECT_EQ(G_TK_Library.Definitions[0]->Naming_Rule, CString(L"PRESENT"));
  EXPECT_EQ(G_TK_Library.Centre_Texts[5], 1);
  EXPECT_EQ(G_TK_Library.Long_Paper_Naming, 3);
}

TEST_F(Library_Dialog, AnExportWritesThePagesValuesToTheChosenFile) {
  G_TK_Library.Add(Definition(L"TK-A"));
  const CString path = G_Data_Folder + L"\\exported.tk";
  Manager_Probe m;
  // The separator is typed but not confirmed with OK, so the export has to collect the pages'
  // values itself. Cancel afterwards closes the dialog without touching the exported file.
  Script(L"@set 902 2\n@set 912 #\n@click 896\n@file " + path.Str() + L"\n@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  TK_Library read;
  std::string bytes;
  ASSERT_TRUE(Read_Text_File(path, bytes));
  Token_Reader in(std::move(bytes));
  ASSERT_EQ(read.Read_From(in, false), TK_Read::Whole);
  EXPECT_EQ(read.Title_Separator, CString(L"#"));
  EXPECT_EQ(read.Definitions.size(), 1u);
}

// A frame-type job whose frame is a reference of block FRAME, found while the library defined it.
class Open_Job : public Library_Dialog {
 protected:
  void SetUp() override {
    Library_Dialog::SetUp();
    const GcDbObjectId block = frames_test::Block(L"FRAME");
    frames_test::Rect(block, 0, 0, 420, 297);
    const GcDbObjectId reference =
        frames_test::Append(frames_test::Model(), new GcDbBlockReference(GcGePoint3d(0, 0, 0), block));
    G_TK_Library.Add(Definition(L"FRAME"));
    auto frame = std::make_unique<Plot_Drawing2>();
    frame->Reference = reference;
    // A plain pointer to a record that the job doesn't own. It goes stale when the library drops
    // or replaces the record, so each such change has to set it again.
    frame->Definition = G_TK_Library.Find(L"FRAME");
    job.Frames.push_back(std::move(frame));
    // The library's code reaches the open job through this global.
    G_Plot_Job2 = &job;
  }
  void TearDown() override {
    // The job is a member and is destroyed after TearDown, so the global must let go of it here or
    // be left dangling.
    G_Plot_Job2 = nullptr;
    Library_Dialog::TearDown();
  }
  const TK_Customization* Frame_Definition() const { return job.Frames[0]->Definition; }
  Plot_Job2 job;
};

TEST_F(Open_Job, ItsFramesNeverPointAtADeletedDefinition) {
  class Probe : public Manager_Probe {
   public:
    // Starts as a value that is neither null nor a real record, so the test can't pass if OnCancel
    // isn't reached.
    const TK_Customization* after_delete = reinterpret_cast<const TK_Customization*>(1);

   protected:
    void OnCancel() override {
      // Sampled after the deletion but before the base OnCancel, which puts the definition back
      // and would hide the null.
      after_delete = G_Plot_Job2->Frames[0]->Definition;
      Manager_Probe::OnCancel();
    }
  };
  Probe m;
  Script(L"@pick 1164 0 4\n@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  EXPECT_EQ(m.after_delete, nullptr);
  // Cancel gave the definition back as a new record: the frame points at it.
  ASSERT_NE(G_TK_Library.Find(L"FRAME"), nullptr);
  // What counts is that frame and library agree; the old address proves nothing, as a new record
  // may reuse it. The assert before this keeps two nulls from passing as equal.
  EXPECT_EQ(Frame_Definition(), G_TK_Library.Find(L"FRAME"));
  // The command reloads the library from its file before its dialog: the frame follows that too.
  ASSERT_TRUE(Save_TK_File(G_TK_Library, false, false));
  // This run may replace the record twice, at the reload and at Cancel, and the frame must end at
  // the last one.
  Script(L"@click 2\n");
  Run_Frame_Library();
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  EXPECT_EQ(Frame_Definition(), G_TK_Library.Find(L"FRAME"));
}

}  // namespace
