// Entering a frame definition: the pick of its block, the paper choice and the definition dialog in which its
// naming rule, priority, ranges and stamp places are set.
#pragma once

#include "foundations/modal_furniture.h"
#include "foundations/pic_button.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_types.h"
#include "mfc/gcui_dialogs.h"

// Picks a block reference and takes its block name, dynamic flag, rotation, scale, extents (around their
// centre, the base point) and paper. True once a block name was taken.
bool Pick_Frame_Block(TK_Customization& definition);

// Runs the definition dialog; its temporary rectangles are gone when it returns. True on OK.
bool Edit_Frame_Definition(TK_Customization& definition);

// How the paper picker of a definition ended.
enum class Paper_Choice {
  Unchanged,         // the picker was cancelled
  Kept_Custom,       // the entry of the definition's own custom paper
  Custom_Cancelled,  // the custom-size entry, whose size dialog was cancelled
  Changed,           // Paper holds the choice
};
// The paper picker of a definition (frame list and definition dialog alike).
Paper_Choice Choose_Definition_Paper(CWnd* parent, TK_Customization& definition);

// The paper of a frame w x h millimetres across: scaled by tens until the short side lies in 100 to 1000 and
// the long side is at most 5080, then rounded. Not normalised.
MyPaper Paper_Of_Size(double w, double h);

// Definition scale: the settings' default plot scale, 100 when that is not above 0.
double Definition_Plot_Scale();

class Dlg_TK_Set : public CGcUiDialog {
 public:
  Dlg_TK_Set(TK_Customization& definition, CWnd* parent);
  ~Dlg_TK_Set() override;

  // The two-corner pick of a range relative to base; false when cancelled or degenerate.
  static bool Pick_Range(GcDbExtents& range, const GcGePoint3d& base);
  // Draws the range (plus base) as the slot's temporary rectangle in place of the one it held.
  bool Show_Range(int slot, const GcDbExtents& range, const GcGePoint3d& base);
  void Update_Captions();
  void Erase_Temporaries();

  const GcDbObjectId& Slot(int slot) const { return Slots[slot]; }
  bool Paper_Chosen = false;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_Pick(UINT id);
  void On_Plot_Range();
  void On_Choose_Paper();
  void On_Naming_Rule();
  void On_Copy();

 private:
  static constexpr int kSlots = 11;
  TK_Customization& Definition;
  GcDbObjectId Layer;
  GcDbObjectId Slots[kSlots];
  CString Block_Label;
  CString Paper_Label;
  CString Rule_Label;
  int Priority_Index = 0;
  Pic_Button Buttons[14];  // the pick, paper, rule and copy buttons; OK and Cancel are the furniture's
  Modal_Furniture Furniture;
};
