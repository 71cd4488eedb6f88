// The frame insertion settings: frame folder, insertion way, scale modulus and scale-text position, and the
// template files of the folder (add from picked objects, rename, delete, redefine, preview).
#pragma once

#include "dialogs/batch_list.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "mfc/afx_controls.h"
#include "mfc/gcui_dialogs.h"
#include "tools/frame_templates.h"

class Dlg_Put_TK_Setting : public CGcUiDialog {
 public:
  explicit Dlg_Put_TK_Setting(CWnd* parent = nullptr);
  ~Dlg_Put_TK_Setting() override;

  Pic_Button Close_Button, Add_Button, Position_Button;
  ListCtrl_BatchPlot List;  // control 1164
  Template_List Templates;
  CString Folder;           // label 877
  int Mode = 0;             // radios 928 to 930
  CComboBox Modulus_Combo;  // combo 978
  int Modulus_Index = 1;
  int Typed_Percentage = 0;
  int Text_Position = 2;
  CToolTipCtrl Tips;

  void Fill_List();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void OnLButtonDown(UINT flags, CPoint point);
  void On_Add_Frame();
  void On_Text_Position();
  void On_Mode();
  void On_Modulus_Change();
  void On_Modulus_Kill_Focus();
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_List_Double_Click(NMHDR* header, LRESULT* result);
  void On_List_Item_Changed(NMHDR* header, LRESULT* result);

 private:
  void Store_And_Close();
  void Add_Row(int index);
  void Rename(int row);
  void Delete(int row);
  void Redefine(int row);
  bool Name_Taken(const CString& file_name, int except_row) const;
  bool Pick_Objects(const wchar_t* prompt, GcDbObjectIdArray& ids);
  Plugin_Icon Icon;
  bool Kill_Focus_Guard = true;
  bool Over_Folder = false;  // the cursor is over label 877
  CFont Bold_Label_Font;
};

// Refills the combo with the eight fixed steps and, for a typed percentage that is none of them, a ninth
// item; index 8 becomes the index matching the typed percentage.
void Fill_Modulus_Combo(CComboBox& combo, int& index, int typed);
// The modulus a text gives ("  不缩放", " 5 %", "3", ...); false when index and typed percentage stay.
bool Parse_Modulus_Text(const CString& text, int& index, int& typed);
