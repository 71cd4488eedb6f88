/*
 * Edits how a single plot is made: output format, plot style, margins, scale and some switches.
 * OnInitDialog loads Settings from the drawing, points the global G_Dwg_Plot_Setting at it and
 * fills the controls. Format and margin changes go into Settings at once, while OnOK adds the
 * other values and saves them to the drawing. The output format decides which controls are enabled
 * or shown, and Apply_Output_Format has to run after each change of it.
 */
#include "dialogs/dlg_singleplot_setting.h"

#include <algorithm>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/text_helper.h"
#include "core/window_watcher_state.h"
#include "dialogs/output_options.h"
#include "foundations/document_lock.h"
#include "foundations/modal_furniture.h"
#include "plot/batch_plot.h"
#include "plot/style_tables.h"

namespace {

constexpr int kHandCursor = 709;
constexpr int kIconSize = 32;
constexpr int kScaleEdit = 878;

}  // namespace

Dlg_SinglePlot_Setting::Dlg_SinglePlot_Setting(CWnd* parent)
    : CGcUiDialog(kTemplate, parent), Previous_Setting(G_Dwg_Plot_Setting) {}

Dlg_SinglePlot_Setting::~Dlg_SinglePlot_Setting() {
  // Settings goes away with the dialog, so the global pointer must not keep its address. If the
  // pointer has been moved elsewhere meanwhile, it is left alone.
  if (G_Dwg_Plot_Setting == &Settings) G_Dwg_Plot_Setting = Previous_Setting;
}

BEGIN_MESSAGE_MAP(Dlg_SinglePlot_Setting, CGcUiDialog)
ON_CBN_SELCHANGE(862, &Dlg_SinglePlot_Setting::On_Output_Format_Change)
ON_CBN_SELCHANGE(861, &Dlg_SinglePlot_Setting::On_Plot_Style_Change)
ON_CBN_DROPDOWN(861, &Dlg_SinglePlot_Setting::On_Plot_Style_Dropdown)
ON_BN_CLICKED(958, &Dlg_SinglePlot_Setting::On_Edit_Plot_Style)
ON_CBN_SELCHANGE(863, &Dlg_SinglePlot_Setting::On_Margin_Change)
ON_CBN_KILLFOCUS(863, &Dlg_SinglePlot_Setting::On_Margin_Kill_Focus)
ON_BN_CLICKED(914, &Dlg_SinglePlot_Setting::On_Auto_Detect)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

void Dlg_SinglePlot_Setting::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, 861, Style_Combo);
  DDX_Control(dx, 862, Format_Combo);
  DDX_Control(dx, 863, Margin_Combo);
  DDX_CBIndex(dx, 861, Style_Index);
  DDX_CBIndex(dx, 862, Output_Index);
  DDX_CBIndex(dx, 863, Margin_Index);
  DDX_Text(dx, kScaleEdit, Scale);
  DDX_Check(dx, 914, Auto_Detect);
  DDX_Check(dx, 913, Choose_Storage);
  DDX_Check(dx, 916, Save_As_Blocks);
  DDX_Check(dx, 915, Print_Signatures);
}

BOOL Dlg_SinglePlot_Setting::OnInitDialog() {
  CGcUiDialog::OnInitDialog();
  Icon.Apply(*this);
  Centre_On_Cursor(*this);
  // Subclassing needs the button's window, which exists only once the dialog has been created.
  Close_Button.SubclassDlgItem(IDOK, this);
  Close_Button.Set_Icons(711, 710, kIconSize);
  (void)Close_Button.Set_Cursor(kHandCursor);
  Close_Button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  Style_Button.SubclassDlgItem(958, this);
  Style_Button.Set_Icons(667, 666, kIconSize);
  (void)Style_Button.Set_Cursor(kHandCursor);

  Fill_Output_Type_Combo(Format_Combo, true);
  // Loaded before anything below reads Settings for the format, scale, margins and switches.
  Settings.Load_From_Drawing();
  G_Dwg_Plot_Setting = &Settings;
  int style = -1;
  Fill_Plot_Style_Combo(Style_Combo, style);
  // Row 0 of the combo stands for no particular style, so rows are one above style indexes: -1
  // selects row 0 and style 2 selects row 3. OnOK subtracts the one again.
  Style_Index = style + 1;
  Output_Index = Output_Type_Index(Settings.Output_Type);
  Scale = Settings.Default_Scale;
  Auto_Detect = Settings.Auto_Scale;
  Choose_Storage = G_BPlot_Cfg.Ask_Output_Location;
  Print_Signatures = Settings.Plot_Signatures;
  Save_As_Blocks = G_BPlot_Cfg.Dwg_As_Block;
  Fill_Margin_Combo(Margin_Combo, Margin_Index, Settings.Margin, Settings.Unequal_Margins);
  // The two calls that follow both begin with UpdateData(TRUE), so the controls must already show
  // the loaded values or these would be lost.
  UpdateData(FALSE);
  On_Auto_Detect();
  Apply_Output_Format();
  return TRUE;
}

void Dlg_SinglePlot_Setting::Apply_Output_Format() {
  UpdateData(TRUE);
  // Stored at once because painting and the swatch's hover tracking take the format from Settings,
  // not from the combo.
  Settings.Output_Type = Output_Type_At(Output_Index);
  const bool dwg = Settings.Output_Type == gcad_plot::Output_Type::Dwg;
  for (int id : {230, 863, 861, kScaleEdit, 915, 229, 901, 881}) Enable_Control(*this, id, !dwg);
  Show_Control(*this, 915, !dwg);
  Show_Control(*this, 916, dwg);
  // The storage choice stays available for Dwg and is greyed for Plt and Eps.
  Enable_Control(*this, 913,
                 dwg || (Settings.Output_Type != gcad_plot::Output_Type::Plt &&
                         Settings.Output_Type != gcad_plot::Output_Type::Eps));
  Enable_Control(*this, 958, !dwg);
  // The scale edit is greyed for Dwg, so a scale of zero or less is raised to 1; otherwise OnOK
  // could refuse a value the user cannot reach.
  if (dwg && Scale <= 0) Scale = 1;
  // The edit follows auto-detect again once the format allows it.
  if (!dwg) Enable_Control(*this, kScaleEdit, Auto_Detect == 0);
  Show_Control(*this, 399, Swatch_Shown(Settings.Output_Type));
  UpdateData(FALSE);
  // Has the swatch painted again for the new format.
  Invalidate();
}

void Dlg_SinglePlot_Setting::On_Auto_Detect() {
  UpdateData(TRUE);
  // Typing a scale needs both detection off and a format other than Dwg.
  Enable_Control(*this, kScaleEdit, Auto_Detect == 0 && Output_Type_At(Output_Index) != gcad_plot::Output_Type::Dwg);
}

void Dlg_SinglePlot_Setting::On_Plot_Style_Change() { Plot_Style_Combo_Changed(*this, Style_Index); }

void Dlg_SinglePlot_Setting::On_Edit_Plot_Style() { Edit_Selected_Plot_Style(*this, Style_Combo, Style_Index); }

void Dlg_SinglePlot_Setting::On_Margin_Change() {
  // If the combo loses the focus while the change is being handled, On_Margin_Kill_Focus returns
  // at once and does not read or rewrite the half-finished state.
  Margin_Suspended = true;
  if (Margin_Combo_Changed(*this, Margin_Combo, Margin_Index, Settings)) UpdateData(FALSE);
  Margin_Suspended = false;
}

void Dlg_SinglePlot_Setting::On_Margin_Kill_Focus() {
  if (Margin_Suspended) return;
  UpdateData(TRUE);
  (void)Margin_Combo_Kill_Focus(Margin_Combo, Margin_Index, Settings.Margin, Settings.Unequal_Margins);
  UpdateData(FALSE);
}

void Dlg_SinglePlot_Setting::OnMouseMove(UINT flags, CPoint point) {
  Close_Button.Check_Hover();
  Style_Button.Check_Hover();
  Track_Swatch_Hover(*this, point, Settings.Output_Type, Swatch_Hover);
  CGcUiDialog::OnMouseMove(flags, point);
}

void Dlg_SinglePlot_Setting::OnLButtonDown(UINT flags, CPoint point) {
  (void)Click_Swatch(*this, point, Settings);
  CGcUiDialog::OnLButtonDown(flags, point);
}

void Dlg_SinglePlot_Setting::OnPaint() {
  // Constructing CPaintDC also validates the window; without it Windows would keep sending
  // WM_PAINT.
  CPaintDC dc(this);
  Paint_Swatch(*this, dc, Settings, Swatch_Hover);
}

void Dlg_SinglePlot_Setting::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A scale that is not positive is accepted while detection is on, as it is not stored in that
  // case.
  if (Scale <= 0 && Auto_Detect == 0) {
    Refuse_Input(*this, L"打印比例应大于 0 !", kScaleEdit, 0, 20);
    return;
  }
  // Row 0 and an empty selection leave both the last used style and the drawing's style table
  // unchanged.
  if (Style_Index > 0 && Style_Index < Style_Combo.GetCount()) {
    CString name;
    Style_Combo.GetLBText(Style_Index, name);
    G_Text_Helper.Trim_Left_Blanks(name);
    G_BPlot_Cfg.Last_Plot_Style = name;
    Settings.Plot_Style_Table = name;
  }
  G_Plot_Style_Index = Style_Index - 1;
  G_BPlot_Cfg.Ask_Output_Location = Choose_Storage;
  G_BPlot_Cfg.Dwg_As_Block = Save_As_Blocks;
  Settings.Plot_Signatures = Print_Signatures;
  Settings.Output_Type = Output_Type_At(Output_Index);
  // With detection on, the drawing keeps its former default scale for when detection is switched
  // off.
  if (Auto_Detect == 0) Settings.Default_Scale = Scale;
  Settings.Auto_Scale = Auto_Detect;
  {
    // The block frees the document lock before the dialog closes.
    Document_Lock lock;
    Settings.Save_To_Drawing();
  }
  CGcUiDialog::OnOK();
}

void Show_Single_Plot_Setting() {
  // The picking flag is lowered while the dialog is open and then gets its former value back, so a
  // call made outside picking leaves it false. The inner block destroys the dialog before the flag
  // is restored.
  const bool picking = G_Single_Plot_Picking;
  G_Single_Plot_Picking = false;
  {
    Plugin_Resource_Scope resources;
    Dlg_SinglePlot_Setting dialog(gdsw_gcadMainWnd());
    dialog.DoModal();
  }
  G_Single_Plot_Picking = picking;
}
