// Registration of the frame-marker entity classes.
#include "core/command_table.h"
#include "core/neighbour_services.h"
#include "gcad/rx/gcrx_object.h"

namespace {
// Kept at file scope so that the delete function can hand back the very descriptors that
// registration created.
GcRxClass* g_temp_plot_rec = nullptr;
GcRxClass* g_temp_plot_rec2 = nullptr;
}  // namespace

void Register_Frame_Marker_Classes() {
  g_temp_plot_rec = newGcRxClass(L"Temp_PlotRec", L"AcDbEntity", 0, nullptr, L"TEMP_PLOTREC", kClassAppName);
  g_temp_plot_rec2 = newGcRxClass(L"Temp_PlotRec2", L"AcDbEntity", 0, nullptr, L"TEMP_PLOTREC2", kClassAppName);
}

void Delete_Frame_Marker_Classes() {
  deleteGcRxClass(g_temp_plot_rec);
  deleteGcRxClass(g_temp_plot_rec2);
  // Both pointers are cleared so that neither keeps the address of a deleted descriptor.
  g_temp_plot_rec = g_temp_plot_rec2 = nullptr;
}
