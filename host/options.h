// The command line of gcadhost.
#pragma once

#include <string>
#include <vector>

namespace gcadhost {

struct Options {
  std::string prefix;
  int host_year = 2025;
  std::string vernum;            // empty: the host version's own
  unsigned code_page = 936;
  std::vector<std::string> modules;
  bool modules_given = false;
  std::string script;            // a file, or "-" for standard input
  std::string save_path;
  std::string snapshots;
  std::string drawing;
  bool info = false;
};

// Reads the arguments; false with a message for anything it does not understand.
bool Parse_Options(int argc, char** argv, Options& options, std::string& error);
const char* Usage();

}  // namespace gcadhost
