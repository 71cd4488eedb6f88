// The guard every drawing or plot command opens and closes, and the binary file helpers of the plot engine.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "gcad/ads/gcads.h"

// CMDECHO as it was when the command began.
struct Command_Guard {
  resbuf Saved_Echo{nullptr, RTSHORT, {}};
};

// Saves CMDECHO, sets it to 0 and makes paper space current when a floating viewport is active.
Command_Guard& Begin_Command(Command_Guard& guard);
// Puts CMDECHO back; called on every way out of a command that began.
void End_Command(const Command_Guard& guard);

// The drawing and plot commands run between Begin_Command and End_Command, however they end.
class Command_Frame {
 public:
  Command_Frame();
  ~Command_Frame();
  Command_Frame(const Command_Frame&) = delete;
  Command_Frame& operator=(const Command_Frame&) = delete;

 private:
  Command_Guard guard_;
};

// Sets FILEDIA back to 1 when the scope ends, however it ends.
class Restore_Filedia {
 public:
  Restore_Filedia() = default;
  Restore_Filedia(const Restore_Filedia&) = delete;
  Restore_Filedia& operator=(const Restore_Filedia&) = delete;
  ~Restore_Filedia();
};

// A whole file's bytes; null with length 0 when it was not read.
struct Whole_File {
  std::unique_ptr<unsigned char[]> Bytes;
  std::size_t Length = 0;
};

// Opens the path for binary writing (an existing file is truncated), or null. A path the ANSI code page
// cannot hold is not opened, and that is said in one command-line line.
[[nodiscard]] std::FILE* Open_File_For_Write(const wchar_t* path);
// The file's bytes when it opens and holds more than 20 bytes; otherwise nothing. Paths as above.
[[nodiscard]] Whole_File Read_Whole_File(const wchar_t* path);
