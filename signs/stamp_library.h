// The stamp library: seal pictures with their paper size, code, validity and kind, and its binary file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "mfc/afx_arrays.h"
#include "mfc/cstring.h"

// Stamp kinds as records count them; the plot-time operations number the first four 1 to 4.
enum class Stamp_Type : int { Registration = 0, Plotting = 1, Project = 2, Completion = 3, Unclassified = 4 };

// One seal picture.
class KV_Stamp : public CObject {
 public:
  std::vector<unsigned char> Picture;  // the user's picture file, bytes unchanged; empty: no picture
  CString Name;                        // the key by which plot settings refer to the stamp
  double Width = 62.0;                 // on paper, millimetres
  double Height = 28.0;                // follows Width in the picture's proportions
  int Code = 0;                        // 0..999999; 0 or below: no code needed
  int Valid_Until = 20250212;          // yyyymmdd; shown, never enforced
  int Type = 0;                        // Stamp_Type
  int Enabled = 1;                     // 0: never offered for plotting

  int Picture_Size() const { return static_cast<int>(Picture.size()); }
  // One record of the file starting at offset; false, with offset unchanged, when the record does not fit in
  // the bytes left (its lengths are then damage, and nothing was allocated for them).
  [[nodiscard]] bool Read(const std::string& bytes, std::size_t& offset);
  void Write(std::string& out) const;
  // Writes the picture bytes to a file, whole; false when there is no picture or the file cannot be written.
  [[nodiscard]] bool Write_Picture(const CString& path) const;
};

class Stamp_Library {
 public:
  Stamp_Library() = default;
  Stamp_Library(const Stamp_Library&) = delete;
  Stamp_Library& operator=(const Stamp_Library&) = delete;

  int Library_Code = 0;  // read and written back; nothing else uses it
  CTypedOwningArray<KV_Stamp> Stamps;

  // Reads a library file: without merge the library is cleared first; with merge a non-empty library asks
  // whether to keep what it holds. A name already held drops the record read; with dropped, its name is appended
  // there. A file not read whole is kept as "<path>.bad" and named in one command-line line. False when the file
  // could not be read.
  bool Load(const CString& path, bool merge, std::vector<CString>* dropped = nullptr);
  // Sorts by name and writes the file whole; a failed write is reported and leaves the old file.
  [[nodiscard]] bool Save(const CString& path);
  // Every record of the bytes that can be read, to their end; a damaged record costs only itself. True when they
  // were whole: the count agrees with the records found and none was damaged or repeated a name of the file.
  [[nodiscard]] bool Read_From(const std::string& bytes, std::vector<CString>* dropped = nullptr);
  std::string Write_To() const;
  void Sort_By_Name();
  void Clear() { Stamps.RemoveAll(); }
  // The first stamp of exactly that name, or none.
  KV_Stamp* Find_By_Name(const CString& name) const;
  // A picture chosen and a stamp made of it through the stamp dialog; true when one was appended.
  bool Add_New();
};

// Replaces the stamp's picture by a file's bytes; false (the stamp then has none) when the file cannot be read
// or is empty.
[[nodiscard]] bool Read_Picture_File(KV_Stamp& stamp, const CString& path);
