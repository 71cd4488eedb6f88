/*
 * Holds three pages together over one shared G_TK_Library. The constructor copies the library into
 * Opening, and Cancel copies it back, because the pages edit the shared library while the dialog
 * is open. Values that stay in page controls get there through Take_Pages, which both export and
 * OK call before saving. Messages from the pages reach On_Hide and On_Show, which start and end
 * the editor command around a pick in the drawing.
 */
#include "framelib/dlg_tk_define.h"

#include "core/module_instance.h"
#include "core/monitor.h"
#include "core/neighbour_services.h"
#include "foundations/modal_furniture.h"
#include "framelib/tk_library.h"

namespace {

constexpr int kTab = 902;
constexpr int kImport = 895;
constexpr int kExport = 896;
constexpr int kNew_Frame = 897;

}  // namespace

void Show_Frame_Library_Dialog() {
  // Declared before the dialog so that it is still in force while the dialog is built, run and
  // destroyed.
  Plugin_Resource_Scope resources;
  Dlg_TK_Define dialog(gdsw_gcadMainWnd());
  dialog.DoModal();
}

BEGIN_MESSAGE_MAP(Dlg_TK_Define, CGcUiTabMainDialog)
ON_NOTIFY(TCN_SELCHANGING, kTab, &Dlg_TK_Define::On_Tab_Changing)
ON_BN_CLICKED(kImport, &Dlg_TK_Define::On_Import)
ON_BN_CLICKED(kExport, &Dlg_TK_Define::On_Export)
ON_BN_CLICKED(kNew_Frame, &Dlg_TK_Define::On_New_Frame)
ON_MESSAGE(WM_TK_HIDE, &Dlg_TK_Define::On_Hide)
ON_MESSAGE(WM_TK_SHOW, &Dlg_TK_Define::On_Show)
END_MESSAGE_MAP()

Dlg_TK_Define::Dlg_TK_Define(CWnd* parent) : CGcUiTabMainDialog(kTemplate, parent) { Opening.Copy_From(G_TK_Library); }

Dlg_TK_Define::~Dlg_TK_Define() = default;

void Dlg_TK_Define::DoDataExchange(CDataExchange* dx) {
  CGcUiTabMainDialog::DoDataExchange(dx);
  DDX_Control(dx, kTab, Tab);
}

BOOL Dlg_TK_Define::OnInitDialog() {
  CGcUiTabMainDialog::OnInitDialog();
  Icon.Apply(*this);
  Centre_On_Cursor(*this);
  struct Look {
    int id;
    WORD hover, normal;
  };
  const Look looks[5] = {
      {IDOK, 295, 296}, {IDCANCEL, 298, 297}, {kExport, 212, 210}, {kImport, 212, 210}, {kNew_Frame, 212, 210}};
  for (int i = 0; i < 5; ++i) {
    Buttons[i].SubclassDlgItem(static_cast<UINT>(looks[i].id), this);
    Buttons[i].Set_Icons(looks[i].hover, looks[i].normal, 32);
    (void)Buttons[i].Set_Cursor(709);
    Buttons[i].Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  SetAcadTabPointer(&Tab);
  // The tab numbers are used elsewhere: Current_Tab == 1 triggers the catalogue check, and 0 shows
  // the new-frame button. A change of order has to follow there.
  AddTab(0, L"  图框信息录入    ", Dlg_TK_Define1::kTemplate, &Frame_List);
  AddTab(1, L"  目录生成配置    ", Dlg_TK_Define2::kTemplate, &Catalogue);
  AddTab(2, L"  其  它    ", Dlg_TK_Define3::kTemplate, &Naming);
  SetActiveTab(0);
  Current_Tab = 0;
  return TRUE;
}

void Dlg_TK_Define::On_Tab_Changing(NMHDR*, LRESULT* result) {
  // Leaving the catalogue page asks its check first; a refusal keeps the page.
  *result = Current_Tab == 1 && !Catalogue.Check_Settings() ? TRUE : FALSE;
}

void Dlg_TK_Define::OnTabChanged(int index) {
  Current_Tab = index;
  if (CWnd* button = GetDlgItem(kNew_Frame)) button->ShowWindow(index == 0 ? SW_SHOW : SW_HIDE);
}

LRESULT Dlg_TK_Define::On_Hide(WPARAM, LPARAM) {
  // Pairs with CompleteEditorCommand in On_Show, so a page that sends the one message has to send
  // the other, also after a cancelled pick.
  BeginEditorCommand();
  return 0;
}

LRESULT Dlg_TK_Define::On_Show(WPARAM, LPARAM) {
  CompleteEditorCommand();
  return 0;
}

void Dlg_TK_Define::On_New_Frame() { Frame_List.New_Frame_Definition(); }

void Dlg_TK_Define::Refresh_Pages() {
  Frame_List.Fill_List();
  // The member must be set before UpdateData(FALSE), which writes it to the check box.
  Catalogue.Border_Lines = G_TK_Library.Border_Lines;
  Catalogue.UpdateData(FALSE);
  Catalogue.Show_Style_Text();
  Catalogue.Refresh_Preview();
  Naming.Load_From_Library();
}

void Dlg_TK_Define::On_Import() {
  (void)Load_TK_File(G_TK_Library, true);
  // Also after a cancelled file dialog: the pages show the library as it is.
  Refresh_Pages();
}

bool Dlg_TK_Define::Take_Pages() {
  // The dialog and both pages are read before anything is written, so a failed exchange leaves the
  // library as it was.
  if (!UpdateData(TRUE) || !Catalogue.UpdateData(TRUE) || !Naming.UpdateData(TRUE)) return false;
  // Asked only while the catalogue page is showing, since On_Tab_Changing has already asked when
  // the user left it.
  if (Current_Tab == 1 && !Catalogue.Check_Settings()) return false;
  TK_Library& library = G_TK_Library;
  library.Border_Lines = Catalogue.Border_Lines;
  for (int i = 0; i < 6; ++i) library.Centre_Texts[i] = Naming.Centre[i];
  library.Title_Separator = Naming.Separator;
  library.Long_Paper_Naming = Naming.Mode;
  return true;
}

void Dlg_TK_Define::On_Export() {
  if (!Take_Pages()) return;
  (void)Save_TK_File(G_TK_Library, true, true);
}

void Dlg_TK_Define::OnOK() {
  if (!Take_Pages()) return;
  // A failed save is told and keeps the dialog, and the library as edited, open.
  if (!Save_TK_File(G_TK_Library, true, false)) return;
  EndDialog(IDOK);
}

void Dlg_TK_Define::OnCancel() {
  // The edits go whether or not the file can be read again.
  G_TK_Library.Copy_From(Opening);
  // Runs after the library has been put back, so that it works with the restored content.
  Rebind_Open_Job();
  EndDialog(IDCANCEL);
}
