// The attribute brush: the shown attributes of a source block reference as rows, copied by tag into the
// attributes of picked block references.
#pragma once

#include <vector>

#include "dialogs/batch_list.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "mfc/cstring.h"
#include "mfc/gcui_dialogs.h"

class GcDbBlockReference;

// Tags and values live in name slots of 300 characters: 299 and the terminating zero.
inline constexpr int kAttribute_Slot = 300;

struct Attribute_Entry {
  wchar_t Tag[kAttribute_Slot] = {};
  wchar_t Value[kAttribute_Slot] = {};
  bool Refresh = true;  // the row is copied
};

// Copies the text into the slot, cut to 299 characters.
void Put_Slot(wchar_t (&slot)[kAttribute_Slot], const CString& text);

// Empties the entries and appends one per attribute that is not invisible and whose layer was neither frozen
// nor off at the last hidden-layer snapshot: its tag and its value (a multiline one's contents, codes kept).
void Collect_Attributes(const GcDbBlockReference* reference, std::vector<Attribute_Entry>& entries);

class Dlg_Prop_Revise : public CGcUiDialog {
 public:
  explicit Dlg_Prop_Revise(CWnd* parent = nullptr);
  ~Dlg_Prop_Revise() override;

  std::vector<Attribute_Entry> Entries;
  ListCtrl_BatchPlot List;      // control 1164
  Pic_Button Exit_Button;       // control 1
  Pic_Button Pick_Button;       // control 965
  bool Next_Check_All = false;  // what a click on the header of column 1 gives every row
  bool Tag_Ascending = true;
  bool Value_Ascending = true;

  void Fill_List();
  void Set_Row_Texts(int row);
  void Update_Grey_Rows();
  void Update_Pick_Button();
  void Toggle_Row(int row);
  void Edit_Value(int row);
  void Sort_By_Tag();
  void Sort_By_Value();
  void Swap_Entries(int first, int second);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void On_Pick_Blocks();
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_List_Column_Click(NMHDR* header, LRESULT* result);

 private:
  Plugin_Icon Icon;
};
