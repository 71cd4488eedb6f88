// The start of a headless program of the virtual Windows (gcadhost, setup): its common options, its prefix,
// its script and its error line.
#pragma once

#include <string>
#include <vector>

#include "win/script_input.h"

namespace win {

// The options every headless program takes: --prefix DIR, --codepage N, --script FILE|-, --snapshots DIR.
struct Session_Options {
  std::string prefix;
  unsigned code_page = 936;
  std::string script;     // a file, or "-" for standard input
  std::string snapshots;  // folder for a PNG of each dialog as it opens
};

// Reads the common option at argv[i] and its value (i moves past it). Answers 1 when it took one, 0 when
// argv[i] is none of them, -1 with a message for a missing or bad value.
int Parse_Session_Option(int argc, char** argv, int& i, Session_Options& options, std::string& error);

// The prefix folder: --prefix, else $GCADHOST_PREFIX, else ~/.gcadhost; nothing is touched.
std::string Prefix_Folder(const std::string& requested);
// Makes a Linux folder and its parents; one that exists already is no error.
bool Make_Host_Folders(const std::string& path);

// The user whose profile the prefix holds.
inline constexpr const wchar_t* kPrefix_User = L"gcad";

// Makes the prefix folder with the Windows folders every program finds (drive C, the user's profile and
// application data, temporary files), selects it and loads its registry; false with a message.
bool Open_Prefix(const std::string& requested, std::string& error);

// Reads and parses the script of the options (none when no script is given) and selects the code page; false
// with a message, before anything is touched.
bool Prepare_Session(const Session_Options& options, std::vector<Script_Line>& script, std::string& error);

// One line "PROGRAM: error: MESSAGE" on standard error after what the transcript printed; answers 1.
int Report_Error(const char* program, const std::string& message);
// Ends the transcript's last line when it is open.
void Transcript_End_Line();

}  // namespace win
