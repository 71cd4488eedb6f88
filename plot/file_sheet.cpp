#include "plot/file_sheet.h"

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/plot_setting.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/documents.h"
#include "plot/batch_plot.h"
#include "plot/batch_sheets.h"
#include "plot/device_files.h"
#include "plot/one_sheet.h"
#include "plot/output_types.h"
#include "plot/page_setup.h"
#include "win/win_files.h"

CString Type_Extension(gcad_plot::Output_Type output_type) {
  if (!Has_Plot_Device(output_type)) return CString();
  return CString(L".") + Find_Output_Type(output_type)->Extension;
}

CString Sheet_Path(const CString& folder, const CString& file_name, gcad_plot::Output_Type output_type) {
  return folder + L"\\" + file_name + Type_Extension(output_type);
}

Sheet_Result Plot_File_Sheet(Batch_Sheets& sheets, const Sheet_Frame& frame, const CString& folder,
                             const CString& file_name) {
  const DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  Sheet_Result result;
  result.Path = Sheet_Path(folder, file_name, setting.Output_Type);

  if (!frame.Space.isNull()) G_Drawing_Helper.Activate_Layout_Of(frame.Space);
  // A layout whose floating viewport is active reads as model space: the sheet would get the model answers.
  Switch_To_Paper_Space();
  const bool layout = G_Drawing_Helper.In_Paper_Space();

  Document_Lock lock;
  Page_Setup setup;
  // Another device would plot the sheet in another form, or on paper: the sheet fails before anything moves.
  const CString device = Make_Pc3_Name(setting.Output_Type);
  if (!setup.Set_Device(device)) {
    CString error;
    error.Format(L"无法选用打印设备\"%s\"", device.GetString());
    result.Fail(error);
    return result;
  }
  if (setup.Layout() != nullptr) setup.Layout()->setPlotTransparency(G_BPlot_Cfg.Plot_Transparency != 0);
  const CString media = setup.Set_Media(frame.Paper_Name, frame.Upright);
  (void)setup.Set_Style_Table(G_Plot_Style_Index);
  setup.Set_Window(frame.Min_Corner, frame.Max_Corner, frame.Scale, false);
  setup.Reset_Rotation();
  // The host writes the sheet under its own name, whole or not at all, so its lines name the sheet's file. An old
  // file of that name is moved aside first and put back when the sheet fails: a failed sheet leaves it as it was,
  // and a file left after the plot is this plot's.
  const CString extension = Type_Extension(setting.Output_Type);
  CString aside = folder + L"\\" + file_name + L".kvold" + extension;
  if (aside.GetLength() >= kMax_Output_Path && result.Path.GetLength() < kMax_Output_Path)
    aside = folder + L"\\~kvold" + extension;
  // An old file is seldom there: only one that is is cleared and deleted.
  bool cleared = Get_Path_Kind(aside) == 0 || Delete_One_File(aside);
  bool moved_aside = false;
  if (!cleared) {
    CString error;
    error.Format(L"无法删除旧文件\"%s\"", aside.GetString());
    result.Fail(error);
  } else if (Get_Path_Kind(result.Path) == 1) {
    // An old file marked read-only is replaced, as it was deleted before.
    Clear_Read_Only(result.Path);
    cleared = MoveFileExW(result.Path, aside, MOVEFILE_REPLACE_EXISTING) != FALSE;
    moved_aside = cleared;
    if (!cleared) result.Fail(L"旧文件无法替换，可能处于打开状态");
  }
  setup.Close_Layout();
  if (!cleared) return result;

  sheets.Place_Stamps(frame);
  const MyPaper* paper = frame.Paper ? &*frame.Paper : nullptr;
  const CString vector_offset = Paper_Offset_Answer(paper, frame.Width, frame.Height);
  CString raster_scale, raster_offset;
  Raster_Answers(paper, frame.Width, frame.Height, raster_scale, raster_offset);
  const bool plotted = Plot_One_Sheet(layout, result.Path, setting.Plot_Signatures, frame.Upright, media, vector_offset,
                                      raster_scale, raster_offset);
  // Only an old file this sheet moved aside is there to delete or put back.
  if (moved_aside) {
    if (plotted)
      (void)Delete_One_File(aside);
    else if (Get_Path_Kind(aside) == 1)
      (void)MoveFileExW(aside, result.Path, MOVEFILE_REPLACE_EXISTING);
  }
  result.Written = plotted;
  if (!plotted)
    result.Fail(result.Path.GetLength() >= kMax_Output_Path ? L"文件名长度（路径+文件名）超过了限值"
                                                            : L"打印没有写出此文件");
  return result;
}
