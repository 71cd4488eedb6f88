/*
 * Answers questions about an output type from one constant table whose rows stand in the order of
 * the type codes. Find_Output_Type turns a code into a row, Has_Plot_Device builds on that lookup,
 * and the type in use is read from the shared plot settings.
 */
#include "plot/output_types.h"

#include <algorithm>
#include <iterator>

#include "core/plot_setting.h"

namespace {

using gcad_plot::Output_Type;

// In the order of the codes.
constexpr Output_Type_Names kOutput_Types[] = {
    {Output_Type::Pdf, L"pdf", L"PDF", L"DWG to PDF 1.0", L"", L"DWG to PDF", L"1", L"FILE:", 0},
    {Output_Type::Dwf, L"dwf", L"DWF", L"dwf 6.0", L"", L"DWF6 ePlot", L"6", L"FILE:", 1},
    {Output_Type::Jpg, L"jpg", L"JPG", L"Icad Raster JEPG.1.0", L"", L"JPEG 1.0", L"1", L"FILE:", 2},
    {Output_Type::Png, L"png", L"PNG", L"Icad Raster PNG.1.0", L"", L"PNG", L"1", L"FILE:", 2},
    {Output_Type::Plt, L"plt", L"PLT", L"HPGL-2 1.0", L"HP DesignJet 800  by Pelvarn(Initialized)",
     L"HP DesignJet 800  by Pelvarn(Initialized)", L"1", L"WSD-3f58a4a6-337d-40f5-a9c1-3b0239193350", 3},
    {Output_Type::Eps, L"eps", L"EPS", L"eps 1.0", L"EPS 3.0 driver", L"EPS 3.0", L"1", L"FILE:", 4},
    {Output_Type::Dwg, L"dwg", L"DWG", L"", L"", L"", L"", L"", 4},
};

}  // namespace

const Output_Type_Names* Find_Output_Type(Output_Type type) {
  const int code = static_cast<int>(type);
  // The code is the row index, so a negative code or one past the table must be turned away before
  // indexing.
  if (code < 0 || code >= static_cast<int>(std::size(kOutput_Types))) return nullptr;
  return &kOutput_Types[code];
}

bool Has_Plot_Device(Output_Type type) { return Find_Output_Type(type) != nullptr && type != Output_Type::Dwg; }

Output_Type Nearest_Output_Type(Output_Type type) {
  // A code of -1 becomes 0, the PDF row, and 9 becomes DWG, the last one.
  return static_cast<Output_Type>(std::clamp(static_cast<int>(type), 0, static_cast<int>(Output_Type::Dwg)));
}

Output_Type Current_Output_Type() {
  return G_Dwg_Plot_Setting != nullptr ? G_Dwg_Plot_Setting->Output_Type : Output_Type::Pdf;
}
