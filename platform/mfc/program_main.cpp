// The entry of an MFC program run headless, as MFC's own library supplies the program's entry: the common
// options, the prefix and the script, then the application object's InitInstance. Linked from the archive
// gcmfc_archive only, into programs that define their application object.
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "mfc/afx_app.h"
#include "mfc/ui_host.h"
#include "win/modules.h"
#include "win/script_input.h"
#include "win/session.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

std::string g_program = "program";

int Fail(const std::string& message) { return win::Report_Error(g_program.c_str(), message); }

int Run_Program(int argc, char** argv) {
  const std::string usage =
      "usage: " + g_program + " [--prefix DIR] [--codepage N] [--script FILE|-] [--snapshots DIR]\n";
  win::Session_Options options;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(usage.c_str(), stdout);
      return 0;
    }
    const int taken = win::Parse_Session_Option(argc, argv, i, options, error);
    if (taken == 0) error = "unknown argument " + arg;
    if (taken <= 0) {
      std::fputs(usage.c_str(), stderr);
      return Fail(error) + 1;
    }
  }
  std::vector<win::Script_Line> script;
  if (!win::Prepare_Session(options, script, error)) return Fail(error);
  if (!options.snapshots.empty()) ui::Set_Snapshot_Folder(options.snapshots);
  if (!win::Open_Prefix(options.prefix, error)) return Fail(error);
  // The program's own file, where it lies: seen from the prefix on drive Z:.
  char self[PATH_MAX];
  if (::realpath("/proc/self/exe", self) != nullptr) win::Register_Main_Program(win::To_Windows_Path(self));

  CWinApp* app = AfxGetApp();
  if (app == nullptr) return Fail("the program defines no application object");
  win::Transcript_Echo(true);
  win::Script_Load(std::move(script));
  (void)app->InitInstance();
  const int status = app->ExitInstance();
  win::Transcript_End_Line();
  // An action left over waited for a box or dialog that never came.
  if (!win::Script_Failed()) {
    if (const win::Script_Line* left = win::Script_Peek(); left != nullptr)
      win::Script_Fail(L"script line " + std::to_wstring(left->number) + L": " + (left->action ? L"@" : L"") +
                       left->text + L" was not taken: the program ended");
  }
  if (win::Script_Failed()) return Fail(win::Wide_To_Utf8(win::Script_Failure()));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc > 0) {
    g_program = argv[0];
    g_program = g_program.substr(g_program.find_last_of('/') + 1);
  }
  // Whatever goes wrong ends in one error line and an exit status, never an abort.
  try {
    return Run_Program(argc, argv);
  } catch (const std::exception& e) {
    return Fail(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return Fail("unexpected failure");
  }
}
