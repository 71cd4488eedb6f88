#include "framelib/tk_library.h"

#include <string>

#include "core/file_utils.h"
#include "core/folders.h"
#include "core/neighbour_services.h"
#include "core/text_tokens.h"
#include "frames/job_services.h"
#include "frames/library_search.h"
#include "win/message_box.h"

CString TK_File_Path() { return G_Data_Folder + L"\\BPlot_TK.tk"; }

void Rebind_Open_Job() {
  if (G_Plot_Job2 != nullptr) Rebind_Library_Frames(Job_Frames(*G_Plot_Job2));
}

bool Load_TK_File(TK_Library& library, bool choose_file) {
  CString path = TK_File_Path();
  if (choose_file && !Choose_Open_File(L"读取图框信息配置文件...", L"tk", path)) return false;
  std::string bytes;
  if (!Read_Text_File(path, bytes)) return false;
  Token_Reader in(std::move(bytes));
  // The version is read before anything is cleared, so a file that is not a library changes nothing.
  Token_Reader probe = in;
  int version = 0;
  probe >> version;
  // The library's own file is written back at unload: what it held is kept first when it was not read whole.
  if (probe.fail()) {
    if (!choose_file) Keep_Damaged_File(path);
    return false;
  }
  bool merge = false;
  if (choose_file && !library.Definitions.empty())
    merge = MessageBoxW(Main_Window_Handle(), L"原图框信息是否保留 ？", L"Kovrin", MB_YESNO | MB_ICONQUESTION) == IDYES;
  const TK_Read read = library.Read_From(in, merge);
  if (&library == &G_TK_Library) Rebind_Open_Job();
  if (!choose_file && read == TK_Read::Damaged) Keep_Damaged_File(path);
  return read != TK_Read::Not_A_Library;
}

bool Save_TK_File(TK_Library& library, bool report, bool choose_file) {
  CString path = TK_File_Path();
  if (choose_file && !Choose_Save_File(L"保存图框信息配置文件为...", L"图框信息配置文件.tk", L"tk", path)) return false;
  Text_Writer writer;
  writer.Open(path);
  library.Write_To(writer.Stream());
  return writer.Close_And_Check(report);
}

// Reloads the file, keeping only the numbering settings of memory, and writes it back.
void TK_Library_Save_On_Unload(TK_Library& library) {
  const TK_Numbering_Setting kept = library.Numbering_Setting;
  (void)Load_TK_File(library, false);
  library.Numbering_Setting = kept;
  (void)Save_TK_File(library, false, false);
}

void TK_Library_Clear_Centre_Texts(TK_Library& library) {
  for (int& flag : library.Centre_Texts) flag = 0;
}

int TK_Library_Long_Paper_Naming(const TK_Library& library) { return library.Long_Paper_Naming; }

const std::vector<CString>& TK_Library_Long_Paper_Names(const TK_Library& library) { return library.Long_Paper_Names; }
