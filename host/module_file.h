// What a module file says of itself, read from the file without loading it: its exports and its SDK generation.
#pragma once

#include <string>

namespace gcadhost {

struct Module_File {
  bool entry_point = false;  // exports gcrxEntryPoint
  bool api_version = false;  // exports gcrxGetApiVersion
  int generation = 0;        // from its SDK note; 0 when it has none
};

// Reads the ELF file's dynamic symbols and notes; false with `error` when it is no shared object of this machine.
bool Read_Module_File(const std::string& path, Module_File& module, std::string& error);

}  // namespace gcadhost
