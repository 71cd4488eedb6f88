// The older batch's plot run: markers, the question, the PLT folder, then each area and copy.
#include "core/file_utils.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_markers.h"
#include "gcad/ed/prompts.h"
#include "mfc/afx_window.h"
#include "plot/command_guard.h"
#include "plot/old_batch_plot.h"
#include "plot/old_batch_record.h"
#include "plot/one_sheet.h"
#include "plot/page_setup.h"
#include "plot/style_table_check.h"
#include "win/message_box.h"

namespace {

HWND Main_Window() {
  CWnd* main = gdsw_gcadMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// Draws one numbered marker per area and returns the ids that Erase_Markers needs. The numbers
// start at 1 and match those in the PLT names, as both follow the order of the record.
GcDbObjectIdArray Add_Markers(const KPLOT_SETTING2& record) {
  GcDbObjectIdArray markers;
  // Without a registered marker class nothing is drawn, and the question is asked without numbers
  // on screen.
  if (Temp_PlotRec::desc() == nullptr) return markers;
  Document_Lock lock;
  for (std::size_t i = 0; i < record.First_Corners.size(); ++i) {
    auto* marker = new Temp_PlotRec();
    marker->Number = static_cast<int>(i) + 1;
    marker->Min_Corner = GcGePoint2d(record.First_Corners[i].x, record.First_Corners[i].y);
    marker->Max_Corner = GcGePoint2d(record.Second_Corners[i].x, record.Second_Corners[i].y);
    marker->State = 0;
    marker->View_Aligned = G_Ucs_Context.Active;
    const GcDbObjectId id = G_Drawing_Helper.Append_Entity(marker, kKeep_Colour, true);
    // The database owns a marker once it is appended; one that was refused still belongs to this
    // function and is deleted here.
    if (id.isNull())
      delete marker;
    else
      markers.push_back(id);
  }
  G_Drawing_Helper.Regen();
  return markers;
}

void Erase_Markers(const GcDbObjectIdArray& markers) {
  if (markers.empty()) return;
  Document_Lock lock;
  // These markers belong to no batch dialog: the reactor must not take rows away for them.
  G_Marker_List_Link = false;
  G_Drawing_Helper.Erase_Each(markers);
  G_Marker_List_Link = true;
}

bool Ask_To_Start(const KPLOT_SETTING2& record) {
  const int areas = static_cast<int>(record.First_Corners.size());
  CString text;
  if (record.Plot_To_Plt != 0)
    text.Format(L"共有 %d 张图纸打印，现在开始打印 ？", areas);
  else
    text.Format(L"共有 %d 张图纸打印，打印 %d 份，现在开始打印 ？", areas, record.Copies);
  return MessageBoxW(Main_Window(), text, L"Kovrin批打印", MB_YESNO) == IDYES;
}

}  // namespace

CString Old_Plt_Path(const CString& base, int area) {
  CString path;
  const wchar_t* format = area <= 9 ? L"%s-00%d.%s" : area <= 99 ? L"%s-0%d.%s" : L"%s-%d.%s";
  path.Format(format, base.GetString(), area, L"plt");
  return path;
}

// Expects normalised corners. From (0,0) to (420,297) the test is 420 >= 297, so "L"; a square
// also gives "L". With the corners exchanged it would be -420 >= -297 and give "P".
CString Old_Orientation(bool auto_rotate, const GcGePoint3d& first, const GcGePoint3d& second) {
  if (!auto_rotate) return CString();
  return second.x - first.x >= second.y - first.y ? L"L" : L"P";
}

std::vector<CString> Old_Area_Answers(bool layout, bool to_file, const CString& orientation, const CString& path) {
  // The answers are matched to the prompts by position. The longest list, a layout to a file, has
  // 8 + 10 + 2 + 2 = 22 entries and stays below the limit of Run_Plot_Command.
  std::vector<CString> a = {L"y", L"", L"", L"", L"", orientation, L"", L"W"};
  // The window's corners and the rest of the detailed questions keep what the page setup wrote; a layout
  // asks two more of them than model space.
  a.insert(a.end(), layout ? 10 : 8, CString());
  if (to_file) {
    a.emplace_back(L"Y");
    a.push_back(path);
  } else {
    a.emplace_back(L"N");
  }
  a.emplace_back(L"");
  a.emplace_back(L"Y");
  return a;
}

void Plot_Old_Area(const GcGePoint3d& first, const GcGePoint3d& second, const CString& orientation, bool layout,
                   bool to_file, const CString& path) {
  Document_Lock lock;
  {
    // The inner block ends the life of the page setup before "-plot" starts; the window has to be
    // written by then, because the answers leave its corners blank.
    Page_Setup setup;
    setup.Set_Window(GcGePoint2d(first.x, first.y), GcGePoint2d(second.x, second.y), 0, false);
  }
  (void)Run_Plot_Command(Old_Area_Answers(layout, to_file, orientation, path));
}

bool Run_Old_Batch_Plot(KPLOT_SETTING2& record) {
  // Ordering comes first, since marker numbers, plot sequence and file numbers are all taken from
  // the positions in the record.
  record.Order_Areas();
  if (record.First_Corners.empty()) {
    (void)gcedAlert(L"未找到打印区域 !");
    return false;
  }
  if (!Check_Layout_Style_Table(Main_Window())) return false;
  const GcDbObjectIdArray markers = Add_Markers(record);
  const bool go = Ask_To_Start(record);
  // Erased before the answer is looked at, so the markers go after a No as well and are not on the
  // drawing when it is plotted.
  Erase_Markers(markers);
  if (!go) return false;

  const bool to_file = record.Plot_To_Plt != 0;
  CString base;
  if (to_file) {
    if (!Choose_Folder(Main_Window(), L"请选择放置打印文件的目录：", record.Plt_Folder)) return false;
    // A copy is normalised, so the record keeps the folder in the form in which it was chosen.
    // With folder C:\out and drawing name plan the base is C:\out\plan, and area 7 goes to
    // C:\out\plan-007.plt.
    CString folder = record.Plt_Folder;
    Normalise_Path(folder);
    base.Format(L"%s\\%s", folder.GetString(), G_Drawing_Helper.Drawing_Name().GetString());
  }
  (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 0);
  // Placed after the last early return: with FILEDIA at 0 file names are asked for on the command
  // line, where the prepared answers can supply them.
  Restore_Filedia filedia;
  const bool layout = G_Drawing_Helper.In_Paper_Space();
  const int areas = static_cast<int>(record.First_Corners.size());
  // Copies form the outer loop, which gives collated sets: two copies of three areas plot as 1, 2,
  // 3, 1, 2, 3.
  for (int copy = 0; copy < record.Copies; ++copy)
    for (int j = 1; j <= areas; ++j) {
      const GcGePoint3d first = record.First_Corners[j - 1];
      const GcGePoint3d second = record.Second_Corners[j - 1];
      CString path;
      if (to_file) {
        path = Old_Plt_Path(base, j);
        // A file that stays (held open elsewhere) is left to the host's plot.
        (void)Delete_One_File(path);
      }
      Plot_Old_Area(first, second, Old_Orientation(record.Auto_Rotate != 0, first, second), layout, to_file, path);
    }
  (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 1);
  return true;
}
