// The outer frame command and its settings dialog "生成外框设置".
#include "tools/outer_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/window_watcher_state.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "mfc/extension_module.h"
#include "plot/command_guard.h"
#include "tools/tool_commands.h"

namespace {

constexpr int kTemplate = 831;
// The three radio buttons are in the order of the mode numbers: DDX_Radio turns the first into 0,
// the next into 1 and the last into 2, the values Outer_Frame_Box tests.
constexpr int kNo_Offset = 928;
constexpr int kFixed_Offset = 929;
constexpr int kPercent_Offset = 930;
constexpr int kOffset_Edit = 202;
constexpr int kPercent_Edit = 203;
constexpr int kPercent_Label = 230;
constexpr int kNormalise = 942;

// The picking flag is cleared however the selection ends.
class Outer_Frame_Picking {
 public:
  Outer_Frame_Picking() { G_Outer_Frame_Picking = true; }
  ~Outer_Frame_Picking() { G_Outer_Frame_Picking = false; }
  // Not copyable, as a copy's destructor would clear the flag while the selection is still
  // running.
  Outer_Frame_Picking(const Outer_Frame_Picking&) = delete;
  Outer_Frame_Picking& operator=(const Outer_Frame_Picking&) = delete;
};

}  // namespace

// Widens the box by the same distance on all four sides, then, if asked, grows one side to the
// proportion of root 2 to 1. Mode 0 adds no distance.
Outer_Box Outer_Frame_Box(Outer_Box box, int mode, double offset, double percent, int normalise) {
  double d = 0;
  if (mode == 1) d = offset;
  // The percentage is of the shorter side: a box of 400 x 200 with 10 gives d = 20, hence 440 x
  // 240.
  if (mode == 2) d = std::min(box.X2 - box.X1, box.Y2 - box.Y1) * percent / 100.0;
  box.X1 -= d;
  box.Y1 -= d;
  box.X2 += d;
  box.Y2 += d;
  if (normalise == 0) return box;
  const double root2 = std::sqrt(2.0);
  double w = box.X2 - box.X1, h = box.Y2 - box.Y1;
  const double cx = (box.X1 + box.X2) / 2.0, cy = (box.Y1 + box.Y2) / 2.0;
  // The longer direction stays the longer one, and only the side that falls short grows, so the
  // contents stay enclosed. 300 x 100 becomes 300 x 212.1; 200 x 180 becomes 254.6 x 180.
  if (h <= w) {
    if (w >= root2 * h)
      h = w / root2;
    else
      w = root2 * h;
  } else {
    if (w >= h / root2)
      h = root2 * w;
    else
      w = h / root2;
  }
  // Built around the old centre, so the growth is shared equally by both sides.
  return {cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0};
}

// Draws one rectangle per selection. False comes only from an ended selection and stops the loop
// in Run_Outer_Frame.
bool Make_Outer_Frame() {
  GcDbObjectIdArray ids;
  {
    Outer_Frame_Picking picking;
    if (!G_Drawing_Helper.Select(L"\n选择图形：( 按S键设置 )", ids, false, false)) return false;
  }
  GcDbExtents extents;
  G_Ucs_Context.Ids_Extents(extents, ids);
  // Nothing measurable (only entities without extents): no rectangle, and the next selection is asked for.
  if (extents.isEmpty()) return true;
  // The settings are read now, so that a change made with S during the selection counts.
  const Outer_Box box =
      Outer_Frame_Box({extents.minPoint().x, extents.minPoint().y, extents.maxPoint().x, extents.maxPoint().y},
                      G_BPlot_Cfg.Outer_Frame_Mode, G_BPlot_Cfg.Outer_Frame_Offset, G_BPlot_Cfg.Outer_Frame_Percent,
                      G_BPlot_Cfg.Outer_Frame_Normalise);
  std::vector<GcGePoint2d> corners = {GcGePoint2d(box.X1, box.Y1), GcGePoint2d(box.X2, box.Y1),
                                      GcGePoint2d(box.X2, box.Y2), GcGePoint2d(box.X1, box.Y2)};
  // The box was measured in the UCS, so each corner is converted by itself; in a rotated UCS the
  // rectangle comes out rotated in the world.
  for (GcGePoint2d& corner : corners) G_Ucs_Context.To_Wcs_2d(corner);
  // Added after the conversion, so that the closing point equals the first one exactly.
  corners.push_back(corners.front());
  (void)G_Drawing_Helper.Add_Polyline(corners, 0.0, kKeep_Colour, GcDbObjectId(), GcDbObjectId());
  return true;
}

void Run_Outer_Frame() {
  Command_Frame frame;
  G_Ucs_Context.Enter_View_Ucs(false);
  while (Make_Outer_Frame()) {
  }
}

void Show_Outer_Frame_Setting() {
  Plugin_Resource_Scope resources;
  Dlg_Rec_Setting dialog(gdsw_gcadMainWnd());
  (void)dialog.DoModal();
}

// ---- the settings dialog

BEGIN_MESSAGE_MAP(Dlg_Rec_Setting, CDialog)
ON_BN_CLICKED(kNo_Offset, &Dlg_Rec_Setting::On_No_Offset)
ON_BN_CLICKED(kFixed_Offset, &Dlg_Rec_Setting::On_Fixed_Offset)
ON_BN_CLICKED(kPercent_Offset, &Dlg_Rec_Setting::On_Percent_Offset)
END_MESSAGE_MAP()

Dlg_Rec_Setting::Dlg_Rec_Setting(CWnd* parent) : CDialog(kTemplate, parent) {}
Dlg_Rec_Setting::~Dlg_Rec_Setting() = default;

void Dlg_Rec_Setting::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Mode is exchanged before the numbers, so it is already up to date when a number that cannot be
  // read stops the exchange.
  DDX_Radio(dx, kNo_Offset, Mode);
  DDX_Text(dx, kOffset_Edit, Offset);
  DDX_Text(dx, kPercent_Edit, Percent);
  DDX_Check(dx, kNormalise, Normalise);
}

BOOL Dlg_Rec_Setting::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Mode = G_BPlot_Cfg.Outer_Frame_Mode;
  Offset = G_BPlot_Cfg.Outer_Frame_Offset;
  Percent = G_BPlot_Cfg.Outer_Frame_Percent;
  Normalise = G_BPlot_Cfg.Outer_Frame_Normalise;
  // Shows the values just loaded, and must precede Update_Edits, which reads the controls back
  // into the members.
  UpdateData(FALSE);
  Update_Edits();
  return TRUE;
}

void Dlg_Rec_Setting::Update_Edits() {
  // When a number cannot be read, the last good values are written back to the controls, while the
  // newly clicked mode stays.
  if (!UpdateData(TRUE)) UpdateData(FALSE);
  if (CWnd* edit = GetDlgItem(kOffset_Edit)) edit->EnableWindow(Mode == 1);
  if (CWnd* edit = GetDlgItem(kPercent_Edit)) edit->EnableWindow(Mode == 2);
  if (CWnd* label = GetDlgItem(kPercent_Label)) label->EnableWindow(Mode == 2);
}

void Dlg_Rec_Setting::On_No_Offset() { Update_Edits(); }
void Dlg_Rec_Setting::On_Fixed_Offset() { Update_Edits(); }
void Dlg_Rec_Setting::On_Percent_Offset() { Update_Edits(); }

void Dlg_Rec_Setting::OnOK() {
  // An unreadable number keeps the dialog open and the configuration unchanged.
  if (!UpdateData(TRUE)) return;
  // A distance of zero is the same as no offset, so it is stored as mode 0: fixed offset with 0
  // shows "no offset" next time.
  if ((Mode == 1 && Offset == 0.0) || (Mode == 2 && Percent == 0.0)) Mode = 0;
  G_BPlot_Cfg.Outer_Frame_Mode = Mode;
  G_BPlot_Cfg.Outer_Frame_Offset = Offset;
  G_BPlot_Cfg.Outer_Frame_Percent = Percent;
  G_BPlot_Cfg.Outer_Frame_Normalise = Normalise;
  EndDialog(IDOK);
}
