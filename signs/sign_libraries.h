// The signature library: records with their outlines, the library file, and the transform of filed codes.
#pragma once

#include <cstdint>
#include <vector>

#include "gcad/ge/gcge.h"
#include "mfc/afx_arrays.h"
#include "mfc/cstring.h"

class Token_Reader;
class Token_Writer;

// One closed outline of a signature, relative to the centre of the signature's box.
class MyShape : public CObject {
 public:
  int Kind = 1;  // 1 outer (filled), 0 inner (a hole)
  std::vector<double> Xs;
  std::vector<double> Ys;

  static MyShape* From_Points(int kind, const std::vector<GcGePoint3d>& points);
  // One outline block; false when the input ended or held something else.
  [[nodiscard]] bool Read(Token_Reader& in);
  void Write(Token_Writer& out) const;
};

// One person's signature.
class KV_Sign : public CObject {
 public:
  CTypedOwningArray<MyShape> Outlines;
  double Width = 1.0;
  double Height = 1.0;
  int Staff_Number = 0;
  CString Name;
  int Code = 0;  // 0..999999; 0: no authorisation needed
  // Filed and carried unchanged; the first holds the salt of the signatures' check values.
  int Reserved[3] = {0, 0, 0};
  int Enabled = 1;
  int Grant_Days = 0;  // while the authorisation dialog is open; never filed

  [[nodiscard]] bool Read(Token_Reader& in);
  void Write(Token_Writer& out) const;
  void Clear_Shapes();
  // Loop sizes (negative for holes) and their points, as signature entities hold them.
  void To_Loops(std::vector<int>& sizes, std::vector<GcGePoint3d>& points) const;
  std::uint32_t Salt() const { return static_cast<std::uint32_t>(Reserved[0]); }
  // Sets the code; a code that becomes another non-zero value gets a fresh salt. False when no salt could be
  // drawn (the code is then unchanged).
  [[nodiscard]] bool Change_Code(int code);
};

class Sign_Library {
 public:
  int Library_Code = 0;
  CTypedOwningArray<KV_Sign> Records;

  // Reads a library file: replace mode clears first; merge mode asks whether to keep what is held. False when
  // the file could not be opened. A record whose staff number is held already stays out; with dropped, its name
  // is appended there. A file not read whole is kept as "<path>.bad" and named in one command-line line.
  [[nodiscard]] bool Load(const CString& path, bool merge, std::vector<CString>* dropped = nullptr);
  // Sorts by name and writes the file whole; a failed write is reported and leaves the old file.
  [[nodiscard]] bool Save(const CString& path);
  // Every record that can be read, to the end of the file; a damaged record costs only itself. True when the file
  // was whole: its count agrees with the records found and none was damaged or repeated a staff number.
  [[nodiscard]] bool Read_From(Token_Reader& in, std::vector<CString>* dropped = nullptr);
  void Write_To(Token_Writer& out) const;
  void Sort_By_Name();
  // Makes a record from curves the user picks, named and coded in Dlg_Sign, and appends it with a staff number
  // from the clock that no record holds; false when nothing was added.
  [[nodiscard]] bool Add_New();
  // The staff number a record made now gets: day of the month, hour, minute and second (DDhhmmss), counted on
  // past the numbers held.
  int Next_Staff_Number() const;
  KV_Sign* Find_By_Number(int staff_number) const;
  // The position of the first record with that staff number, or -1.
  int Index_Of_Number(int staff_number) const;
  void Clear() { Records.RemoveAll(); }
};

// The key of the code transform: a factor of at least 2 and a positive offset that keep the transformed 999999
// within 32 bits. Kept in the registry beside the plug-in's other per-user values, never in a shared file.
struct Sign_Code_Key {
  int Factor = 0;
  int Offset = 0;
};
// The built-in key, used while the registry holds none or an unusable one.
Sign_Code_Key Built_In_Sign_Code_Key();
// The key in force: read from HKEY_CURRENT_USER\Software\Kovrin\BatchPlot, values Sign_Code_Factor and
// Sign_Code_Offset, on first use.
const Sign_Code_Key& Sign_Code_Key_Setting();
// Reads the key setting again (after it was changed).
void Reload_Sign_Code_Key();

// The reversible transform of filed codes: 0 stays 0, any other code c becomes c * factor + offset.
int Encode_Code(int code, const Sign_Code_Key& key = Sign_Code_Key_Setting());
int Decode_Code(int value, const Sign_Code_Key& key = Sign_Code_Key_Setting());
