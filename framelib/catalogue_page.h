// The second page of the frame-library manager: how the catalogue table of frame-type batches looks (text
// style, text and layer taken from a picked text; its columns, row height and cell borders), with a preview.
#pragma once

#include "foundations/pic_button.h"
#include "framelib/library_page.h"
#include "frames/tk_definitions.h"

// Fills the style group from the first usable text of a single pick (a TEXT, or an MTEXT's first TEXT piece);
// true when a text was used, the group unchanged otherwise.
bool Pick_Catalogue_Text(TK_Catalogue_Style& style);

// The style line: "字型：…     字高：…     图层：…" with the height as an integer above 100, one decimal above
// 10 and two decimals otherwise.
CString Catalogue_Style_Line(const TK_Catalogue_Style& style);

// The names of the column kinds 0 to 8.
const wchar_t* Column_Kind_Name(int kind);

class Dlg_TK_Define2 : public Library_Page {
 public:
  static constexpr int kTemplate = 805;

  Dlg_TK_Define2() : Library_Page(kTemplate) {}

  CString Colour_Text = L"ByLayer";  // control 229
  CString Style_Text;                // control 230
  int Border_Lines = 1;              // check 898

  // Asked before leaving the page, before export and on OK on this page; false keeps the user here.
  bool Check_Settings();
  void Show_Style_Text();
  void Refresh_Preview();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_Pick_Text();
  void On_Add_Column();
  void On_Remove_Column();
  void On_Border_Lines();

 private:
  CRect Control_Rect(int id);
  Pic_Button Buttons[3];  // 200, 897, 224
};
