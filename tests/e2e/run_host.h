// Runs gcadhost as a user would, with a script, and keeps what it printed.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Host_Run {
  int exit_code = -1;
  std::string out;
  std::string err;
  long peak_kb = 0;  // the host's peak resident memory, as the kernel counted it (Run_Host_Bounded only)
};

// Arguments are passed as they are; the script (if any) is written to a file in the prefix's parent.
Host_Run Run_Host(const std::vector<std::string>& args, const std::string& script = "");
// Run_Host with the host's address space limited to most_bytes, so that a run needing more fails at once rather
// than pressing the machine; its peak resident memory is read back. AddressSanitizer reserves terabytes of
// addresses for its shadow, so a sanitizer build sets no limit and only the peak tells.
Host_Run Run_Host_Bounded(const std::vector<std::string>& args, const std::string& script, std::size_t most_bytes);
// Another headless program of the prefix (setup) run the same way.
Host_Run Run_Program(const std::string& program, const std::vector<std::string>& args, const std::string& script = "");

// Every file below a folder with its bytes, to see that a run left it as it was.
std::vector<std::pair<std::string, std::string>> Snapshot(const std::string& folder);

// How many times piece occurs in text (overlaps counted).
std::size_t Count(const std::string& text, const std::string& piece);
// What a shell command printed on its standard output.
std::string Output_Of(const std::string& command);
// A file of the plug-in's data folder in a gcadhost prefix.
std::string Data_File(const std::string& prefix, const std::string& file);
// A Linux path as the host sees it on drive Z:.
std::string Windows_Path(std::string path);
// The one damage line of a run for a file of the data folder names the file and its ".bad" copy, and the copy
// holds the damaged bytes.
void Expect_Kept_As_Bad(const std::string& out, const std::string& prefix, const std::string& name,
                        const std::string& damaged);

}  // namespace e2e
