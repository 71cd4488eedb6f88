/*
 * Loads Kovrin.Ini into a record and writes it back with the current host profile added. The file
 * is a run of tokens: a version, three lists that each start with their count, and two integers,
 * so Read and Write must keep the same order. A file that cannot be parsed to the end is copied
 * aside before a later Write replaces it. The path and the profile key use globals that Init_Paths
 * fills, so that has to run first.
 */
#include "core/ini_file.h"

#include <algorithm>
#include <string>

#include "core/file_utils.h"
#include "core/folders.h"
#include "core/host_variables.h"
#include "core/text_helper.h"
#include "core/text_tokens.h"
#include "win/code_page.h"

namespace {

CString Ini_Path() { return G_Data_Folder + L"\\Kovrin.Ini"; }

// Each step appends the current value, so a list cut short repeats its last token. The count is held to the
// tokens left, and the repeats to as many as the whole file could hold of that token, so a damaged count
// cannot multiply the file in memory or in the file written back.
void Read_List(Token_Reader& in, std::size_t file_bytes, std::vector<CString>& list, CString& current) {
  int count = 0;
  in >> count;
  if (count <= 0) return;
  // The cast relies on the check above; a negative count would turn into a huge one.
  const std::size_t steps = std::min(static_cast<std::size_t>(count), in.Tokens_Left());
  while (list.size() < steps && Read_Token(in, current)) list.push_back(current);
  if (list.size() == steps) return;
  const std::size_t token_bytes = std::max<std::size_t>(win::Wide_To_Ansi(current.Str()).size(), 1);
  // Each entry is counted as its bytes plus one separator: a 100-byte file and a 4-byte token
  // allow padding up to 100 / 5 = 20 entries.
  const std::size_t whole_tokens = file_bytes / (token_bytes + 1);
  if (list.size() < whole_tokens) list.resize(std::min(steps, whole_tokens), current);
}

void Write_List(Token_Writer& out, const std::vector<CString>& list) {
  Write_Value(out, static_cast<int>(list.size()));
  for (const CString& entry : list) {
    Write_Ansi_String(out, entry);
    Write_Ansi_Chars(out, L"\n");
  }
}

}  // namespace

Ini_Record::~Ini_Record() {
  // Has to come before the clearing, or empty lists would be written.
  Write();
  First_List.clear();
  Profile_Keys.clear();
  Third_List.clear();
}

void Ini_Record::Read() {
  First_List.clear();
  Profile_Keys.clear();
  Third_List.clear();
  std::string bytes;
  if (!Read_Text_File(Ini_Path(), bytes)) return;
  // Taken before the move, which leaves bytes with unspecified content.
  const std::size_t file_bytes = bytes.size();
  Token_Reader in(std::move(bytes));
  int version = 0;
  in >> version;
  // Shared by the three lists, so a list that breaks off at its first token repeats the last one
  // of the list before.
  CString current;
  Read_List(in, file_bytes, First_List, current);
  Read_List(in, file_bytes, Profile_Keys, current);
  Read_List(in, file_bytes, Third_List, current);
  in >> Single_Scale_Asked >> Batch_Scale_Asked;
  if (in.fail()) Keep_Damaged_File(Ini_Path());
}

// The file is rebuilt from the members alone, so without an earlier Read its stored lists are
// lost.
void Ini_Record::Write() {
  const CString key = Make_Profile_Key(G_Host_Year);
  if (!Find_In_List_No_Case(Profile_Keys, key)) Profile_Keys.push_back(key);
  Text_Writer writer;
  writer.Open(Ini_Path());
  Token_Writer& out = writer.Stream();
  Write_Value(out, G_Program_Version);
  Write_List(out, First_List);
  Write_List(out, Profile_Keys);
  Write_List(out, Third_List);
  Write_Value(out, Single_Scale_Asked);
  Write_Value(out, Batch_Scale_Asked);
  writer.Close();
}

CString Make_Profile_Key(int host_year) {
  // Stays empty when the profile cannot be read; the key for 2025 is then "2025_".
  wchar_t profile[2600] = {};
  (void)G_Host_Variables.Get_String_Var(L"CPROFILE", profile, 2600);
  CString key;
  key.Format(L"%d_%s", host_year, profile);
  G_Text_Helper.Remove_Blanks(key);
  key.MakeUpper();
  return key;
}

bool Find_In_List_No_Case(const std::vector<CString>& list, const CString& text) {
  return Find_In_Strings(list, text) >= 0;
}

bool Is_New_Profile(const Ini_Record& record) {
  return !Find_In_List_No_Case(record.Profile_Keys, Make_Profile_Key(G_Host_Year));
}
