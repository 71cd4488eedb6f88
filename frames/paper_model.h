// Paper sizes: the paper record, the standard papers, snapping to known sizes, names and display texts.
#pragma once

#include <memory>
#include <vector>

#include "mfc/cstring.h"

// One paper in whole millimetres, long side first.
class MyPaper {
 public:
  int Long_Side = 297;
  int Short_Side = 210;
  bool Standard = false;  // one of the known ISO A, ISO B or lengthened sizes

  MyPaper() = default;
  MyPaper(int long_side, int short_side, bool standard)
      : Long_Side(long_side), Short_Side(short_side), Standard(standard) {}
  virtual ~MyPaper() = default;

  // "KV_A3", "KV_A2_Plus_1+1-2", "KV_A3_Plus_1000" or "KV_999x123".
  CString Get_Name() const;
};

// An owning list of papers: clearing or dropping an entry deletes the paper.
using Paper_List = std::vector<std::unique_ptr<MyPaper>>;

// The lengthened papers with a coded name, in the order of the user's names: 7 A3, 20 A2, 12 A1, 8 A0.
inline constexpr int kLong_Paper_Count = 47;
// The sides a sheet may have, in millimetres: 200 inches, the largest sheet the host plots, and the smallest
// sheet the plug-in plots.
inline constexpr int kLargest_Paper = 5080;
inline constexpr int kSmallest_Paper = 50;

// Appends the 21 standard papers.
void Fill_Standard_Papers(Paper_List& list);
// Snaps a size near a known one onto it and sets the standard flag; never swaps the sides.
void Normalise_Paper(MyPaper& paper);
// The list's paper of these sides (in any order, after normalising), or a new one appended.
MyPaper* Find_Or_Add_Paper(Paper_List& list, int side1, int side2, bool& is_new);
MyPaper* Add_Paper(Paper_List& list, std::unique_ptr<MyPaper> paper);
// The first paper whose name equals name without case, or null.
MyPaper* Find_Paper_By_Name(const Paper_List& list, const CString& name);
// The display form of a paper name under a lengthened-paper naming mode 0 to 7; names are the user's
// names of mode 7, one per coded paper.
void Name_Long_Paper(CString& name, int mode, const std::vector<CString>& names);
// Name_Long_Paper with the frame library's mode and names.
void Apply_Long_Paper_Naming(CString& name);
// The display text of a paper, with its size when asked ("A3 (420x297)"; upright gives short x long).
CString Format_Paper_Text(const MyPaper& paper, bool with_size, bool upright);
// Keeps the first of each pair of equal sizes.
void Remove_Duplicate_Papers(Paper_List& list);
void Clear_Paper_List(Paper_List& list);
// The paper sides of a paper class (0 to 4 A4 to A0, 5 to 9 lengthened A4 to A0) for a frame's size.
void Paper_Of_Class(int paper_class, double width, double height, int& long_side, int& short_side);

// The mode-0 names of the coded lengthened papers, "A3+1∕2" to "A0+1".
std::vector<CString> Default_Long_Paper_Names();
