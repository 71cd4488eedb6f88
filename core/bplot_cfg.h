// The global settings record of the plug-in and its settings file.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class BPlot_Cfg {
 public:
  // User aliases of the numbered commands: entry i of the names belongs to entry i of the numbers.
  std::vector<int> Alias_Numbers;
  std::vector<CString> Alias_Names;
  CString Sign_Library_Path;
  CString Stamp_Library_Path;

  // Reads the settings file of the data folder (with choose_file, a file the user picks).
  [[nodiscard]] bool Load(bool choose_file);
  // Writes the settings file; report shows a failed write to the user, choose_file asks for the file.
  [[nodiscard]] bool Save(bool report, bool choose_file);
};

extern BPlot_Cfg G_BPlot_Cfg;
