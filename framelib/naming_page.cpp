/*
 * Edits how drawing titles are joined and how lengthened papers are named, and previews both at
 * once. Load_From_Library copies the library's settings into the fields, and Show_Example then
 * derives the sample texts from what the controls hold. The handlers for the separator, the modes
 * and the own names all end in Show_Example. Updating is set while the page fills its own
 * controls, so that the separator handler does not take this for typing.
 */
#include "framelib/naming_page.h"

#include "core/text_helper.h"
#include "frames/paper_model.h"
#include "frames/tk_definitions.h"

namespace {

constexpr int kSeparator = 912;
constexpr int kExample = 887;
constexpr int kFirst_Mode = 928;
constexpr int kOwn_Names = 935;
constexpr int kFirst_Centre = 906;
constexpr int kStandard_Label = 862;
constexpr int kMode_Label = 863;
constexpr int kFirst_Standard = 966;
constexpr int kFirst_Sample = 970;
constexpr int kExplanation = 864;

// Long side and short side of the four sample papers.
constexpr int kSamples[4][2] = {{630, 297}, {1040, 420}, {1892, 594}, {1486, 841}};

// Indexed by Mode, so the order must match the radio buttons; the last entry is left blank.
const wchar_t* const kExplanations[8] = {
    L"(按国标命名)",
    L"(加长比例折算为数字)",
    L"(加长比例折算为数字)",
    L"(A3每增加1/2幅宽加1，A2、A1、A0每增加1/4幅宽加1)",
    L"(每增加1/4幅宽加一个“+”)",
    L"(所有加长图幅均用一个“+”表示)",
    L"(A3每增加1/2幅宽加1，A2、A1、A0每增加1/8幅宽加1)",
    L"",
};

CString Sample_Name(const MyPaper& paper, int mode) {
  CString name = paper.Get_Name();
  Name_Long_Paper(name, mode, G_TK_Library.Long_Paper_Names);
  // The division slash becomes a plain one for display. Windows forbids that character in file
  // names, so this result suits labels only.
  name.Replace(L"\u2215", L"/");
  return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_TK_Define3, Library_Page)
ON_EN_CHANGE(kSeparator, &Dlg_TK_Define3::On_Separator_Change)
ON_CONTROL_RANGE(BN_CLICKED, kFirst_Mode, kOwn_Names - 1, &Dlg_TK_Define3::On_Mode)
ON_BN_CLICKED(kOwn_Names, &Dlg_TK_Define3::On_Own_Names)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void Dlg_TK_Define3::DoDataExchange(CDataExchange* dx) {
  Library_Page::DoDataExchange(dx);
  for (int i = 0; i < 6; ++i) DDX_Check(dx, kFirst_Centre + i, Centre[i]);
  DDX_Text(dx, kSeparator, Separator);
  DDX_Text(dx, kExample, Example);
  DDX_Radio(dx, kFirst_Mode, Mode);
  DDX_Text(dx, kStandard_Label, Standard_Label);
  DDX_Text(dx, kMode_Label, Mode_Label);
  for (int i = 0; i < 4; ++i) {
    DDX_Text(dx, kFirst_Standard + i, Standard_Names[i]);
    DDX_Text(dx, kFirst_Sample + i, Mode_Names[i]);
  }
  DDX_Text(dx, kExplanation, Explanation);
}

BOOL Dlg_TK_Define3::OnInitDialog() {
  Library_Page::OnInitDialog();
  Load_From_Library();
  return TRUE;
}

void Dlg_TK_Define3::Load_From_Library() {
  const TK_Library& library = G_TK_Library;
  for (int i = 0; i < 6; ++i) Centre[i] = library.Centre_Texts[i];
  Separator = library.Title_Separator;
  Mode = library.Long_Paper_Naming;
  Updating = true;
  UpdateData(FALSE);
  Updating = false;
  Show_Example();
}

void Dlg_TK_Define3::Show_Example() {
  // Reads the controls first, since the write-back below would otherwise overwrite newer input
  // with old field values.
  if (!UpdateData(TRUE)) return;
  Clean_File_Name(Separator, true);
  Example.Format(L"示 例： 结施01_一层梁布置图%s二层梁布置图%s三层梁布置图", Separator.GetString(),
                 Separator.GetString());
  for (int i = 0; i < 4; ++i) {
    const MyPaper paper(kSamples[i][0], kSamples[i][1], true);
    Standard_Names[i] = Sample_Name(paper, 0);
    Mode_Names[i] = Sample_Name(paper, Mode);
  }
  // DDX_Radio yields -1 when no button is checked, hence the range test.
  Explanation = Mode >= 0 && Mode < 8 ? kExplanations[Mode] : L"";
  Updating = true;
  UpdateData(FALSE);
  Updating = false;
}

void Dlg_TK_Define3::On_Separator_Change() {
  if (Updating) return;
  const CString before = Separator;
  if (!UpdateData(TRUE)) return;
  // Rebuilds the samples only if the text read differs from the field.
  if (Separator != before) Show_Example();
}

void Dlg_TK_Define3::On_Mode(UINT) {
  if (UpdateData(TRUE)) Show_Example();
}

void Dlg_TK_Define3::On_Own_Names() {
  if (!UpdateData(TRUE)) return;
  Dlg_TK_Name_Define dialog(this);
  dialog.DoModal();
  // Runs however the dialog ended, because Sample_Name reads the library's name list afresh.
  Show_Example();
}

HBRUSH Dlg_TK_Define3::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = Library_Page::OnCtlColor(dc, window, kind);
  const int id = window != nullptr ? window->GetDlgCtrlID() : 0;
  if (id == 882 || id == 883 || id == 884) dc->SetTextColor(RGB(255, 0, 0));
  // The range test covers 966 to 973, the four standard names and the four mode names.
  if (id == kExample || id == kStandard_Label || id == kMode_Label || id == kExplanation ||
      (id >= kFirst_Standard && id < kFirst_Sample + 4))
    dc->SetTextColor(RGB(0, 0, 200));
  return brush;
}
