// The command line of gcadhost.
#pragma once

#include <string>
#include <vector>

#include "win/session.h"

namespace gcadhost {

struct Options {
  win::Session_Options session;  // --prefix, --codepage, --script, --snapshots
  int host_year = 2025;
  std::string vernum;  // empty: the host version's own
  std::vector<std::string> modules;
  bool modules_given = false;
  std::string save_path;
  std::string drawing;
  bool info = false;
};

// Reads the arguments; false with a message for anything it does not understand.
bool Parse_Options(int argc, char** argv, Options& options, std::string& error);
const char* Usage();

}  // namespace gcadhost
