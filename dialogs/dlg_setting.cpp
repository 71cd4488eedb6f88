// The plot options dialog and command 14 that opens it.
#include "dialogs/dlg_setting.h"

#include <algorithm>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "mfc/gcui_dialogs.h"
#include "plot/device_files.h"

namespace {

constexpr int kVectorLabel = 933, kVectorSlider = 931, kRasterLabel = 943, kRasterSlider = 944;
constexpr int kImageLabel = 946, kImageSlider = 945;
constexpr int kLineOverlap = 965, kLineMerge = 966, kLinePicture = 215;
constexpr int kOriginal = 960, kLandscape = 961, kPortrait = 962;
constexpr int kTurnClockwise = 963, kTurnCounter = 964, kTurnPicture1 = 216, kTurnPicture2 = 217;
// The order matches the indexes of Frame_Kinds, so 937 is element 2 and 938 is element 3.
constexpr int kFrameKinds[4] = {935, 936, 937, 938};
constexpr int kGroups[] = {229, 230, 231, 901, 902, 903, 904};
constexpr int kMostPosition = 94;
constexpr int kMostImagePosition = 50;
// The merged-lines picture has the next number: adding Line_Mode gives 722 or 723.
constexpr int kBitmapLinesOverlap = 722;
// Turn pictures by orientation 1 (all landscape) and 2 (all portrait): clockwise, then counter-clockwise.
constexpr int kTurnBitmaps[2][2] = {{743, 744}, {745, 742}};

// A COLORREF keeps blue in its high byte and red in its low one, so 0x960000 is blue 150 and 255
// is full red.
const COLORREF kLabelColour = 0x960000;  // dark blue
const COLORREF kGroupColour = 255;       // red

// The pattern goes straight to Format with one int, so it must hold exactly one %d.
CString Dpi_Text(const wchar_t* pattern, int dpi) {
  CString text;
  text.Format(pattern, dpi);
  return text;
}

}  // namespace

Dlg_Setting::Dlg_Setting(CWnd* parent) : CDialog(kTemplate, parent) {}

BEGIN_MESSAGE_MAP(Dlg_Setting, CDialog)
ON_WM_HSCROLL()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(937, &Dlg_Setting::On_All_Blocks_As_Frames)
ON_BN_CLICKED(938, &Dlg_Setting::On_Rect_Blocks_As_Frames)
ON_BN_CLICKED(kLineOverlap, &Dlg_Setting::On_Line_Overlap)
ON_BN_CLICKED(kLineMerge, &Dlg_Setting::On_Line_Merge)
ON_BN_CLICKED(kOriginal, &Dlg_Setting::On_Orientation_Original)
ON_BN_CLICKED(kLandscape, &Dlg_Setting::On_Orientation_Landscape)
ON_BN_CLICKED(kPortrait, &Dlg_Setting::On_Orientation_Portrait)
ON_STN_CLICKED(kTurnPicture1, &Dlg_Setting::On_Turn_Picture1)
ON_STN_CLICKED(kTurnPicture2, &Dlg_Setting::On_Turn_Picture2)
END_MESSAGE_MAP()

void Dlg_Setting::DoDataExchange(CDataExchange* dx) {
  // The DDX_Control lines attach the members to their controls on the first pass, which runs
  // inside CDialog::OnInitDialog. Pictures and sliders cannot be used before that.
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kLinePicture, Line_Picture);
  DDX_Control(dx, kTurnPicture1, Turn_Picture1);
  DDX_Control(dx, kTurnPicture2, Turn_Picture2);
  DDX_Control(dx, kVectorSlider, Vector_Slider);
  DDX_Control(dx, kRasterSlider, Raster_Slider);
  DDX_Control(dx, kImageSlider, Image_Slider);
  DDX_Check(dx, 930, Open_Folder);
  DDX_Check(dx, 940, Open_Merged_Pdf);
  DDX_Check(dx, 927, Line_Weights);
  DDX_Check(dx, 928, Transparency);
  DDX_Check(dx, 929, Plot_Stamp);
  DDX_Check(dx, 941, Outer_Edge);
  DDX_Check(dx, 932, Text_To_Geometry);
  DDX_Radio(dx, kLineOverlap, Line_Mode);
  DDX_Text(dx, kVectorLabel, Vector_Text);
  DDX_Slider(dx, kVectorSlider, Vector_Position);
  DDX_Text(dx, kRasterLabel, Raster_Text);
  DDX_Slider(dx, kRasterSlider, Raster_Position);
  // Each DDX_Radio names the first button of its group and yields a zero-based index: 960, 961 and
  // 962 give Orientation 0, 1 and 2.
  DDX_Radio(dx, kOriginal, Orientation);
  DDX_Radio(dx, kTurnClockwise, Turn);
  DDX_Check(dx, 976, Layers);
  DDX_Text(dx, kImageLabel, Image_Text);
  DDX_Slider(dx, kImageSlider, Image_Position);
  for (int k = 0; k < 4; ++k) DDX_Check(dx, kFrameKinds[k], Frame_Kinds[k]);
  DDX_Check(dx, 942, Exclude_Empty);
}

BOOL Dlg_Setting::OnInitDialog() {
  // This first exchange shows only the members' defaults. The settings are copied in below and
  // reach the controls with the UpdateData(FALSE) near the end.
  CDialog::OnInitDialog();
  Furniture.Apply(*this);

  Tips.Create(this);
  Tips.SetDelayTime(2000);
  Tips.SetTipTextColor(0x404000);
  Tips.Activate(TRUE);
  // A tooltip breaks its text at newlines only when a maximum width is set; without this the tips
  // would run on in one line.
  Tips.SetMaxTipWidth(500);
  Tips.AddTool(
      GetDlgItem(932),
      L"ACAD2016/2017由于打印驱动有bug\nPDF输出时会忽略字符宽度比例\n所以ACAD2016/2017下输出PDF时软件会强制文字转图形");
  Tips.AddTool(GetDlgItem(kImageSlider), L"由于输出的图片分辨率较低\n为使图片内容清晰\n可将输出纸张尺寸放大");
  // The stand-in draws group boxes unthemed, so their captions take the colour of WM_CTLCOLOR as they are.

  const BPlot_Cfg& cfg = G_BPlot_Cfg;
  Open_Folder = cfg.Open_Folder_After;
  Open_Merged_Pdf = cfg.Open_Merged_Pdf;
  Line_Weights = cfg.Plot_Lineweights;
  Transparency = cfg.Plot_Transparency;
  Plot_Stamp = cfg.Host_Plot_Stamp;
  Outer_Edge = cfg.Plot_Outer_Edge;
  Text_To_Geometry = cfg.Text_To_Geometry;
  // The setting and the radio pair count in opposite directions: a stored 1 selects button 0, and
  // other values select button 1. OnOK turns it back the same way.
  Line_Mode = cfg.Pdf_Lines_Overlap == 1 ? 0 : 1;
  Orientation = cfg.Pdf_Orientation;
  Turn = cfg.Pdf_Turn;
  Layers = cfg.Pdf_Layers;
  Line_Picture.Set_Bitmap(kBitmapLinesOverlap + Line_Mode);

  // Positions outside the sliders' ranges (a damaged settings file) are held at their ends.
  Vector_Slider.SetRange(0, kMostPosition);
  Raster_Slider.SetRange(0, kMostPosition);
  Vector_Position = std::clamp(cfg.Vector_Dpi_Slider, 0, kMostPosition);
  Raster_Position = std::clamp(cfg.Raster_Dpi_Slider, 0, kMostPosition);
  Vector_Text = Dpi_Text(L"矢量%ddpi", Slider_To_Dpi(Vector_Position));
  Raster_Text = L"----------";

  // The raster slider and the line mode are greyed, but their values are still loaded above and
  // written back by OnOK, so the settings are carried through.
  GetDlgItem(kRasterSlider)->EnableWindow(FALSE);
  GetDlgItem(kRasterLabel)->EnableWindow(FALSE);
  GetDlgItem(kLineOverlap)->EnableWindow(FALSE);
  GetDlgItem(kLineMerge)->EnableWindow(FALSE);
  GetDlgItem(kLinePicture)->ShowWindow(SW_HIDE);

  Image_Slider.SetRange(0, kMostImagePosition);
  // Each step is 10 dpi above 100. A setting of 250 gives position 15, and so does 255, which OK
  // then stores as 250; 700 is held at position 50, which is 600 dpi.
  Image_Position = cfg.Raster_Dpi > 100 ? std::min((cfg.Raster_Dpi - 100) / 10, kMostImagePosition) : 0;
  Image_Text = Dpi_Text(L"分辨率%ddpi", 100 + 10 * Image_Position);

  // This box has no setting behind it: it is ticked on each opening and OnOK does not store it.
  Frame_Kinds[0] = 1;
  Frame_Kinds[1] = cfg.Frames_Loose_Lines;
  Frame_Kinds[2] = cfg.Frames_All_Blocks;
  Frame_Kinds[3] = cfg.Frames_Rect_Blocks;
  Exclude_Empty = cfg.Exclude_Empty_Rects;

  // Has to come before Update_Turn_Pictures, which starts by reading the controls and would
  // overwrite the freshly loaded members with the defaults still on show.
  UpdateData(FALSE);
  Update_Turn_Pictures();
  return TRUE;
}

BOOL Dlg_Setting::PreTranslateMessage(MSG* msg) {
  // The tooltip control sees mouse messages only if they are relayed to it, and that is done
  // before the base class can consume them.
  Tips.RelayEvent(msg);
  return CDialog::PreTranslateMessage(msg);
}

// Shows the turn choice only when pages are forced to one orientation. It reads the controls
// first, so both the radio handlers and OnInitDialog can call it without passing a state.
void Dlg_Setting::Update_Turn_Pictures() {
  if (!UpdateData(TRUE)) return;
  const bool turned = Orientation == 1 || Orientation == 2;
  for (int id : {kTurnClockwise, kTurnCounter, kTurnPicture1, kTurnPicture2})
    GetDlgItem(id)->ShowWindow(turned ? SW_SHOW : SW_HIDE);
  if (!turned) return;
  // Orientation 1 uses row 0 (743 and 744) and orientation 2 uses row 1 (745 and 742). The return
  // above keeps other values from indexing the table.
  Turn_Picture1.Set_Bitmap(kTurnBitmaps[Orientation - 1][0]);
  Turn_Picture2.Set_Bitmap(kTurnBitmaps[Orientation - 1][1]);
}

// Lets a click on a picture act like its radio button. Reading everything first keeps the user's
// other changes when the members are shown again.
void Dlg_Setting::Set_Turn(int turn) {
  if (!UpdateData(TRUE)) return;
  Turn = turn;
  UpdateData(FALSE);
}

void Dlg_Setting::Show_Line_Mode() {
  if (!UpdateData(TRUE)) return;
  Line_Picture.Set_Bitmap(kBitmapLinesOverlap + Line_Mode);
}

void Dlg_Setting::OnHScroll(UINT code, UINT position, CWnd* bar) {
  // What the user changed elsewhere is read first, so showing the members again keeps it.
  if (bar != nullptr && UpdateData(TRUE)) {
    switch (bar->GetDlgCtrlID()) {
      case kVectorSlider:
        Vector_Text = Dpi_Text(L"矢量%ddpi", Slider_To_Dpi(Vector_Position));
        // The raster position may not exceed the vector one. With raster at 60, moving vector to
        // 40 pulls raster down to 40 and replaces its label.
        if (Vector_Position < Raster_Position) {
          Raster_Position = Vector_Position;
          Raster_Text = Dpi_Text(L"光栅%ddpi", Slider_To_Dpi(Raster_Position));
        }
        break;
      case kRasterSlider:
        Raster_Text = Dpi_Text(L"光栅%ddpi", Slider_To_Dpi(Raster_Position));
        // The same rule from the other side: raising raster above vector takes vector up with it.
        if (Vector_Position < Raster_Position) {
          Vector_Position = Raster_Position;
          Vector_Text = Dpi_Text(L"矢量%ddpi", Slider_To_Dpi(Vector_Position));
        }
        break;
      case kImageSlider:
        Image_Text = Dpi_Text(L"分辨率%ddpi", 100 + 10 * Image_Position);
        break;
      default:
        break;
    }
    UpdateData(FALSE);
  }
  CDialog::OnHScroll(code, position, bar);
}

void Dlg_Setting::On_All_Blocks_As_Frames() {
  if (!UpdateData(TRUE)) return;
  // The two block kinds exclude each other, and the box just ticked wins. Unticking it leaves the
  // other one alone; On_Rect_Blocks_As_Frames mirrors this.
  if (Frame_Kinds[2] != 0) Frame_Kinds[3] = 0;
  UpdateData(FALSE);
}

void Dlg_Setting::On_Rect_Blocks_As_Frames() {
  if (!UpdateData(TRUE)) return;
  if (Frame_Kinds[3] != 0) Frame_Kinds[2] = 0;
  UpdateData(FALSE);
}

HBRUSH Dlg_Setting::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  // The base class supplies the brush and runs first, so the text colours set below are the ones
  // that last.
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  if (window == nullptr) return brush;
  const int id = window->GetDlgCtrlID();
  if (id == kVectorLabel || id == kRasterLabel || id == kImageLabel) dc->SetTextColor(kLabelColour);
  if (std::find(std::begin(kGroups), std::end(kGroups), id) != std::end(kGroups)) dc->SetTextColor(kGroupColour);
  return brush;
}

void Dlg_Setting::OnOK() {
  if (!UpdateData(TRUE)) return;
  BPlot_Cfg& cfg = G_BPlot_Cfg;
  cfg.Open_Folder_After = Open_Folder;
  cfg.Open_Merged_Pdf = Open_Merged_Pdf;
  cfg.Plot_Lineweights = Line_Weights;
  cfg.Plot_Transparency = Transparency;
  cfg.Host_Plot_Stamp = Plot_Stamp;
  cfg.Plot_Outer_Edge = Outer_Edge;
  cfg.Text_To_Geometry = Text_To_Geometry;
  cfg.Pdf_Lines_Overlap = Line_Mode == 0 ? 1 : 0;
  cfg.Vector_Dpi_Slider = Vector_Position;
  cfg.Raster_Dpi_Slider = Raster_Position;
  cfg.Pdf_Orientation = Orientation;
  cfg.Pdf_Turn = Turn;
  cfg.Pdf_Layers = Layers;
  // Reverses the conversion made on opening: position 15 is stored as 250, and the result lies
  // between 100 and 600.
  cfg.Raster_Dpi = Image_Position * 10 + 100;
  cfg.Frames_Loose_Lines = Frame_Kinds[1];
  cfg.Frames_All_Blocks = Frame_Kinds[2];
  cfg.Frames_Rect_Blocks = Frame_Kinds[3];
  cfg.Exclude_Empty_Rects = Exclude_Empty;
  EndDialog(IDOK);
}

void Show_Plot_Settings_Dialog() {
  // Declared before the dialog so that it is destroyed after it and covers the dialog's whole
  // life.
  Plugin_Resource_Scope resources;
  Dlg_Setting dialog(gdsw_gcadMainWnd());
  dialog.DoModal();
}
