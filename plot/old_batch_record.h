// The older batch plot to paper: its settings record KPLOT_SETTING2 with the candidate and chosen names of
// blocks and layers, its plot areas, the drawing record of the same name, and the check of the layout's
// printer and paper.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

// A name slot holds at most this many characters.
inline constexpr int kName_Slot_Chars = 299;

class KPLOT_SETTING2 {
 public:
  CString Plt_Folder;  // the folder of the last PLT run
  int Auto_Rotate = 1;
  int Plot_Order = 1;  // 1 to 8 spatial orders, 9 the order found
  int Copies = 1;
  int Plot_To_Plt = 0;
  // The areas, parallel: lower-left and upper-right once normalised, view-aligned coordinates.
  std::vector<GcGePoint3d> First_Corners;
  std::vector<GcGePoint3d> Second_Corners;
  std::vector<GcGePoint3d> Centres;
  // Candidates with their block or layer table records, same index; chosen names are candidate names.
  std::vector<CString> Candidate_Blocks;
  std::vector<GcDbObjectId> Candidate_Block_Ids;
  std::vector<CString> Chosen_Blocks;
  std::vector<CString> Candidate_Layers;
  std::vector<GcDbObjectId> Candidate_Layer_Ids;
  std::vector<CString> Chosen_Layers;
  double Margin = 0.0;  // drawing units around each drawing set

  void Scan_Blocks();
  void Scan_Layers();
  // Loads the drawing record; the mode only when the record holds one. A chain shorter than its counts is
  // read as far as it goes.
  void Read(int& mode);
  // Stores the record in the drawing (false, and the drawing unchanged, when it cannot) and makes its plot
  // order the global default.
  bool Write(int mode);

  void Add_Block(const CString& name);
  void Add_Layer(const CString& name);
  void Add_Block_At(int candidate);
  void Add_Layer_At(int candidate);
  int Find_Block(const CString& name) const;
  int Find_Layer(const CString& name) const;
  int Find_Candidate_Block(const CString& name) const;
  int Find_Candidate_Layer(const CString& name) const;
  void Remove_Block(const CString& name);
  void Remove_Layer(const CString& name);
  void Chosen_Blocks_First();
  void Chosen_Layers_First();
  // Replace the chosen names by those of what the user picks; true when something was picked.
  bool Pick_Chosen_Blocks();
  bool Pick_Chosen_Layers();

  // The area finders of the five modes (0 to 4), then the order and the run.
  void Find_Areas_By_Block();
  void Find_Areas_By_Layer();
  void Find_Areas_By_Rectangles();
  void Pick_Areas_By_Windows();
  void Find_Areas_By_Drawing_Set();
  void Find_Areas(int mode);
  // Replaces the areas by the extents of the entities; the ids are used up.
  void Areas_From_Entities(GcDbObjectIdArray& ids);
  void Normalise_Areas();
  void Order_Areas();
  void Remove_Area(int index);
};

// Candidates sorted by exact (ordinal) comparison of their names, each id moving with its name.
void Sort_Candidates(std::vector<CString>& names, std::vector<GcDbObjectId>& ids);
// The first index of the id; false when absent.
bool Find_Id_Index(const std::vector<GcDbObjectId>& ids, GcDbObjectId id, int& index);

// The printer and paper of the active layout: the device unless none ("None", "无" or empty), the paper's
// shown name when the device lists it.
void Check_Layout_Media(bool& has_device, bool& has_paper, CString& device, CString& paper);
class GcDbLayout;
// True with the shown name when the layout's device lists the canonical name.
bool Locale_Media_Name(GcDbLayout* layout, const CString& canonical, CString& paper);
