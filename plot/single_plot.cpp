// Single-sheet plotting: the pick commands, the one-frame job, the output file and the second attempt.
#include "plot/single_plot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/text_helper.h"
#include "core/window_watcher_state.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_filters.h"
#include "frames/frame_records.h"
#include "frames/job_services.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/prompts.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_plot.h"
#include "plot/command_guard.h"
#include "plot/default_style.h"
#include "plot/dwg_extract.h"
#include "plot/dwg_styles.h"
#include "plot/job_papers.h"
#include "plot/one_sheet.h"
#include "plot/output_types.h"
#include "plot/plot_commands.h"
#include "plot/plot_preparation.h"
#include "win/message_box.h"
#include "win/shell.h"

CString G_Single_Deferred_Path;
CString G_Single_Deferred_Media;
bool G_Single_Deferred_Upright = false;
int G_Single_Deferred_Sign = 1;
bool G_Single_Deferred_Layout = false;
DWG_PLOT_SETTING G_Single_Deferred_Setting;
Layout_Device G_Single_Deferred_Device;

using gcad_plot::Output_Type;

namespace {

// S and Tab act only while a pick prompt of these commands waits.
class Picking_Scope {
 public:
  // The flag lives as long as the scope, so leaving the prompt by a pick, a cancel or an error
  // clears it.
  Picking_Scope() { G_Single_Plot_Picking = true; }
  ~Picking_Scope() { G_Single_Plot_Picking = false; }
  Picking_Scope(const Picking_Scope&) = delete;
  Picking_Scope& operator=(const Picking_Scope&) = delete;
};

// The drawing's plot settings in the default record, which the plot engine reads meanwhile; the record it read
// before (an open batch dialog's own) is pointed at again afterwards.
class Single_Settings {
 public:
  // The old pointer is kept before the redirect. The default record is filled from the drawing
  // first, so whoever follows the pointer finds current values.
  Single_Settings() : previous_(G_Dwg_Plot_Setting) {
    G_Default_Plot_Setting.Load_From_Drawing();
    G_Dwg_Plot_Setting = &G_Default_Plot_Setting;
  }
  // Takes a record that is already filled, such as the parked settings of a second attempt, and
  // reads nothing from the drawing.
  explicit Single_Settings(DWG_PLOT_SETTING& setting) : previous_(G_Dwg_Plot_Setting) { G_Dwg_Plot_Setting = &setting; }
  ~Single_Settings() { G_Dwg_Plot_Setting = previous_; }
  Single_Settings(const Single_Settings&) = delete;
  Single_Settings& operator=(const Single_Settings&) = delete;

 private:
  DWG_PLOT_SETTING* previous_;
};

// The temporary one-frame job that G_Plot_Job points at while the sheet is plotted.
class Single_Job {
 public:
  explicit Single_Job(std::unique_ptr<Plot_Drawing1> frame) : job_(New_Plot_Job()), previous_(G_Plot_Job) {
    // The plain pointer is taken before the move, which leaves the parameter empty; the job owns
    // the frame from then on, and frame_ is valid as long as the job lives.
    frame_ = frame.get();
    Job_Selected(*job_).push_back(frame_);
    Job_Frames(*job_).push_back(std::move(frame));
    G_Plot_Job = job_;
  }
  ~Single_Job() {
    // The global is pointed back before the job is deleted, so it does not refer to a deleted job.
    G_Plot_Job = previous_;
    Delete_Plot_Job(job_);
  }
  Single_Job(const Single_Job&) = delete;
  Single_Job& operator=(const Single_Job&) = delete;
  Plot_Job& Job() { return *job_; }
  Plot_Drawing1& Frame() { return *frame_; }

 private:
  Plot_Job* job_;
  Plot_Job* previous_;
  Plot_Drawing1* frame_ = nullptr;
};

HWND Owner() { return Main_Window_Handle(); }

bool Opens_After_Plot(Output_Type output_type) {
  return output_type != Output_Type::Plt && output_type != Output_Type::Eps;
}

// The layout gets the device it had before the sheet; G_Layout_Device is left as the sheet found it, and a
// batch dialog still being edited gets its own device again, its files written anew.
void Give_Device_Back(const Layout_Device& found) {
  // Order matters: the restore works on what Save_Current kept in G_Layout_Device, so the found
  // value may overwrite it only afterwards.
  G_Layout_Device.Restore_And_Clean();
  G_Layout_Device = found;
  (void)File_Dialog_Link().Give_Device_Back();
  (void)Frame_Dialog_Link().Give_Device_Back();
}

void Open_With_Shell(const CString& path) {
  (void)ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

GcGePoint3d Point_Of(const gds_point p) { return GcGePoint3d(p[0], p[1], p[2]); }

}  // namespace

// Gives a path that is free to write: a chosen file that exists is deleted first, and one that
// cannot be deleted brings the dialog up again. A cancel returns false and leaves path unchanged.
bool Ask_Output_File(CString& path) {
  const Output_Type type = Nearest_Output_Type(G_Dwg_Plot_Setting->Output_Type);
  const CString extension = Find_Output_Type(type)->Extension;
  if (G_BPlot_Cfg.Ask_Output_Location != 0 || type == Output_Type::Plt || type == Output_Type::Eps) {
    if (G_Last_File_Folder.IsEmpty()) G_Last_File_Folder = Get_Source_Folder();
    // A DWG extract gets a suffix before its extension, which keeps the proposed name apart from
    // the drawing's own.
    const CString name = G_Drawing_Helper.Drawing_Name() + (type == Output_Type::Dwg ? L"_单页." : L".") + extension;
    for (;;) {
      CString chosen;
      if (!Choose_Save_File(L"文件保存为...", name, extension, chosen)) return false;
      if (Delete_One_File(chosen)) {
        path = chosen;
        return true;
      }
      CString text;
      text.Format(L"文件 < %s >\n\n可能处于打开状态，无法覆盖 ！\n\n请选择其他文件名 !", chosen.GetString());
      MessageBoxW(Owner(), text, L"Kovrin打印", MB_OK | MB_ICONQUESTION);
    }
  }
  const CString folder = Get_Temp_Folder();
  path.Format(L"%s\\%s.%s", folder.GetString(), Make_Time_Stamp_Name(L"BP").GetString(), extension.GetString());
  // Earlier temporary output goes here, before the new file exists; the path above is so far just
  // a name.
  Delete_Files_In_Folder(folder);
  return true;
}

// Plots in stages: frame from the window, paper and scale, layout set-up, output path, plot.
// Returns before the device is saved need no clean-up; later ones must give the device back,
// except after a failed plot, where the second attempt does it.
void Plot_Single_Window(const GcGePoint3d& p1, const GcGePoint3d& p2) {
  Set_Host_Plot_Stamp();
  auto made = std::make_unique<Plot_Drawing1>();
  // The points may come in either order: (500, 0) and (100, 300) give the corners (100, 0) and
  // (500, 300), width 400 and height 300, so not upright. A square is not upright either.
  made->Min_Corner = GcGePoint2d(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
  made->Max_Corner = GcGePoint2d(std::max(p1.x, p2.x), std::max(p1.y, p2.y));
  made->Width = std::fabs(p2.x - p1.x);
  made->Height = std::fabs(p2.y - p1.y);
  made->Upright = made->Height > made->Width;
  (void)Propose_Scale(*made, true);
  // The question may have changed the default scale.
  const DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  made->Scale = setting.Default_Scale;

  MyPaper paper;
  // Without a paper the size checks are skipped and the default scale stays.
  if (made->Choose_Paper(paper, made->Scale, false)) {
    const int l = paper.Long_Side, s = paper.Short_Side;
    CString text;
    // One side over the limit is enough to stop the run; DWF output is exempt.
    if ((l > kLargest_Paper || s > kLargest_Paper) && setting.Output_Type != Output_Type::Dwf) {
      text.Format(L"输出纸张尺寸 %d x %d mm 过大\n\n已超过 5080 mm (即200英寸)\n\n请检查是否打印比例有误\n\n打印退出 !",
                  l, s);
      MessageBoxW(Owner(), text, L"Kovrin打印", MB_OK | MB_ICONQUESTION);
      return;
    }
    if (l < kSmallest_Paper || s < kSmallest_Paper) {
      text.Format(L"输出纸张尺寸 %d x %d mm 过小\n\n可能打印比例有误，或者选择的打印范围有误\n\n是否继续 ?", l, s);
      if (MessageBoxW(Owner(), text, L"Kovrin打印", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    // The larger ratio wins, so that both sides fit. A window 42000 x 28000 on 420 x 297 paper
    // gives 100 and about 94.3, so the scale is 100; for an upright frame the short side is
    // compared with the width.
    made->Scale = std::max(made->Width / (made->Upright ? s : l), made->Height / (made->Upright ? l : s));
  }

  // The layout device as this sheet finds it: the user's, or an open batch dialog's.
  const Layout_Device found = G_Layout_Device;
  // The copy in found must be taken first, since saving changes G_Layout_Device itself.
  G_Layout_Device.Save_Current();
  // made is empty after this line; the frame is reached through the job from here on.
  Single_Job single(std::move(made));
  Plot_Drawing1& frame = single.Frame();
  const bool layout = G_Drawing_Helper.In_Paper_Space();
  (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 0);
  Restore_Filedia filedia;
  Assign_Papers(single.Job(), setting.Default_Scale, true, false);

  CString media;
  {
    Document_Lock lock;
    Page_Setup setup;
    media = setup.Set_Media(frame.Paper_Name, frame.Upright);
    const int style = Find_Default_Style(setup);
    G_Plot_Style_Index = style;
    (void)setup.Set_Style_Table(style);
    // The index may be negative or beyond the list; then the remembered style name stays as it
    // was.
    if (style >= 0 && style < static_cast<int>(setup.Style_Tables().size()))
      G_BPlot_Cfg.Last_Plot_Style = setup.Style_Tables()[static_cast<std::size_t>(style)];
    setup.Set_Window(frame.Min_Corner, frame.Max_Corner, frame.Scale, false);
    setup.Reset_Rotation();
    setup.Close_Layout();
  }

  CString path;
  // The layout already carries this sheet's set-up here, so a cancel has to undo it.
  if (!Ask_Output_File(path)) {
    Give_Device_Back(found);
    return;
  }
  const MyPaper* sheet_paper = Find_Paper_By_Name(Job_Papers(single.Job()), frame.Paper_Name);
  const CString vector_offset = Paper_Offset_Answer(sheet_paper, frame.Width, frame.Height);
  CString raster_scale, raster_offset;
  Raster_Answers(sheet_paper, frame.Width, frame.Height, raster_scale, raster_offset);
  if (Plot_One_Sheet(layout, path, setting.Plot_Signatures, frame.Upright, media, vector_offset, raster_scale,
                     raster_offset)) {
    if (Opens_After_Plot(setting.Output_Type)) Open_With_Shell(path);
    Give_Device_Back(found);
    return;
  }
  // The second attempt gives the device back; until then the layout keeps this sheet's.
  G_Single_Deferred_Path = path;
  G_Single_Deferred_Media = media;
  G_Single_Deferred_Sign = setting.Plot_Signatures;
  G_Single_Deferred_Upright = frame.Upright;
  G_Single_Deferred_Layout = layout;
  G_Single_Deferred_Setting = setting;
  G_Single_Deferred_Device = found;
  // The escapes go first, to end whatever command is still waiting, so that the standby command
  // arrives at an empty prompt.
  Queue_To_Document(Esc_Esc_String());
  Queue_To_Document(L"SinglePlot_Plot_Standby\n");
}

void Run_SinglePlot_SelectP() {
  Command_Frame command;
  gds_point first = {0, 0, 0};
  // A point leaves the loop and a cancel or error ends the command; another answer, such as the
  // keyword S or a plain Enter, brings the prompt up again.
  for (;;) {
    (void)gcedInitGet(0, L"S");
    int status = RTNONE;
    {
      Picking_Scope picking;
      status = gcedGetPoint(nullptr, L"\n选择打印范围第一点：( 按Tab键-->选择打印图形 ) ( 按S键设置 )", first);
    }
    if (status == RTNORM) break;
    if (status == RTCAN || status == RTERROR) return;
  }
  gds_point second = {0, 0, 0};
  if (gcedGetCorner(first, L"\n选择第二点：", second) != RTNORM) return;
  // Loaded after the picks, so the plot takes the settings the drawing holds by then.
  Single_Settings settings;
  // DWG output is an extract of the window and needs no paper, layout device or job; the other
  // types are plotted.
  if (G_Dwg_Plot_Setting->Output_Type != Output_Type::Dwg) {
    Plot_Single_Window(Point_Of(first), Point_Of(second));
    return;
  }
  CString path;
  if (!Ask_Output_File(path)) return;
  Style_Rename_Guard styles;
  (void)Export_Window_Dwg_3D(Point_Of(first), Point_Of(second), path, true, false);
}

void Run_SinglePlot_SelectW() {
  Command_Frame command;
  GcDbObjectIdArray ids;
  bool selected = false;
  {
    Picking_Scope picking;
    selected =
        G_Drawing_Helper.Select(L"\n选择要打印的图形：( 按Tab键-->点选打印范围 ) ( 按S键设置 )", ids, false, false);
  }
  // A cancelled selection and an empty one both end here, before the settings are loaded.
  if (!selected || ids.empty()) return;
  GcDbExtents extents;
  G_Ucs_Context.Ids_Extents(extents, ids);
  const GcGePoint3d lower = extents.minPoint();
  const GcGePoint3d upper = extents.maxPoint();
  // Objects that measure nothing give no window.
  if (!(upper.x >= lower.x) || !(upper.y >= lower.y)) return;
  Single_Settings settings;
  if (G_Dwg_Plot_Setting->Output_Type != Output_Type::Dwg) {
    Plot_Single_Window(lower, upper);
    return;
  }
  // The path is settled before the export begins, so a cancel here writes nothing.
  CString path;
  if (!Ask_Output_File(path)) return;
  Style_Rename_Guard styles;
  (void)Export_Selection_Dwg(lower, upper, ids, path, true, false);
}

void Run_SinglePlot_Plot_Standby() {
  // Typed with nothing parked: there is no sheet to plot, and no device to give back.
  if (G_Single_Deferred_Path.IsEmpty()) return;
  Command_Frame command;
  // The parked path is emptied before the attempt, so a sheet gets one second attempt: if it fails
  // again, or the command is typed again, nothing is left to repeat.
  const CString path = G_Single_Deferred_Path;
  G_Single_Deferred_Path.Empty();
  {
    // The settings parked with the sheet are used rather than the drawing's, which may have
    // changed since.
    Single_Settings settings(G_Single_Deferred_Setting);
    (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 0);
    Restore_Filedia filedia;
    const bool written = Plot_One_Sheet(G_Single_Deferred_Layout, path, G_Single_Deferred_Sign,
                                        G_Single_Deferred_Upright, G_Single_Deferred_Media, L"", L"", L"");
    // A file that is still missing is not opened.
    if (written && Opens_After_Plot(G_Single_Deferred_Setting.Output_Type)) Open_With_Shell(path);
    Queue_To_Document(CString(L"KV_BatchPlot_1\n") + Esc_Esc_String());
    // Done after success and failure alike, while the parked settings are still the active ones;
    // they are switched back when the block ends.
    Give_Device_Back(G_Single_Deferred_Device);
  }
}
