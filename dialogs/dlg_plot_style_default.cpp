/*
 * Chooses the plot style a drawing starts with: one of three modes, plus a named style for the
 * fixed mode. Opening fills the combo from the page setup's style tables and preselects an entry;
 * clicking a mode enables the combo for the fixed mode alone. OK stores the mode and the selected
 * name in G_BPlot_Cfg.
 */
#include "dialogs/dlg_plot_style_default.h"

#include "core/bplot_cfg.h"
#include "core/text_helper.h"
#include "foundations/document_lock.h"
#include "gcad/ed/documents.h"
#include "plot/page_setup.h"

namespace {

constexpr int kTemplate = 836;
constexpr int kFirstRadio = 873;
constexpr int kLastRadio = 875;
constexpr int kStyleCombo = 861;
constexpr int kFixedStyleMode = 2;

// Ignores case, returns the first match, and returns -1 when the name is absent or the list is
// empty.
int Index_Of(const std::vector<CString>& styles, const CString& name) {
  for (std::size_t i = 0; i < styles.size(); ++i)
    if (styles[i].CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_PlotSheet_Default, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, kFirstRadio, kLastRadio, &Dlg_PlotSheet_Default::On_Mode_Click)
END_MESSAGE_MAP()

Dlg_PlotSheet_Default::Dlg_PlotSheet_Default(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_PlotSheet_Default::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kStyleCombo, Style_Combo);
  DDX_Radio(dx, kFirstRadio, Mode);
  DDX_CBIndex(dx, kStyleCombo, Style_Index);
}

BOOL Dlg_PlotSheet_Default::OnInitDialog() {
  Mode = G_BPlot_Cfg.Default_Style_Mode;
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  {
    Document_Lock lock;
    Page_Setup setup;
    const std::vector<CString>& styles = setup.Style_Tables();
    Style_Combo.ResetContent();
    // Style_Index serves as a position both in styles and in the combo, so the two must keep the
    // same order. The leading blank is taken off again in OnOK.
    for (const CString& name : styles) Style_Combo.AddString(L" " + name);
    // The choices are tried in turn: the saved default, the page setup's own style, the last one
    // used, then the first entry. Only an empty list leaves -1.
    Style_Index = Index_Of(styles, G_BPlot_Cfg.Default_Style_Name);
    if (Style_Index < 0) Style_Index = Index_Of(styles, setup.Style_Table());
    if (Style_Index < 0) Style_Index = Index_Of(styles, G_BPlot_Cfg.Last_Plot_Style);
    if (Style_Index < 0 && !styles.empty()) Style_Index = 0;
  }
  // Must precede Enable_Style_Combo, which reads the controls and would otherwise replace
  // Style_Index with the combo's empty selection.
  UpdateData(FALSE);
  Enable_Style_Combo();
  return TRUE;
}

void Dlg_PlotSheet_Default::On_Mode_Click(UINT) { Enable_Style_Combo(); }

void Dlg_PlotSheet_Default::Enable_Style_Combo() {
  UpdateData(TRUE);
  Style_Combo.EnableWindow(Mode == kFixedStyleMode);
}

void Dlg_PlotSheet_Default::OnOK() {
  if (!UpdateData(TRUE)) return;
  G_BPlot_Cfg.Default_Style_Mode = Mode;
  // With nothing selected the saved style name is left as it was.
  if (Style_Index >= 0) {
    CString name;
    Style_Combo.GetLBText(Style_Index, name);
    G_Text_Helper.Trim_Left_Blanks(name);
    G_BPlot_Cfg.Default_Style_Name = name;
  }
  EndDialog(IDOK);
}
