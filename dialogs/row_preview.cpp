/*
 * Previews one row of a batch list in the host's plot preview and tells the caller which row comes
 * next. Preview_One_Row sets up the page, hides the dialog and runs the preview;
 * Browsed_Preview_Row then reads the shared preview state, and End_Row_Preview resets that state
 * and shows the dialog. The dialog stays hidden between rows, so End_Row_Preview must follow the
 * last one.
 */
#include "dialogs/row_preview.h"

#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "gcad/ed/sysvars.h"
#include "mfc/afx_window.h"
#include "plot/device_files.h"
#include "plot/one_sheet.h"
#include "plot/page_setup.h"
#include "plot/preview_state.h"
#include "win/message_box.h"

bool Preview_One_Row(CWnd& dialog, const Row_Preview_Options& options, const Paper_List& papers,
                     const Row_Preview_Sheet& sheet, int row) {
  const MyPaper* paper = Find_Paper_By_Name(papers, sheet.Paper_Name);
  // A paper that is not in the list passes this test; only a listed one with a side over the limit
  // is refused.
  if (paper != nullptr && (paper->Long_Side > kLargest_Paper || paper->Short_Side > kLargest_Paper)) {
    MessageBoxW(dialog.GetSafeHwnd(),
                L"纸张尺寸过大，已超过 5080 mm (即200英寸)。\n\n请检查是否打印比例有误。\n\n打印预览退出 !",
                L"Kovrin打印预览", MB_ICONQUESTION);
    return false;
  }
  // The preview of PDF keeps the host's own background.
  const bool raster_background =
      options.Output_Type == gcad_plot::Output_Type::Dwf || gcad_plot::Is_Raster(options.Output_Type);
  Document_Lock lock;
  G_Drawing_Helper.Activate_Layout_Of(sheet.Space);
  Page_Setup setup;
  (void)setup.Set_Device(Make_Pc3_Name(options.Output_Type));
  setup.Set_Media(sheet.Paper_Name, sheet.Upright);
  setup.Set_Style_Table(options.Style_Index);
  setup.Set_Window(sheet.Min_Corner, sheet.Max_Corner, sheet.Scale, true);
  setup.Refresh_Lists(sheet.Upright);
  dialog.ShowWindow(SW_HIDE);
  G_Sign_Display = options.Signatures;
  G_Sign_Hide_Unauthorised = 1;
  wchar_t saved[101] = {};
  if (raster_background) {
    (void)gcedGetEnv(L"Plot preview background", saved, 100);
    CString colour;
    colour.Format(L"%d", options.Background);
    (void)gcedSetEnv(L"Plot preview background", colour);
  }
  (void)setup.Preview_Frame(options.Dialog_Kind, row);
  // The background is a setting of the host, not of this preview, so the value read before is put
  // back at once.
  if (raster_background) (void)gcedSetEnv(L"Plot preview background", saved);
  G_Sign_Display = 1;
  G_Sign_Hide_Unauthorised = 0;
  if (sheet.Redraw_Marker) sheet.Redraw_Marker();
  return true;
}

int Browsed_Preview_Row(int dialog_kind, int row) {
  // The kind must match, so that one dialog does not take up a row left by another. With row 3
  // shown, a next row of 3 or -1 gives -1, which ends the caller's loop.
  if (G_Preview_Dialog_Kind == dialog_kind && G_Preview_Next_Row >= 0 && G_Preview_Next_Row != row)
    return G_Preview_Next_Row;
  return -1;
}

void End_Row_Preview(CWnd& dialog) {
  G_Preview_Dialog_Kind = 0;
  G_Preview_Next_Row = -1;
  dialog.ShowWindow(SW_SHOW);
}
