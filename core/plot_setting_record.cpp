// The plot settings record in the working drawing.
#include "core/bplot_cfg.h"
#include "core/drawing_records.h"
#include "core/plot_setting.h"

namespace {
constexpr const wchar_t* kRecord = L"DWG_PLOT_SETTING";
}  // namespace

void DWG_PLOT_SETTING::Load_From_Drawing() {
  // Transfer leaves fields newer than the stored version as they are, so the defaults must be in
  // place before it runs.
  Set_Defaults();
  resbuf* chain = Read_Named_Xrecord(kRecord);
  if (chain == nullptr) {
    Copy_From(G_BPlot_Cfg.Plot_Setting);
    return;
  }
  const resbuf* cursor = chain;
  int version = 0;
  if (Rb_Read_Int(cursor, version)) {
    Rb_Fields_In fields(cursor, version);
    Transfer(fields);
  }
  gcutRelRb(chain);
  if (Margin < -100 || Margin > 100) Margin = 0;
  if (Default_Scale <= 0.00001) Default_Scale = 1.0;
  Auto_Scale = 0;
}

void DWG_PLOT_SETTING::Save_To_Drawing() {
  Xrecord_Slot slot;
  resbuf* tail = Replace_Named_Xrecord(slot, kRecord);
  if (tail == nullptr) return;
  // The version goes first, as Load_From_Drawing reads it before the fields and gates them by it.
  tail->resval.rlong = G_Program_Version;
  Rb_Fields_Out fields(tail);
  Transfer(fields);
  Finish_Named_Xrecord(slot);
  // Copy_From keeps the global record's own prefix, start number, suffix, digits, Reserved_Flag
  // and Plot_Style_Table.
  G_BPlot_Cfg.Plot_Setting.Copy_From(*this);
}
