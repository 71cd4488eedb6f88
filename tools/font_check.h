// The font check of the current drawing's text styles: the styles, the dialog and the replacements chosen.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/batch_list.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "gcad/db/gcdb_types.h"
#include "mfc/afx_arrays.h"
#include "mfc/afx_controls.h"
#include "mfc/gcui_dialogs.h"
#include "tools/font_catalogue.h"

// One text style as the font check shows it.
class Text_Style : public CObject {
 public:
  ~Text_Style() override = default;
  CString Name;
  GcDbObjectId Style_Id;
  CString Font_File;  // the standard font file now chosen, lower-cased
  CString Typeface;   // the TrueType face; emptied when an SHX file is chosen for the style
  CString Old_Typeface;
  CString Old_Font_File;
  bool Font_Missing = false;
  CString Big_Font_File;  // the big font file now chosen, lower-cased
  CString Old_Big_Font_File;
  bool Big_Font_Missing = false;
  bool Any_Missing = false;  // as read; kept while the dialog is open
};

// The text styles of the current drawing with a name, in table order: five parallel lists.
struct Style_Lists {
  std::vector<CString> Names;
  std::vector<CString> Font_Files;  // completed by Add_Font_Extension
  std::vector<CString> Big_Font_Files;
  std::vector<CString> Typefaces;
  std::vector<GcDbObjectId> Ids;
};
void Collect_Text_Styles(Style_Lists& lists);

// A name without .ttf or .shx at its end gets .shx ("txt" is txt.shx, "a.fnt" is a.fnt.shx); empty stays empty.
void Add_Font_Extension(CString& name);

// Sort direction of the list columns 1 to 3, kept while the plug-in is loaded (index 0 unused).
extern bool Font_Sort_Ascending[4];

enum class Font_Kind { Standard, Big };

class Dlg_Font : public CGcUiDialog {
 public:
  explicit Dlg_Font(CWnd* parent = nullptr);
  ~Dlg_Font() override;

  ListCtrl_BatchPlot List;  // control 1164
  Pic_Button Ok_Button, Cancel_Button, Replace_Fonts_Button, Replace_Big_Fonts_Button, Ok_No_Regen_Button;
  Font_Catalogue Catalogue;
  std::vector<std::unique_ptr<Text_Style>> All_Styles;  // sorted by name
  std::vector<Text_Style*> Missing_Styles;              // those with Any_Missing, in the order of All_Styles
  int Show_All = 0;                                     // check box 942
  bool Regen_Requested = false;

  // The styles the list shows: all of them, or the missing ones.
  std::vector<Text_Style*> Shown() const;
  void Fill_List();
  void Update_Replace_Buttons();
  // Rows empty: every shown style missing a file of the kind; otherwise those rows.
  void Choose_Replacement(Font_Kind kind, const std::vector<int>& rows);
  void Set_Row_Font(Font_Kind kind, int row, const CString& file_name);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void On_OK_No_Regen();
  void On_Replace_All_Fonts();
  void On_Replace_All_Big_Fonts();
  void On_Show_All_Styles();
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_List_Column_Click(NMHDR* header, LRESULT* result);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

 private:
  Plugin_Icon Icon;
};

// The folder last chosen for a font export, kept while the plug-in is loaded.
extern CString Font_Export_Folder;
