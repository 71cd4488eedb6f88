#include "plot/output_types.h"

#include <iterator>

namespace {

using gcad_plot::Output_Type;

// In the order of the codes.
constexpr Output_Type_Names kOutput_Types[] = {
    {Output_Type::Pdf, L"pdf", L"PDF", L"DWG to PDF 1.0"},
    {Output_Type::Dwf, L"dwf", L"DWF", L"dwf 6.0"},
    {Output_Type::Jpg, L"jpg", L"JPG", L"Icad Raster JEPG.1.0"},
    {Output_Type::Png, L"png", L"PNG", L"Icad Raster PNG.1.0"},
    {Output_Type::Plt, L"plt", L"PLT", L"HPGL-2 1.0"},
    {Output_Type::Eps, L"eps", L"EPS", L"eps 1.0"},
    {Output_Type::Dwg, L"dwg", L"DWG", L""},
};

}  // namespace

const Output_Type_Names* Find_Output_Type(Output_Type type) {
  const int code = static_cast<int>(type);
  if (code < 0 || code >= static_cast<int>(std::size(kOutput_Types))) return nullptr;
  return &kOutput_Types[code];
}

bool Has_Plot_Device(Output_Type type) { return Find_Output_Type(type) != nullptr && type != Output_Type::Dwg; }
