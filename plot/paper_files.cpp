/*
 * Writes the paper description file that lists a batch's papers for a generated plot device.
 * Write_Pmp_File takes the margins from the shared plot settings, writes the header and the paper
 * count, then has Write_Pmp_Paper add a numbered section for each paper and for its rotated twin.
 * G_Dwg_Plot_Setting must be set before either is called. Raster types get sizes in pixels, the
 * others in tenths of a millimetre.
 */
#include "plot/paper_files.h"

#include <cstdlib>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/plot_setting.h"
#include "plot/output_types.h"

namespace {

void Line(Text_Writer& out, const CString& text) {
  Write_Ansi_String(out.Stream(), text);
  out.Stream().Put_Bytes("\n");
}

void Line(Text_Writer& out, const wchar_t* key, long long value) {
  CString text;
  text.Format(L"%s%d", key, static_cast<int>(value));
  Line(out, text);
}

const wchar_t* Pmp_Driver(gcad_plot::Output_Type output_type) {
  const Output_Type_Names* names = Find_Output_Type(output_type);
  return names != nullptr ? names->Pmp_Driver : L"";
}

// Tenths of a millimetre, cut toward zero.
long long Tenths(double mm) { return static_cast<long long>(mm * 10.0); }

// Rounded up unless the fraction is below 0.0001.
long long Pixels(double mm) {
  // The long factor is inches per millimetre: 210 mm at 300 dpi is 2480.3 pixels and becomes 2481.
  return static_cast<long long>(mm * G_BPlot_Cfg.Raster_Dpi * 0.03937007874015748 + 0.9999);
}

}  // namespace

Pmp_Margins Margins_Of(const DWG_PLOT_SETTING& setting) {
  Pmp_Margins m;
  if (setting.Unequal_Margins != 0) {
    for (int i = 0; i < 4; ++i) {
      m.Landscape[i] = setting.Landscape_Margins[i];
      m.Portrait[i] = setting.Portrait_Margins[i];
    }
    // With unequal margins the sign comes from the mode, not from the values.
    m.Positive = setting.Unequal_Margin_Mode == 0;
  } else {
    // The size and the sign are kept apart: a margin of -5 gives four edges of 5 with Positive
    // false, so the paper is not enlarged. Zero counts as not positive too.
    for (int i = 0; i < 4; ++i) m.Landscape[i] = m.Portrait[i] = std::abs(setting.Margin);
    m.Positive = setting.Margin > 0;
  }
  return m;
}

void Add_Margins_To_Paper(double& width, double& length, bool positive, const int margins[4]) {
  if (!positive) return;
  // The margins stand in the order up, down, left, right: with 5 on each side, 420 x 297 becomes
  // 430 x 307.
  width += margins[2] + margins[3];
  length += margins[0] + margins[1];
}

void Write_Pmp_Paper(Text_Writer& out, int entry, const CString& name, double width, double length, bool positive,
                     const int margins[4]) {
  CString section;
  section.Format(L"[CustomPapersize%d]", entry);
  Line(out, section);
  // Entry 1 gets index 5001, so the indexes are as unique as the entries.
  Line(out, L"paperIndex=", entry + 5000);
  Line(out, L"paperName=" + name);
  // Must come before the sizes are written; it changes this call's own copies of width and length.
  Add_Margins_To_Paper(width, length, positive, margins);
  if (gcad_plot::Is_Raster(G_Dwg_Plot_Setting->Output_Type)) {
    // Raster papers carry no edges: the margins only enlarge the paper.
    Line(out, L"paperWidth=", Pixels(width));
    Line(out, L"paperLength=", Pixels(length));
    for (const wchar_t* key : {L"paperUpEdge=0", L"paperDownEdge=0", L"paperLeftEdge=0", L"paperRightEdge=0",
                               L"paperDefaultUnits=2", L"unit=2"})
      Line(out, key);
    return;
  }
  Line(out, L"paperWidth=", Tenths(width));
  Line(out, L"paperLength=", Tenths(length));
  // The edges are written for either sign of the margin; only the paper's size depends on it.
  Line(out, L"paperUpEdge=", Tenths(margins[0]));
  Line(out, L"paperDownEdge=", Tenths(margins[1]));
  Line(out, L"paperLeftEdge=", Tenths(margins[2]));
  Line(out, L"paperRightEdge=", Tenths(margins[3]));
  Line(out, L"paperDefaultUnits=1");
  Line(out, L"unit=1");
}

bool Write_Pmp_File(const Paper_List& papers, const CString& path) {
  const DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  const Pmp_Margins margins = Margins_Of(setting);
  Text_Writer out;
  out.Open(path);
  for (const wchar_t* text : {L"[PMPVersion]", L"version=PMPVER1.0", L"[PMPDetailData]"}) Line(out, text);
  Line(out, CString(L"pmpDriver=") + Pmp_Driver(setting.Output_Type));
  for (const wchar_t* text : {L"pmpsheet=", L"pmpsheetCustom=", L"pmpsheetModify=", L"pmpsheetFilter=", L"pmporiginX=",
                              L"pmporiginY=", L"pmpscaleX=1.0", L"pmpscaleY=1.0"})
    Line(out, text);
  long long count = 0;
  // Uses the same test as the writing loop below, so the count equals the number of sections: a
  // square paper has one, any other two.
  for (const auto& paper : papers) count += paper->Long_Side != paper->Short_Side ? 2 : 1;
  Line(out, L"iCustomPaperCount=", count);
  Line(out, L"iModifyPaperCount=0");
  Line(out, L"iFilterPaperCount=0");
  int entry = 0;
  for (const auto& paper : papers) {
    const CString name = paper->Get_Name();
    Write_Pmp_Paper(out, ++entry, name, paper->Long_Side, paper->Short_Side, margins.Positive, margins.Landscape);
    // The twin swaps the sides, takes the portrait margins and adds "T" to the name, the suffix
    // Page_Setup::Set_Media tries.
    if (paper->Long_Side != paper->Short_Side)
      Write_Pmp_Paper(out, ++entry, name + L"T", paper->Short_Side, paper->Long_Side, margins.Positive,
                      margins.Portrait);
  }
  return out.Close_And_Check(true);
}
