/*
 * Takes a headless program from its command line to a working state. Parse_Session_Option fills
 * the options one at a time, Prepare_Session checks and loads the script and code page, and
 * Open_Prefix builds and selects the folder tree the virtual Windows lives in. Failures travel
 * back as a message in the caller's string, which Report_Error can print.
 */
#include "win/session.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/code_page.h"
#include "win/environment.h"
#include "win/script_file.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_registry.h"

namespace win {

int Parse_Session_Option(int argc, char** argv, int& i, Session_Options& options, std::string& error) {
  const std::string arg = argv[i];
  std::string* target = nullptr;
  std::string code_page;
  if (arg == "--prefix")
    target = &options.prefix;
  else if (arg == "--script")
    target = &options.script;
  else if (arg == "--snapshots")
    target = &options.snapshots;
  else if (arg == "--codepage")
    target = &code_page;
  else
    return 0;
  if (i + 1 >= argc) {
    error = arg + " needs a value";
    return -1;
  }
  *target = argv[++i];
  // The three text options are stored directly; the code page lands in a local string first
  // because it has to be a number.
  if (target == &code_page) {
    unsigned cp = 0;
    auto [end, ec] = std::from_chars(code_page.data(), code_page.data() + code_page.size(), cp);
    // The end test refuses a tail as in 936x, and 0 is refused although it parses. The option
    // keeps its earlier value in these cases.
    if (ec != std::errc() || end != code_page.data() + code_page.size() || cp == 0) {
      error = "--codepage takes a code page number, not " + code_page;
      return -1;
    }
    options.code_page = cp;
  }
  return 1;
}

std::string Prefix_Folder(const std::string& requested) {
  std::string folder = requested;
  if (folder.empty()) {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("GCADHOST_PREFIX"); env && *env) folder = env;
  }
  if (folder.empty()) {
    const char* home = std::getenv("HOME");
    folder = std::string(home && *home ? home : "/tmp") + "/.gcadhost";
  }
  // Drops one trailing slash but leaves the root folder "/" alone.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool Make_Host_Folders(const std::string& path) {
  // A folder already there (every start after the first), or whose parent is, is one call; only a missing parent
  // has the path made folder by folder.
  if (!path.empty() && (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)) return true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string partial = path.substr(0, slash);
    start = slash + 1;
    // The path /a/b is cut into an empty part, /a and /a/b; the empty one comes from the leading
    // slash and cannot be made.
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool Open_Prefix(const std::string& requested, std::string& error) {
  std::string folder = Prefix_Folder(requested);
  if (!Make_Host_Folders(folder + "/drive_c")) {
    error = "cannot make the prefix folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  char resolved[4096];
  // Works only on a folder that exists, so it follows the creation above. The absolute path stays
  // right if the working directory changes; on failure the given path is kept.
  if (::realpath(folder.c_str(), resolved) != nullptr) folder = resolved;
  // The prefix comes first, since the registry and the folders made below belong to it.
  Set_Prefix(folder);
  Set_Default_Environment(kPrefix_User);
  Load_Registry();
  for (const std::wstring& f :
       {Get_Environment(L"USERPROFILE") + L"\\Documents", Get_Environment(L"APPDATA"), Get_Environment(L"TEMP"),
        std::wstring(L"C:\\ProgramData"), std::wstring(L"C:\\windows")}) {
    if (!Make_Host_Folders(To_Host_Path(f))) {
      error = "cannot make " + Wide_To_Utf8(f) + " in the prefix";
      return false;
    }
  }
  return true;
}

bool Prepare_Session(const Session_Options& options, std::vector<Script_Line>& script, std::string& error) {
  script.clear();
  if (!options.script.empty()) {
    std::wstring text;
    if (!Read_Script(options.script, text, error)) return false;
    std::wstring why;
    if (!Parse_Script(text, script, why)) {
      error = Wide_To_Utf8(why);
      return false;
    }
  }
  // Checked before it is set, so an unknown number leaves the current code page in force.
  if (!Is_Code_Page_Known(options.code_page)) {
    error = "unknown code page " + std::to_string(options.code_page);
    return false;
  }
  Set_Ansi_Code_Page(options.code_page);
  return true;
}

int Report_Error(const char* program, const std::string& message) {
  // Standard output is buffered and standard error is not, so without the flush the error could
  // appear ahead of earlier output.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: error: %s\n", program, message.c_str());
  return 1;
}

void Transcript_End_Line() {
  if (!Transcript_Text().empty() && Transcript_Text().back() != L'\n') Transcript_Write(L"\n");
}

}  // namespace win
