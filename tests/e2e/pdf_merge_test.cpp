// The merged PDF of a batch to files through gcadhost, as a user gets it: the file chooser of OK, the numbered
// sheets in the temporary folder, one merged file with a page and a bookmark per sheet, and which back-end
// merged it: the loader module's command (loaded by "_NetLoad" from the host's or the plug-in's folder) or the
// merge program Qmg2, with the messages of each path that is not available.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using e2e::Windows_Path;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Temp_Folder;
using test_support::Write_File;

const std::string kSample = std::string(KV_SAMPLES_DIR) + "/community_centre.dxf";
const std::string kInstall = "/drive_c/Program Files/Gstarsoft/GstarCAD2025";
const std::string kInstall_Win = "C:\\Program Files\\Gstarsoft\\GstarCAD2025";
const std::string kTemp = "/drive_c/users/gcad/Documents/Kovrin_Temp";

// KV_BatchPlot_2, Enter, "模型+布局".
const std::string kSearch = "KV_BatchPlot_2\n\n@lclick 50 73\n";
// The seven sheets of the sample with the two scales the project needs.
const std::string kSeven_Sheets = kSearch +
                                  "@pick 1164 5 5\n@set 878 50\n@click 1\n"
                                  "@pick 1164 6 5\n@set 878 1\n@click 1\n";
// Rows removed until two A3 sheets are left: 1-1剖面图 and 设计说明.
const std::string kTwo_Sheets =
    kSearch + "@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 1 3\n";
// PDF, "合并PDF" ticked, OK.
const std::string kMerge = "@set 863 0\n@click 903\n@click 1\n";

const char* const kTitles[] = {"总平面图", "一层平面图", "二层平面图", "南立面图", "1-1剖面图", "楼梯详图", "设计说明"};

const std::string kUnknown_Merge = "未知命令\"KX_PDF_MERGE\"。按 F1 查看帮助。";
const std::string kNet_Load = "输入要加载的程序集文件名: ";
const std::string kMerge_Error = "[消息框 文件合并报错] 调用PDF合并命令出错 !\n\n";

// Where a path shows in the transcript, found without case as Windows compares paths (the plug-in keeps its
// folders in capitals).
std::size_t Find_No_Case(const std::string& text, const std::string& piece) {
  const auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  return upper(text).find(upper(piece));
}

std::vector<std::string> Files_In(const std::string& folder) {
  std::vector<std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

int Page_Count(const std::string& pdf) {
  const std::string info = Output_Of("pdfinfo '" + pdf + "' 2>/dev/null");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string Page_Text(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return Output_Of("pdftotext -enc UTF-8 -f " + n + " -l " + n + " '" + pdf + "' -");
}

// The version a PDF's header gives, as poppler reads it.
std::string Pdf_Version(const std::string& pdf) {
  const std::string info = Output_Of("pdfinfo '" + pdf + "' 2>/dev/null");
  const std::size_t at = info.find("PDF version:");
  return at == std::string::npos ? "" : info.substr(info.find_first_not_of(' ', at + 12), 3);
}

// The titles of the top-level bookmarks, read with libqpdf.
std::vector<std::string> Bookmarks(const std::string& pdf) {
  QPDF file;
  file.processFile(pdf.c_str());
  QPDFOutlineDocumentHelper outlines(file);
  std::vector<std::string> titles;
  for (QPDFOutlineObjectHelper& item : outlines.getTopLevelOutlines()) titles.push_back(item.getTitle());
  return titles;
}

// The values of the XRECORD whose chain names the target, as "code value" lines, from a saved ASCII DXF.
std::vector<std::string> Xrecord_Holding(const std::string& dxf, const std::string& target) {
  std::istringstream in(Read_File(dxf));
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string code, value;
  const auto trim = [](std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    s.erase(0, s.find_first_not_of(' '));
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    trim(code);
    trim(value);
    pairs.emplace_back(code, value);
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i] != std::make_pair(std::string("0"), std::string("XRECORD"))) continue;
    std::vector<std::string> values;
    bool chain = false;
    for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != "0"; ++j) {
      if (pairs[j].first == "100" && pairs[j].second == "AcDbXrecord")
        chain = true;
      else if (chain && pairs[j].first != "280")
        values.push_back(pairs[j].first + " " + pairs[j].second);
    }
    if (values.size() >= 2 && values[1] == "1 " + target) return values;
  }
  return {};
}

class Gcadhost_Pdf_Merge : public ::testing::Test {
 protected:
  Temp_Folder prefix;
  Temp_Folder work;
  Temp_Folder plugin;  // the plug-in's folder: a copy of the module and the siblings a test puts there
  std::string drawing = work / "community_centre.dxf";
  std::string module = plugin / "KV_RizorArur2023.grx";

  void SetUp() override {
    std::filesystem::copy_file(kSample, drawing);
    std::filesystem::copy_file(MODULE_2023, module);
    std::filesystem::create_directories(prefix.path() + kInstall);
  }
  // Copies a sibling of the build into the plug-in folder, or into the host's folder.
  void Put_In_Plugin(const std::string& name) const {
    std::filesystem::copy_file(std::string(SIBLINGS_DIR) + "/" + name, plugin / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Put_In_Host(const std::string& name) const {
    std::filesystem::copy_file(std::string(SIBLINGS_DIR) + "/" + name, Host_File(name),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string Host_File(const std::string& name) const { return prefix.path() + kInstall + "/" + name; }
  // Everything an installation puts beside the plug-in.
  void Install_Siblings() const {
    for (const char* name : {"GLDR2024P.dll", "Qmg2.exe", "itextsharp.dll"}) Put_In_Plugin(name);
  }
  std::string Temp_Folder_Path() const { return prefix.path() + kTemp; }
  e2e::Host_Run Run(const std::string& script, const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args = {"--prefix", prefix.path(), "--host-version", "2025",
                                     "--load",   module,        "--load",         TEST_HOOKS};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(drawing);
    return e2e::Run_Host(args, script);
  }
  // Runs the plug-in once so that its settings file exists, then sets the option to open the merged PDF.
  void Set_Open_Merged_Pdf(int open) const {
    ASSERT_EQ(Run("").exit_code, 0);
    const std::string path = e2e::Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg");
    std::string cfg = Read_File(path);
    // The custom paper's two sides come right before the option.
    const std::string before = "\r\n841\r\n594\r\n1\r\n";
    ASSERT_EQ(Count(cfg, before), 1u) << "the option is no longer told apart in the settings file";
    cfg.replace(cfg.find(before), before.size(), "\r\n841\r\n594\r\n" + std::to_string(open) + "\r\n");
    Write_File(path, cfg);
  }
};

TEST_F(Gcadhost_Pdf_Merge, SevenSheetsBecomeOnePdfInListOrderWithABookmarkEach) {
  Install_Siblings();
  // A sheet of an earlier merge is not one of this run's.
  std::filesystem::create_directories(Temp_Folder_Path());
  Write_File(Temp_Folder_Path() + "/8.pdf", "an older sheet");
  const std::string target = work / "合并 图纸.pdf";
  const auto run = Run(kSeven_Sheets + kMerge + "@file \"" + target + "\"\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // The chooser proposes the drawing's name in the output folder, which exists before the run plots.
  EXPECT_NE(
      run.out.find("[文件对话框 合并后的PDF文件保存为...] " + Windows_Path(work / "PDF") + "\\community_centre.pdf\n"),
      std::string::npos)
      << run.out;
  EXPECT_TRUE(std::filesystem::is_directory(work / "PDF"));
  EXPECT_EQ(Files_In(Temp_Folder_Path()),
            (std::vector<std::string>{"1.pdf", "2.pdf", "3.pdf", "4.pdf", "5.pdf", "6.pdf", "7.pdf"}));
  EXPECT_EQ(Files_In(work / "PDF"), std::vector<std::string>{}) << "no single sheets beside the merged file";

  ASSERT_EQ(Page_Count(target), 7) << run.out;
  for (int k = 1; k <= 7; ++k) EXPECT_NE(Page_Text(target, k).find(kTitles[k - 1]), std::string::npos) << k;
  std::vector<std::string> names;
  for (int k = 1; k <= 7; ++k) names.push_back("community_centre0" + std::to_string(k));
  EXPECT_EQ(Bookmarks(target), names);
  EXPECT_EQ(Output_Of("qpdf --check '" + target + "' >/dev/null 2>&1; echo $?"), "0\n");
  // The version of its sheets.
  EXPECT_EQ(Pdf_Version(Temp_Folder_Path() + "/1.pdf"), "1.5");
  EXPECT_EQ(Pdf_Version(target), "1.5");

  // Not loaded yet: the command is unknown, the module is loaded from the plug-in folder, the command merges.
  const std::size_t unknown = run.out.find(kUnknown_Merge);
  const std::size_t load = Find_No_Case(run.out, kNet_Load + Windows_Path(plugin / "GLDR2024P.dll") + "\n");
  const std::size_t merged = run.out.find("Kx_PDF_Merge: 7 张图纸已合并为 " + Windows_Path(target) + "\n");
  ASSERT_NE(unknown, std::string::npos) << run.out;
  ASSERT_NE(load, std::string::npos) << run.out;
  ASSERT_NE(merged, std::string::npos) << run.out;
  EXPECT_LT(unknown, load);
  EXPECT_LT(load, merged);
  EXPECT_EQ(run.out.find("Qmg2"), std::string::npos) << run.out;
  // The merged file is opened, and the output folder is not.
  EXPECT_NE(run.out.find("[shell open] " + Windows_Path(target) + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "[shell open]"), 1u) << run.out;
}

// Two merges in one session: the module loaded by the first serves the second at once. The saved drawing holds
// the record handed over, strings as they are. With the option off, the merged file is not opened.
TEST_F(Gcadhost_Pdf_Merge, ASecondMergeRunsTheLoadedCommandAtOnce) {
  Install_Siblings();
  Set_Open_Merged_Pdf(0);
  const std::string first = work / "first plan.pdf";
  const std::string second = work / "second plan.pdf";
  const std::string saved = work / "saved.dxf";
  const auto run =
      Run(kTwo_Sheets + kMerge + "@file \"" + first + "\"\n" + kTwo_Sheets + "@click 1\n@file \"" + second + "\"\n",
          {"--save", saved});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Page_Count(first), 2);
  EXPECT_EQ(Page_Count(second), 2);
  EXPECT_EQ(Count(run.out, kUnknown_Merge), 1u) << run.out;
  EXPECT_EQ(Count(run.out, kNet_Load), 1u) << run.out;
  const std::size_t again = run.out.find("Kx_PDF_Merge: 2 张图纸已合并为 " + Windows_Path(second));
  ASSERT_NE(again, std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "Kx_PDF_Merge: "), 2u) << run.out;
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;

  const std::string temp_win = "C:\\users\\gcad\\Documents\\Kovrin_Temp";
  EXPECT_EQ(Xrecord_Holding(saved, Windows_Path(second)),
            (std::vector<std::string>{"90 2", "1 " + Windows_Path(second), "1 " + temp_win + "\\1.pdf",
                                      "1 community_centre01", "1 " + temp_win + "\\2.pdf", "1 community_centre02"}));
}

// The loader in both folders: the copy in the host's folder, a path with blanks, is the one loaded.
TEST_F(Gcadhost_Pdf_Merge, TheLoaderInTheHostFolderIsLoadedFirst) {
  Install_Siblings();
  Put_In_Host("GLDR2024P.dll");
  const std::string target = work / "merged.pdf";
  const auto run = Run(kTwo_Sheets + kMerge + "@file \"" + target + "\"\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(Find_No_Case(run.out, kNet_Load + kInstall_Win + "\\GLDR2024P.dll\n"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, kNet_Load), 1u) << run.out;
  EXPECT_NE(run.out.find("Kx_PDF_Merge: 2 张图纸已合并为 "), std::string::npos) << run.out;
  EXPECT_EQ(Page_Count(target), 2);
}

// No loader in either folder: the plug-in folder's copy is reported missing, then the merge program merges from
// the two list files. A list that cannot be written is not written, and nothing is merged.
TEST_F(Gcadhost_Pdf_Merge, WithoutTheLoaderQmg2MergesFromItsLists) {
  for (const char* name : {"Qmg2.exe", "itextsharp.dll"}) Put_In_Plugin(name);
  const std::string target = work / "merged.pdf";
  const auto run = Run(kTwo_Sheets + kMerge + "@file \"" + target + "\"\n@answer ok\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t missing =
      Find_No_Case(run.out, "[消息框 文件缺失报错] 文件 < " + Windows_Path(plugin / "GLDR2024P.dll") + " > 缺失!");
  const std::size_t step6 = run.out.find(
      "[消息框 DLL文件缺失报错] 合并需要调用的 GLDR2024P.dll 文件缺失，无法采用dll文件的命令合并 !\n\n"
      "目前改用备用应用程序Qmg2.exe进行合并 !");
  const std::size_t program = run.out.find("Qmg2: 2 张图纸已合并为 " + Windows_Path(target));
  ASSERT_NE(missing, std::string::npos) << run.out;
  ASSERT_NE(step6, std::string::npos) << run.out;
  ASSERT_NE(program, std::string::npos) << run.out;
  EXPECT_LT(missing, step6);
  EXPECT_LT(step6, program);
  EXPECT_EQ(run.out.find("Kx_PDF_Merge"), std::string::npos) << run.out;
  EXPECT_EQ(Page_Count(target), 2);

  const std::string list = Read_File(e2e::Data_File(prefix.path(), "plot2.tm"));
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Count(list, "\n"), 6u) << list;
  EXPECT_EQ(Count(list, "\r\n"), 6u) << list;
  std::istringstream lines(list.substr(3));
  std::string line;
  std::vector<std::string> read;
  while (std::getline(lines, line)) read.push_back(line.substr(0, line.size() - 1));
  const std::string temp_win = "C:\\users\\gcad\\Documents\\Kovrin_Temp";
  EXPECT_EQ(read, (std::vector<std::string>{Windows_Path(target), "2", temp_win + "\\1.pdf", "community_centre01",
                                            temp_win + "\\2.pdf", "community_centre02"}));
  EXPECT_EQ(Read_File(e2e::Data_File(prefix.path(), "plot3.tm")), list);

  // A read-only list stays as it is; the program is not started on it.
  const std::string old_list = e2e::Data_File(prefix.path(), "plot2.tm");
  Write_File(old_list,
             "\xEF\xBB\xBF"
             "C:\\elsewhere.pdf\r\n1\r\n");
  std::filesystem::permissions(old_list, std::filesystem::perms::owner_read);
  const std::string blocked = work / "blocked.pdf";
  const auto again = Run(kTwo_Sheets + "@click 1\n@file \"" + blocked + "\"\n@answer ok\n@answer ok\n@answer ok\n");
  std::filesystem::permissions(old_list, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(again.exit_code, 0) << again.err << again.out;
  EXPECT_EQ(Read_File(old_list),
            "\xEF\xBB\xBF"
            "C:\\elsewhere.pdf\r\n1\r\n");
  EXPECT_NE(again.out.find(kMerge_Error), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("Qmg2:"), std::string::npos) << again.out;
  EXPECT_FALSE(File_Exists(blocked));
}

// Sheets of different versions merge into a file of the highest: a reader then knows what the pages may use.
TEST_F(Gcadhost_Pdf_Merge, TheMergedFileSaysTheHighestVersionOfItsSheets) {
  const auto run = Run(kTwo_Sheets + "@set 863 0\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string first = work / "PDF/community_centre01.pdf", second = work / "newer.pdf";
  ASSERT_EQ(Output_Of("qpdf --min-version=1.7 '" + work / "PDF/community_centre02.pdf" + "' '" + second + "'; echo $?"),
            "0\n");
  ASSERT_EQ(Pdf_Version(first), "1.5");
  ASSERT_EQ(Pdf_Version(second), "1.7");
  const std::string target = work / "merged.pdf";
  Write_File(e2e::Data_File(prefix.path(), "plot2.tm"), "\xEF\xBB\xBF" + Windows_Path(target) + "\r\n2\r\n" +
                                                            Windows_Path(first) + "\r\none\r\n" + Windows_Path(second) +
                                                            "\r\ntwo\r\n");
  const std::string merged = Output_Of("cd '" + std::string(SIBLINGS_DIR) + "' && GCADHOST_PREFIX='" + prefix.path() +
                                       "' GCADHOST_USER=gcad ./Qmg2.exe 2>&1");
  EXPECT_EQ(merged, "Qmg2: 2 张图纸已合并为 " + Windows_Path(target) + "\n");
  EXPECT_EQ(Page_Count(target), 2);
  EXPECT_EQ(Pdf_Version(target), "1.7");
}

// No support file in either folder: nothing is merged and nothing else is tried.
TEST_F(Gcadhost_Pdf_Merge, WithoutTheSupportFileNothingIsMerged) {
  for (const char* name : {"GLDR2024P.dll", "Qmg2.exe"}) Put_In_Plugin(name);
  const std::string target = work / "merged.pdf";
  const auto run = Run(kTwo_Sheets + kMerge + "@file \"" + target + "\"\n@answer ok\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t step4 = run.out.find("[消息框 DLL文件缺失报错] itextsharp.dll 文件缺失，无法合并 !");
  const std::size_t error = run.out.find(kMerge_Error);
  ASSERT_NE(step4, std::string::npos) << run.out;
  ASSERT_NE(error, std::string::npos) << run.out;
  EXPECT_LT(step4, error);
  EXPECT_EQ(run.out.find("Kx_PDF_Merge"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Qmg2"), std::string::npos) << run.out;
  EXPECT_FALSE(File_Exists(target));
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
}

// A loader marked as downloaded from the internet is refused by the host and stays marked; Qmg2 merges.
TEST_F(Gcadhost_Pdf_Merge, AMarkedLoaderIsRefusedAndStaysMarked) {
  Install_Siblings();
  const std::string mark = plugin / "GLDR2024P.dll:Zone.Identifier";
  Write_File(mark, "[ZoneTransfer]\r\nZoneId=3\r\n");
  const std::string target = work / "merged.pdf";
  const auto run = Run(kTwo_Sheets + kMerge + "@file \"" + target + "\"\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string loader = Windows_Path(plugin / "GLDR2024P.dll");
  const std::size_t refused =
      Find_No_Case(run.out, "无法加载程序集 \"" + loader + "\"：该文件来自其他计算机，已被阻止。\n");
  const std::size_t step7 = run.out.find(
      "[消息框 DLL合并命令调用报错] 未能调用到 GLDR2024P.dll 文件里的合并命令 !\n\n请检查该文件是否被锁定 !\n\n"
      "请在该文件的属性里勾选 [解除锁定] 后重启CAD !\n\n目前改用备用应用程序Qmg2.exe进行合并 !");
  const std::size_t program = run.out.find("Qmg2: 2 张图纸已合并为 ");
  ASSERT_NE(refused, std::string::npos) << run.out;
  ASSERT_NE(step7, std::string::npos) << run.out;
  ASSERT_NE(program, std::string::npos) << run.out;
  EXPECT_LT(refused, step7);
  EXPECT_LT(step7, program);
  EXPECT_EQ(Count(run.out, kUnknown_Merge), 2u) << run.out;
  EXPECT_EQ(Page_Count(target), 2);
  EXPECT_EQ(Read_File(mark), "[ZoneTransfer]\r\nZoneId=3\r\n");
}

// A target whose path would not fit in the record is never cut to another file's name: the record is not
// written and the merge program, whose list has no length limit, merges every sheet into that target.
TEST_F(Gcadhost_Pdf_Merge, ATargetTooLongForTheRecordIsMergedByQmg2) {
  Install_Siblings();
  std::string deep = work.path();
  while (Windows_Path(deep).size() < 300) deep += "/long_folder_name_for_a_deep_project";
  std::filesystem::create_directories(deep);
  const std::string target = deep + "/merged.pdf";
  const auto run = Run(kTwo_Sheets + kMerge + "@file \"" + target + "\"\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("\n 写入 Merge_Infor 出错 !"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Kx_PDF_Merge"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Qmg2: 2 张图纸已合并为 " + Windows_Path(target)), std::string::npos) << run.out;
  EXPECT_EQ(Page_Count(target), 2);
}

// A sheet that cannot be written (a folder holds its number's name) is tried again under its number, named,
// and the merge then writes nothing rather than a file without it.
TEST_F(Gcadhost_Pdf_Merge, ASheetThatFailsTwiceLeavesNoMergedFile) {
  Install_Siblings();
  std::filesystem::create_directories(Temp_Folder_Path() + "/2.pdf");
  const std::string target = work / "merged.pdf";
  const auto run = Run(kTwo_Sheets + kMerge + "@file \"" + target + "\"\n@answer ok\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t replot = run.out.find("命令: Plot_BaseFun1_Standby");
  ASSERT_NE(replot, std::string::npos) << run.out;
  const std::string sheet = "C:\\users\\gcad\\Documents\\Kovrin_Temp\\2.pdf";
  const std::size_t named =
      run.out.find("[消息框 Kovrin打印] 1 张图纸未能打印，以下文件没有写出：\n\n" + sheet, replot);
  const std::size_t error = run.out.find(kMerge_Error);
  ASSERT_NE(named, std::string::npos) << run.out.substr(replot);
  ASSERT_NE(error, std::string::npos) << run.out;
  EXPECT_LT(named, error);
  EXPECT_FALSE(File_Exists(target));
  // Only the merge program was started; nothing was opened.
  EXPECT_EQ(Count(run.out, "[shell open] "), 1u) << run.out;
  EXPECT_NE(Find_No_Case(run.out, "[shell open] " + Windows_Path(plugin / "Qmg2.exe")), std::string::npos) << run.out;
}

// An old merged file held open by a viewer could not be replaced: the run names it before any sheet is plotted,
// and plots nothing; the file is left as it was.
TEST_F(Gcadhost_Pdf_Merge, AHeldMergedFileIsNamedBeforeAnySheetIsPlotted) {
  Install_Siblings();
  const std::string target = work / "merged.pdf";
  Write_File(target, "an older merge");
  const auto run = Run("@hold " + target + "\n" + kSeven_Sheets + kMerge + "@file " + target + "\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t named = run.out.find("[消息框 文件合并报错] 合并文件 < " + Windows_Path(target) +
                                         " >\n\n可能处于打开状态，无法覆盖 ！\n");
  ASSERT_NE(named, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("-plot"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(kMerge_Error), std::string::npos) << run.out;
  EXPECT_FALSE(File_Exists(Temp_Folder_Path() + "/1.pdf"));
  EXPECT_EQ(Read_File(target), "an older merge");
}

// One sheet is its own merged file: a byte copy, with no back-end run.
TEST_F(Gcadhost_Pdf_Merge, OneSheetIsCopiedWithoutABackEnd) {
  Install_Siblings();
  const std::string target = work / "single.pdf";
  const auto run = Run(kTwo_Sheets + "@pick 1164 0 3\n" + kMerge + "@file \"" + target + "\"\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  ASSERT_TRUE(File_Exists(target)) << run.out;
  EXPECT_EQ(Read_File(target), Read_File(Temp_Folder_Path() + "/1.pdf"));
  EXPECT_EQ(run.out.find("Kx_PDF_Merge"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("_NetLoad"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(kNet_Load), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Qmg2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[shell open] " + Windows_Path(target) + "\n"), std::string::npos) << run.out;
}

// Cancelling the chooser hands nothing to the plot and keeps the dialog with its frame markers in the drawing.
TEST_F(Gcadhost_Pdf_Merge, CancellingTheChooserSendsNothing) {
  Install_Siblings();
  const auto run = Run(kSearch + kMerge + "@file cancel\nKVT_LIST\nKVT_SELECT\nall\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find("Plot_Temp1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST 7\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" Temp_PlotRec:7 "), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(Temp_Folder_Path() + "/1.pdf"));
}

// "_NetLoad" takes a managed module's full path, blanks and all, typed with or without quotes; a module already
// loaded is not loaded again; a missing file and a file that is no managed module get one line each.
TEST_F(Gcadhost_Pdf_Merge, NetLoadLoadsAManagedModuleOnce) {
  Put_In_Host("GLDR2024P.dll");
  Write_File(plugin / "notes.dll", "not a module");
  const std::string loader = kInstall_Win + "\\GLDR2024P.dll";
  const auto run =
      Run("_NetLoad\n" + Windows_Path(plugin / "gone.dll") + "\n_NetLoad\n" + Windows_Path(plugin / "notes.dll") +
          "\n_NetLoad\n\"" + loader + "\"\n_NetLoad\n" + loader + "\nKx_PDF_Merge\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("无法加载程序集 \"" + Windows_Path(plugin / "gone.dll") + "\"：找不到该文件。\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("无法加载程序集 \"" + Windows_Path(plugin / "notes.dll") + "\"：该文件不是托管模块。\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Count(run.out, "无法加载程序集"), 2u) << run.out;
  // The second load says nothing; the module's command is there.
  EXPECT_NE(
      run.out.find(kNet_Load + loader + "\n命令: Kx_PDF_Merge\n\nKx_PDF_Merge: 图纸中没有 Merge_Infor，未合并。\n"),
      std::string::npos)
      << run.out;
}

// "合并PDF" is there to tick for PDF only.
TEST_F(Gcadhost_Pdf_Merge, TheMergeCheckIsOfferedForPdfOnly) {
  // PDF, a raster type, and DWG, which shows another check in that place.
  for (const int type : {0, 3, 6}) {
    const auto run = Run(kSearch + "@set 863 " + std::to_string(type) + "\n@click 903\n@click 903\n@click 2\n");
    if (type == 0) {
      EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
    } else {
      EXPECT_EQ(run.exit_code, 1) << type << run.out;
      EXPECT_NE(run.err.find("control 903"), std::string::npos) << type << run.err;
    }
  }
}

}  // namespace
