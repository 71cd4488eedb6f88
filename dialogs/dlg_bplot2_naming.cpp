// The frame-type batch dialog: file names from the sequence numbering and the naming rules, and the plot order.
#include <algorithm>

#include "core/text_helper.h"
#include "dialogs/dlg_bplot2.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_order2.h"
#include "frames/sheet_names.h"
#include "frames/tk_definitions.h"

// Composes file names from the library's numbering and each frame's rule name, and applies a
// changed numbering or plot order to the list. A name can contain its row's number, so names have
// to be made again when rows move while numbers are inserted. Apply_Numbering_And_Order therefore
// sorts first and renames afterwards.
void Dlg_BPlot2::Make_File_Names() {
  for (int row = 0; row < Row_Count(); ++row) Make_Row_File_Name(*Job.Frames[static_cast<std::size_t>(row)], row);
  Mark_Duplicate_Names();
}

void Dlg_BPlot2::Make_Row_File_Name(Plot_Drawing2& frame, int row) {
  Make_File_Name(frame);
  const TK_Numbering_Setting& numbering = G_TK_Library.Numbering_Setting;
  // "???" stands for the drawing's name, so that each drawing gets its own.
  CString prefix = numbering.Number_Prefix;
  if (prefix.CompareNoCase(L"???") == 0) prefix = G_Drawing_Helper.Drawing_Name();
  CString name = prefix;
  // Prefix A, start number 5, 3 digits and separator "-" give row 2 the beginning A007-, followed
  // by the rule name.
  if (numbering.Insert_Number != 0) {
    // Counted wide: a start number near the largest int must not overflow.
    name += Format_Zero_Padded(static_cast<long long>(row) + numbering.Start_Number,
                               std::clamp(numbering.Number_Digits, 1, 5));
    name += numbering.Number_Separator;
  }
  name += frame.Rule_Name;
  Clean_File_Name(name, true);
  frame.File_Name = name;
  Show_File_Name(row);
}

void Dlg_BPlot2::Apply_Numbering_And_Order(const TK_Numbering_Setting& numbering, int order_mode, int order_picture) {
  // Must be worked out before the settings are overwritten below, or no change would be found.
  const bool order_changed = order_mode != Settings.Order_Mode || order_picture != Settings.Order_Pattern;
  {
    Document_Lock lock;
    Settings.Order_Mode = order_mode;
    Settings.Order_Pattern = order_picture;
    if (order_changed) {
      Order_Frames2(Job.Frames, order_mode != 0, order_picture);
      for (int row = 0; row < Row_Count(); ++row) {
        Job.Frames[static_cast<std::size_t>(row)]->Set_Marker(row + 1, 0);
        List.SetItemState(row, 0, LVIS_SELECTED);
        Show_Row_Texts(row);
      }
      Mark_Duplicate_Drawing_Numbers();
      Mark_Duplicate_Names();
      Check_Titles();
      G_Drawing_Helper.Regen();
    }
  }
  TK_Numbering_Setting& current = G_TK_Library.Numbering_Setting;
  const bool numbering_changed =
      numbering.Insert_Number != current.Insert_Number || numbering.Number_Prefix != current.Number_Prefix ||
      numbering.Start_Number != current.Start_Number || numbering.Number_Separator != current.Number_Separator ||
      numbering.Number_Digits != current.Number_Digits;
  // With an unchanged numbering, new names are still needed if the order changed and numbers are
  // inserted.
  if (!numbering_changed && !(numbering.Insert_Number != 0 && order_changed)) return;
  // Stored before the names are made: Make_Row_File_Name reads the library's numbering, not the
  // argument.
  current = numbering;
  Make_File_Names();
  Auto_Size_Column(List, kFileName, this);
}
