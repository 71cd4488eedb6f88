/*
 * Checks how numbered one-page PDFs become one merged file, and that a failed merge is never taken
 * for a good one. The sheet list reaches the back-ends by two routes: the Merge_Infor record in
 * the drawing for the loader module, and the plot2.tm list for the program Qmg2. A single sheet
 * needs neither and is copied. Each sheet has its own page width, so the widths read back from the
 * target show the page order. The fixture redirects the global folders, host year and target, and
 * puts them back afterwards; outcomes are read from files, process starts, shell requests and the
 * transcript.
 */
#include "plot/pdf_merge.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
// Must stand before the first qpdf header, which reads it; with 4 the old PointerHolder type is
// left out in favour of std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

#include "core/bplot_cfg.h"
#include "core/drawing_records.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "foundations/document_lock.h"
#include "gcad/ed/command_line.h"
#include "gcad/managed_module.h"
#include "sample_pdf.h"
#include "support/host_session.h"
#include "support/temp_folder.h"
#include "win/processes.h"
#include "win/script_input.h"
#include "win/shell.h"
#include "win/transcript.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace {

// A failed ASSERT leaves only this helper, not the calling test, and then no script is loaded.
void Script(const std::wstring& text) {
  std::vector<win::Script_Line> lines;
  std::wstring error;
  ASSERT_TRUE(win::Parse_Script(text, lines, error)) << error;
  win::Script_Load(lines);
}

// A one-page PDF whose page is the given number of points wide, so that the order of pages shows.
std::string Pdf_Of_Width(int width) {
  return test_support::Make_Pdf("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) +
                                " 842] /Resources << >> /Rotate 0 /Contents 4 0 R >>");
}

// A MediaBox is [left bottom right top], so item 2 is the width when the box starts at 0. It is
// read from the page's own dictionary, where Pdf_Of_Width writes it.
std::vector<int> Page_Widths(const std::string& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  std::vector<int> widths;
  for (QPDFObjectHandle page : pdf.getAllPages())
    widths.push_back(static_cast<int>(page.getKey("/MediaBox").getArrayItem(2).getNumericValue()));
  return widths;
}

using test_support::Set_Locked;

class Pdf_Merge_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  // These initialisers run before SetUp, so they catch the values from before the test changes
  // them.
  CString saved_host = G_Host_Folder, saved_plugin = G_Plugin_Folder, saved_data = G_Data_Folder;
  int saved_year = G_Host_Year;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
  const CString sheets = L"C:\\temp";

  void SetUp() override {
    G_Host_Folder = L"C:\\host";
    G_Plugin_Folder = L"C:\\plugin";
    G_Data_Folder = L"C:\\users\\gcad\\AppData\\Roaming\\Kovrin";
    G_Host_Year = 2025;
    G_Merge_Target = L"C:\\out\\merged plan.pdf";
    // The braced list needs one element type, hence the CString around the last literal.
    for (const CString& folder : {G_Host_Folder, G_Plugin_Folder, G_Data_Folder, sheets, CString(L"C:\\out")})
      ASSERT_TRUE(Make_Folder_Path(folder));
  }
  void TearDown() override {
    G_Host_Folder = saved_host;
    G_Plugin_Folder = saved_plugin;
    G_Data_Folder = saved_data;
    G_Host_Year = saved_year;
    G_BPlot_Cfg = saved_cfg;
    G_Merge_Target = L"";
  }
  // Turns a Windows path of the session into the real path that std::filesystem, qpdf and the test
  // helpers need.
  static std::string Host(const CString& path) { return win::To_Host_Path(path.GetString()); }
  static void Put(const CString& path, const std::string& bytes = "x") { test_support::Write_File(Host(path), bytes); }
  // Qmg2 and its support file in the plug-in folder, as an installation leaves them.
  void Install_Program() const {
    // copy_file throws when the target exists, so a test can call this only once for the same
    // plug-in folder.
    std::filesystem::copy_file(std::string(SIBLINGS_DIR) + "/Qmg2.exe", Host(G_Plugin_Folder + L"\\Qmg2.exe"));
    Put(G_Plugin_Folder + L"\\itextsharp.dll");
  }
  // n sheets in the sheet folder, 100, 101, ... points wide.
  void Put_Sheets(int n) const {
    // Sheet numbers start at 1, so three sheets are 100, 101 and 102 points wide.
    for (int i = 1; i <= n; ++i) Put(Merge_Sheet_Path(sheets, i), Pdf_Of_Width(99 + i));
  }
};

TEST_F(Pdf_Merge_Test, TheLoaderIsLookedForInTheHostFolderThenThePluginFolder) {
  struct Case {
    int year;
    const wchar_t* in_host;    // the module file put in the host folder, or null
    const wchar_t* in_plugin;  // the same for the plug-in folder
    const wchar_t* name;
    const wchar_t* path;
    bool found;
  };
  // Year 2023 asks for the 2023 module, 2025 and 2026 for the 2024 one. In the second case both
  // folders hold it and the host folder wins. In the third only the 2023 module is there, which
  // does not serve 2026; the path then still names the last place tried.
  const Case cases[] = {
      {2023, nullptr, L"GLDR2023P.dll", L"\\GLDR2023P.dll", L"C:\\plugin\\GLDR2023P.dll", true},
      {2025, L"GLDR2024P.dll", L"GLDR2024P.dll", L"\\GLDR2024P.dll", L"C:\\host\\GLDR2024P.dll", true},
      {2026, nullptr, L"GLDR2023P.dll", L"\\GLDR2024P.dll", L"C:\\plugin\\GLDR2024P.dll", false},
  };
  for (const Case& c : cases) {
    // Both folders start empty, or a module left by the case before could be found.
    std::filesystem::remove_all(Host(G_Host_Folder));
    std::filesystem::remove_all(Host(G_Plugin_Folder));
    ASSERT_TRUE(Make_Folder_Path(G_Host_Folder) && Make_Folder_Path(G_Plugin_Folder));
    if (c.in_host != nullptr) Put(G_Host_Folder + L"\\" + c.in_host);
    if (c.in_plugin != nullptr) Put(G_Plugin_Folder + L"\\" + c.in_plugin);
    G_Host_Year = c.year;
    CString name, path;
    EXPECT_EQ(Locate_Loader_Module(name, path, false), c.found) << c.year;
    EXPECT_EQ(name, CString(c.name)) << c.year;
    EXPECT_EQ(path, CString(c.path)) << c.year;
  }
  // Reported, the missing module of the plug-in folder is named in its message.
  win::Transcript_Clear();
  Script(L"@answer ok\n");
  CString name, path;
  // Relies on what the last case left behind: year 2026 and no 2024 module in either folder.
  EXPECT_FALSE(Locate_Loader_Module(name, path, true));
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 文件缺失报错] 文件 < C:\\plugin\\GLDR2024P.dll > 缺失!"),
            std::wstring::npos)
      << win::Transcript_Text();
}

TEST_F(Pdf_Merge_Test, MergeInforHoldsTheCountTargetPathsAndTitlesUnescaped) {
  // Longer than a record string may be, so that the cut shows in the second title.
  const CString long_title(L'题', 400);
  ASSERT_TRUE(Write_Merge_Infor(Merge_Type::Frames, sheets, {L"一层 平面图", long_title}));
  resbuf* chain = Read_Named_Xrecord(L"Merge_Infor");
  // The reads move the cursor along the chain; the head is kept apart because gcutRelRb needs it
  // to release the whole chain.
  const resbuf* cursor = chain;
  int count = 0;
  CString target, path1, title1, path2, title2;
  ASSERT_TRUE(Rb_Read_Int(cursor, count));
  ASSERT_TRUE(Rb_Read_String(cursor, target) && Rb_Read_String(cursor, path1) && Rb_Read_String(cursor, title1) &&
              Rb_Read_String(cursor, path2) && Rb_Read_String(cursor, title2));
  // Two sheets make six values: the count, the target, and a path and title for each. A null
  // cursor proves that nothing follows them.
  EXPECT_EQ(cursor, nullptr) << "no version number nor anything else";
  gcutRelRb(chain);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(target, CString(L"C:\\out\\merged plan.pdf"));
  EXPECT_EQ(path1, CString(L"C:\\temp\\1.pdf"));
  EXPECT_EQ(title1, CString(L"一层 平面图"));
  EXPECT_EQ(path2, CString(L"C:\\temp\\2.pdf"));
  // A title is a label: cut like any record string.
  EXPECT_EQ(title2, CString(L'题', kRb_String_Chars));
}

// A path cut to fit the record would hand the loader another file's name: such a record is not written.
TEST_F(Pdf_Merge_Test, APathLongerThanARecordStringIsNeverCut) {
  // Leaves a good record with the target from SetUp, which the loop later expects to find
  // unchanged.
  ASSERT_TRUE(Write_Merge_Infor(Merge_Type::Frames, sheets, {L"a", L"b"}));
  // 3 + 200 + 1 + 100 = 304 characters, before any file name is added.
  const CString deep = L"C:\\" + CString(L'd', 200) + L"\\" + CString(L'e', 100);
  // The first pass makes the target too long, the second the sheet folder, so each kind of path is
  // refused on its own.
  for (const bool long_target : {true, false}) {
    G_Merge_Target = long_target ? deep + L"\\merged.pdf" : CString(L"C:\\out\\merged.pdf");
    const CString folder = long_target ? sheets : deep;
    win::Transcript_Clear();
    EXPECT_FALSE(Write_Merge_Infor(Merge_Type::Frames, folder, {L"a", L"b"})) << long_target;
    EXPECT_EQ(win::Transcript_Text(), L"\n 写入 Merge_Infor 出错 !") << long_target;
    // The drawing keeps the record of the last merge that fitted.
    resbuf* chain = Read_Named_Xrecord(L"Merge_Infor");
    const resbuf* cursor = chain;
    int count = 0;
    CString target;
    EXPECT_TRUE(Rb_Read_Int(cursor, count) && Rb_Read_String(cursor, target));
    gcutRelRb(chain);
    // Both passes set a target ending in merged.pdf, so "merged plan.pdf" can only come from the
    // first write.
    EXPECT_EQ(target, CString(L"C:\\out\\merged plan.pdf"));
  }
}

TEST_F(Pdf_Merge_Test, TheProgramMergesFromItsListsInListOrder) {
  Install_Program();
  Put_Sheets(3);
  Merge_With_Program(sheets, {L"甲 1", L"乙", L"丙"});
  const std::string list = test_support::Read_File(Host(G_Data_Folder + L"\\plot2.tm"));
  // The list is UTF-8 with a byte order mark and CRLF line ends: the target, the count, then a
  // path line and a title line per sheet.
  EXPECT_EQ(list,
            "\xEF\xBB\xBF"
            "C:\\out\\merged plan.pdf\r\n3\r\nC:\\temp\\1.pdf\r\n甲 1\r\nC:\\temp\\2.pdf\r\n乙\r\n"
            "C:\\temp\\3.pdf\r\n丙\r\n");
  // The same bytes go to a second list beside the first.
  EXPECT_EQ(test_support::Read_File(Host(G_Data_Folder + L"\\plot3.tm")), list);
  ASSERT_EQ(Get_Path_Kind(G_Merge_Target), 1) << win::Transcript_Text();
  EXPECT_EQ(Page_Widths(Host(G_Merge_Target)), (std::vector<int>{100, 101, 102}));
}

// A list that cannot be replaced would leave the program an older one: nothing is started, nothing merged.
TEST_F(Pdf_Merge_Test, AReadOnlyListStartsNothing) {
  Install_Program();
  Put_Sheets(2);
  const CString list = G_Data_Folder + L"\\plot2.tm";
  Put(list, "old");
  ASSERT_TRUE(SetFileAttributesW(list, FILE_ATTRIBUTE_READONLY));
  // The log of starts keeps growing, so the test compares its size before and after.
  const std::size_t starts = win::Process_Starts().size();
  // Answers for the message boxes that the failing merge puts up.
  Script(L"@answer ok\n@answer ok\n@answer ok\n");
  EXPECT_FALSE(Merge_Pdf_Files(Merge_Type::Frames, sheets, {L"a", L"b"}));
  EXPECT_EQ(win::Process_Starts().size(), starts);
  EXPECT_EQ(test_support::Read_File(Host(list)), "old");
  EXPECT_EQ(Get_Path_Kind(G_Merge_Target), 0);
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 文件合并报错] 调用PDF合并命令出错 !\n\n"), std::wstring::npos)
      << win::Transcript_Text();
}

// One sheet is copied to the target, whole, without any back-end.
TEST_F(Pdf_Merge_Test, OneSheetIsCopied) {
  Put_Sheets(1);
  // Asks for the merged file to be opened, which the shell request below confirms; TearDown
  // restores the setting.
  G_BPlot_Cfg.Open_Merged_Pdf = 1;
  const std::size_t starts = win::Process_Starts().size();
  const std::size_t opens = win::Shell_Requests().size();
  EXPECT_TRUE(Merge_Pdf_Files(Merge_Type::Frames, sheets, {L"a"}));
  EXPECT_EQ(test_support::Read_File(Host(G_Merge_Target)), Pdf_Of_Width(100));
  EXPECT_EQ(win::Process_Starts().size(), starts) << "no back-end";
  ASSERT_EQ(win::Shell_Requests().size(), opens + 1) << "the merged file is opened";
  EXPECT_EQ(win::Shell_Requests().back().file, std::wstring(G_Merge_Target.GetString()));
  // No file of this name may stay behind next to the target.
  EXPECT_EQ(Get_Path_Kind(G_Merge_Target + L".kvnew"), 0);
}

// An old merged file that cannot be removed would pass for the new one: the merge fails and it is not opened.
TEST_F(Pdf_Merge_Test, AnOldTargetThatCannotBeRemovedIsNeverTakenForTheMerge) {
  Put_Sheets(1);
  Put(G_Merge_Target, "last week's merge");
  // Where the lock does not take, the old file could be removed and the test would prove nothing,
  // so it is skipped.
  if (!Set_Locked(Host(G_Merge_Target), true)) GTEST_SKIP() << "this file system cannot lock a file";
  const std::size_t opens = win::Shell_Requests().size();
  Script(L"@answer ok\n");
  // The result waits in a variable so that the lock is taken off before the outcome is checked or
  // the file read.
  const bool merged = Merge_Pdf_Files(Merge_Type::Frames, sheets, {L"a"});
  EXPECT_TRUE(Set_Locked(Host(G_Merge_Target), false));
  EXPECT_FALSE(merged);
  EXPECT_EQ(win::Shell_Requests().size(), opens) << "nothing opened";
  EXPECT_EQ(test_support::Read_File(Host(G_Merge_Target)), "last week's merge");
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 文件合并报错] 调用PDF合并命令出错 !\n\n"), std::wstring::npos);
}

// The back-ends check the count handed over against what they were given: a short list or a count below one
// merges nothing, since a merged file without a sheet would pass for whole.
TEST_F(Pdf_Merge_Test, ACountTheListDoesNotHoldMergesNothing) {
  Install_Program();
  Put_Sheets(2);
  void* loader = ::dlopen((std::string(SIBLINGS_DIR) + "/GLDR2024P.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(loader, nullptr) << ::dlerror();
  // The module is loaded directly here, without Locate_Loader_Module, so it has to be initialised
  // by hand before Kx_PDF_Merge is called.
  reinterpret_cast<Gc_Managed_Initialize>(::dlsym(loader, GC_MANAGED_INITIALIZE))();
  struct Case {
    int count;
    int sheets;  // path and title pairs handed over
  };
  // One pair too few, a count of zero although pairs are there, and a negative count with no
  // pairs.
  for (const Case c : {Case{3, 2}, Case{0, 2}, Case{-1, 0}}) {
    // The loader reads the record.
    {
      // The inner block ends the lock and the slot before the command runs.
      Document_Lock lock;
      Xrecord_Slot slot;
      resbuf* tail = Replace_Named_Xrecord(slot, L"Merge_Infor");
      ASSERT_NE(tail, nullptr);
      // The record is built by hand because Write_Merge_Infor takes no count of its own, so a
      // wrong one cannot be asked of it.
      tail->resval.rlong = c.count;
      Rb_Append_String(tail, G_Merge_Target);
      for (int i = 1; i <= c.sheets; ++i) {
        Rb_Append_String(tail, Merge_Sheet_Path(sheets, i));
        Rb_Append_String(tail, L"t");
      }
      Finish_Named_Xrecord(slot);
    }
    win::Transcript_Clear();
    // RTNORM only says that the command ran; the refusal shows in the transcript and in the
    // missing target.
    EXPECT_EQ(gcedCommandS(RTSTR, L"Kx_PDF_Merge", RTNONE), RTNORM);
    EXPECT_NE(win::Transcript_Text().find(L"Kx_PDF_Merge: Merge_Infor 不完整"), std::wstring::npos)
        << c.count << win::Transcript_Text();
    EXPECT_EQ(Get_Path_Kind(G_Merge_Target), 0) << c.count;

    // The program reads its list.
    std::string list =
        "\xEF\xBB\xBF"
        "C:\\out\\merged plan.pdf\r\n" +
        std::to_string(c.count) + "\r\n";
    for (int i = 1; i <= c.sheets; ++i) list += "C:\\temp\\" + std::to_string(i) + ".pdf\r\nt\r\n";
    // Written straight to the file and run with Run_Merge_Program, since Merge_With_Program would
    // write a matching list of its own.
    Put(G_Data_Folder + L"\\plot2.tm", list);
    win::Transcript_Clear();
    EXPECT_FALSE(Run_Merge_Program()) << c.count;
    EXPECT_NE(win::Transcript_Text().find(L"Qmg2: 合并列表不完整"), std::wstring::npos) << win::Transcript_Text();
    // The program also reports the refusal through its exit code, not just in its message.
    EXPECT_NE(win::Transcript_Text().find(L"[process exit 1] Qmg2.exe"), std::wstring::npos);
  }
  // Terminate has to come before dlclose, while the module's code is still mapped.
  reinterpret_cast<Gc_Managed_Terminate>(::dlsym(loader, GC_MANAGED_TERMINATE))();
  ::dlclose(loader);
}

}  // namespace
