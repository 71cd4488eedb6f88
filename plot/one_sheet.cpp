/*
 * Plots single sheets by turning settings into a list of answers and feeding them to one "-plot"
 * command. Sheets for a file and sheets for the printer have separate answer builders, each with a
 * layout and a model space form. The sheet functions set two signature globals around the command
 * and put them back; for files, success is judged by the file on disk, and a PDF may then be
 * rotated. Fit_Frame works out scale and offsets from paper, frame and margins, and two helpers
 * turn them into the answers that the file builder takes. The current output type, the plot
 * settings of the drawing and the batch configuration are shared state that must be set
 * beforehand.
 */
#include "plot/one_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "frames/paper_model.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "mfc/afx_window.h"
#include "plot/output_types.h"
#include "plot/pdf_rotation.h"
#include "win/environment.h"
#include "win/message_box.h"

// At rest these two are 1 and 0. Both sheet functions change them just before the command and
// restore those values right after it.
int G_Sign_Display = 1;
int G_Sign_Hide_Unauthorised = 0;

namespace {

// Sides below this count as zero, which keeps them out of the divisions in Fit_Frame.
constexpr double kTiny = 0.00001;

// "-plot" takes no more answers than a layout sheet to a file asks for.
constexpr std::size_t kMax_Answers = 24;

}  // namespace

// Each entry answers one prompt, so a missing or extra entry would shift all that follow. An empty
// scale or offset argument means the default: "F" or "C".
std::vector<CString> Sheet_Answers(bool layout, const CString& path, const CString& paper, const CString& vector_offset,
                                   const CString& raster_scale, const CString& raster_offset) {
  const bool raster = gcad_plot::Is_Raster(Current_Output_Type());
  // The raster scale is used for raster devices alone; a vector sheet gets "F" whatever was passed
  // in.
  const CString scale = raster ? (raster_scale.IsEmpty() ? CString(L"F") : raster_scale) : CString(L"F");
  const CString& given_offset = raster ? raster_offset : vector_offset;
  const CString offset = given_offset.IsEmpty() ? CString(L"C") : given_offset;
  std::vector<CString> a = {L"y", L"", L"", paper};
  if (!raster) a.emplace_back(L"M");  // raster devices do not ask for units: theirs is the pixel
  for (const CString& s : {CString(L""), CString(L"N"), CString(L"W"), CString(L""), CString(L""), scale, offset,
                           CString(L"Y"), CString(L""), CString(L"")})
    a.push_back(s);
  // The two spaces ask different questions at this point: a layout takes three answers, model
  // space one.
  if (layout) {
    for (int i = 0; i < 3; ++i) a.emplace_back(L"N");
  } else {
    a.emplace_back(L"A");
  }
  // The PLT device's port is not a file: it asks whether to write one.
  if (Current_Output_Type() == gcad_plot::Output_Type::Plt) a.emplace_back(L"Y");
  a.push_back(path);
  a.emplace_back(L"N");
  a.emplace_back(L"Y");
  return a;
}

// Device and paper are left blank to keep what the page setup holds, while scale and offset are
// fixed to "F" and "C". At most 15 + 3 + 2 + 2 = 22 answers result.
std::vector<CString> Printer_Answers(bool layout, bool to_file, const CString& orientation, const CString& path) {
  std::vector<CString> a = {L"y", L"", L"", L"", L"", orientation, L"N", L"W", L"", L"", L"F", L"C", L"Y", L"", L""};
  if (layout) {
    for (int i = 0; i < 3; ++i) a.emplace_back(L"N");
  } else {
    a.emplace_back(L"A");
  }
  if (to_file) {
    a.emplace_back(L"Y");
    a.push_back(path);
  } else {
    a.emplace_back(L"N");
  }
  a.emplace_back(L"N");
  a.emplace_back(L"Y");
  return a;
}

int Run_Plot_Command(const std::vector<CString>& answers) {
  // gcedCommandS takes a fixed argument list: the unused tail is cut off by RTNONE and never read.
  int types[kMax_Answers + 1];
  const wchar_t* texts[kMax_Answers + 1];
  // Answers past the limit would be dropped silently, so a longer list needs a larger kMax_Answers
  // and further KV_ANSWER terms in the call, which names each index by hand.
  const std::size_t n = std::min(answers.size(), kMax_Answers);
  types[0] = RTSTR;
  texts[0] = L"-plot";
  for (std::size_t i = 1; i <= kMax_Answers; ++i) {
    // Index 0 is the command itself, so answer i - 1 sits at index i. With 19 answers, indexes 20
    // to 24 carry RTNONE and the first of them ends the list. The texts are borrowed from the
    // answers, which outlive the call.
    types[i] = i <= n ? RTSTR : RTNONE;
    texts[i] = i <= n ? answers[i - 1].GetString() : L"";
  }
#define KV_ANSWER(i) types[i], texts[i]
  return gcedCommandS(KV_ANSWER(0), KV_ANSWER(1), KV_ANSWER(2), KV_ANSWER(3), KV_ANSWER(4), KV_ANSWER(5), KV_ANSWER(6),
                      KV_ANSWER(7), KV_ANSWER(8), KV_ANSWER(9), KV_ANSWER(10), KV_ANSWER(11), KV_ANSWER(12),
                      KV_ANSWER(13), KV_ANSWER(14), KV_ANSWER(15), KV_ANSWER(16), KV_ANSWER(17), KV_ANSWER(18),
                      KV_ANSWER(19), KV_ANSWER(20), KV_ANSWER(21), KV_ANSWER(22), KV_ANSWER(23), KV_ANSWER(24), RTNONE);
#undef KV_ANSWER
}

int Plot_Model_Sheet(const CString& path, const CString& paper, const CString& vector_offset,
                     const CString& raster_scale, const CString& raster_offset) {
  return Run_Plot_Command(Sheet_Answers(false, path, paper, vector_offset, raster_scale, raster_offset));
}

int Plot_Layout_Sheet(const CString& path, const CString& paper, const CString& vector_offset,
                      const CString& raster_scale, const CString& raster_offset) {
  return Run_Plot_Command(Sheet_Answers(true, path, paper, vector_offset, raster_scale, raster_offset));
}

int Plot_Printer_Model_Sheet(const CString& orientation, const CString& path) {
  // Without loaded plot settings the sheet goes to the printer and the path is not used.
  const bool to_file = G_Dwg_Plot_Setting != nullptr && G_Dwg_Plot_Setting->Plot_To_File != 0;
  return Run_Plot_Command(Printer_Answers(false, to_file, orientation, path));
}

int Plot_Printer_Layout_Sheet(const CString& orientation, const CString& path) {
  const bool to_file = G_Dwg_Plot_Setting != nullptr && G_Dwg_Plot_Setting->Plot_To_File != 0;
  return Run_Plot_Command(Printer_Answers(true, to_file, orientation, path));
}

bool Plot_One_Sheet(bool layout, const CString& path, int sign_display, bool portrait, const CString& paper,
                    const CString& vector_offset, const CString& raster_scale, const CString& raster_offset) {
  // The message informs but does not stop the sheet: the plot is still tried, and the file test
  // decides the result.
  if (path.GetLength() >= kMax_Output_Path) {
    CString text;
    text.Format(L"输出文件的文件名长度（路径+文件名）超过了限值，出错 !\n\n%s", path.GetString());
    MessageBoxW(gdsw_gcadMainWnd() ? gdsw_gcadMainWnd()->GetSafeHwnd() : nullptr, text, L"Kovrin打印",
                MB_OK | MB_ICONINFORMATION);
  }
  G_Sign_Display = sign_display;
  G_Sign_Hide_Unauthorised = 1;
  if (layout)
    (void)Plot_Layout_Sheet(path, paper, vector_offset, raster_scale, raster_offset);
  else
    (void)Plot_Model_Sheet(path, paper, vector_offset, raster_scale, raster_offset);
  // A "-plot" that ends without its file failed, whatever the host and the space: old hosts said nothing,
  // and a refused device or a full disk say nothing to this caller either.
  const bool success = Get_Path_Kind(path) == 1;
  G_Sign_Display = 1;
  G_Sign_Hide_Unauthorised = 0;
  // Setting 1 turns portrait sheets, 2 turns landscape ones, and 0 or less turns none. A sheet
  // without its file is not touched.
  const int orientation = G_BPlot_Cfg.Pdf_Orientation;
  if (success && Current_Output_Type() == gcad_plot::Output_Type::Pdf && orientation > 0 &&
      ((portrait && orientation == 1) || (!portrait && orientation == 2)))
    Rotate_Pdf_If_Needed(path, G_BPlot_Cfg.Pdf_Turn != 0 ? 270 : 90);
  return success;
}

// Returns nothing, since a sheet sent to a printer leaves no file by which success could be
// judged.
void Plot_Printer_Sheet(bool layout, const CString& path, int sign_display, bool portrait) {
  const CString orientation = portrait ? L"P" : L"L";
  G_Sign_Display = sign_display;
  G_Sign_Hide_Unauthorised = 1;
  if (layout)
    (void)Plot_Printer_Layout_Sheet(orientation, path);
  else
    (void)Plot_Printer_Model_Sheet(orientation, path);
  G_Sign_Display = 1;
  G_Sign_Hide_Unauthorised = 0;
}

// On false the outputs are scale 1 and offsets 0. That happens for a frame without size, without
// plot settings, or when the margins sum to zero.
bool Fit_Frame(const MyPaper& paper, double width, double height, double& scale, double& x, double& y) {
  scale = 1;
  x = 0;
  y = 0;
  const double big = std::max(width, height);
  const double small = std::min(width, height);
  // A square frame counts as landscape.
  const bool upright = height > width;
  if (big < kTiny && small < kTiny) return false;
  if (G_Dwg_Plot_Setting == nullptr) return false;
  const DWG_PLOT_SETTING& s = *G_Dwg_Plot_Setting;
  double top, bottom, left, right;
  bool grow;
  if (s.Unequal_Margins != 0) {
    const int* m = upright ? s.Portrait_Margins : s.Landscape_Margins;
    top = m[0], bottom = m[1], left = m[2], right = m[3];
    // Mode 0 is the positive one: the paper grows by the margins, as the paper files make it.
    grow = s.Unequal_Margin_Mode == 0;
  } else {
    // With a single margin the sign selects the mode: positive grows the paper, negative takes the
    // same width off the usable area.
    top = bottom = left = right = std::abs(s.Margin);
    grow = s.Margin > 0;
  }
  if (top + bottom + left + right == 0) return false;
  // A landscape frame lays the long side left to right, an upright one bottom to top.
  const double along = upright ? top + bottom : left + right;
  const double across = upright ? left + right : top + bottom;
  const double usable_long = grow ? paper.Long_Side : paper.Long_Side - along;
  const double usable_short = grow ? paper.Short_Side : paper.Short_Side - across;
  if (big >= kTiny) {
    // The smaller of the two ratios wins, so that both sides fit. Paper 420 x 297 with Margin -10
    // leaves 400 x 277; a frame of 800 x 500 gives 0.5 against 0.554, so the scale is 0.5.
    scale = usable_long / big;
    if (small > kTiny && usable_short / small < scale) scale = usable_short / small;
  } else if (small > kTiny) {
    scale = usable_short / small;
  }
  // Centres the scaled frame in the usable area, shifted by the left or bottom margin and cut to
  // whole units. In the example above, 200 + 10 - 200 gives 10 along and 138.5 + 10 - 125 = 23.5
  // gives 23 across.
  const double long_offset = std::trunc(usable_long * 0.5 + (upright ? bottom : left) - scale * big * 0.5);
  const double short_offset = std::trunc(usable_short * 0.5 + (upright ? left : bottom) - scale * small * 0.5);
  // Long and short side change axes for an upright frame.
  x = upright ? short_offset : long_offset;
  y = upright ? long_offset : short_offset;
  return true;
}

CString Paper_Offset_Answer(const MyPaper* paper, double width, double height) {
  CString answer;
  // An explicit offset is given for PDF on the 2007 host alone; otherwise the empty answer lets
  // Sheet_Answers use "C".
  if (paper == nullptr || G_Host_Year != 2007 || Current_Output_Type() != gcad_plot::Output_Type::Pdf) return answer;
  double scale = 0, x = 0, y = 0;
  if (Fit_Frame(*paper, width, height, scale, x, y))
    answer.Format(L"%d,%d", static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
  return answer;
}

void Raster_Answers(const MyPaper* paper, double width, double height, CString& scale, CString& offset) {
  // Emptied first, so an early return leaves both blank and the sheet is fitted and centred.
  scale.Empty();
  offset.Empty();
  if (paper == nullptr || !gcad_plot::Is_Raster(Current_Output_Type())) return;
  double fit = 0, x = 0, y = 0;
  if (!Fit_Frame(*paper, width, height, fit, x, y) || fit <= kTiny) return;
  // The resolution of JPG and PNG sheets, the one their papers were sized by in pixels.
  const double dots_per_mm = G_BPlot_Cfg.Raster_Dpi * 0.03937007874015748;
  // At 200 dpi there are 7.874 dots per mm. With fit 0.5 one dot covers 0.254 units; "1:0.25"
  // would be off by 0.004, more than the allowed 0.000635, so "1:0.254" is written. With fit 0.01
  // the value is 12.7 and "1:12.70" stays.
  const double units_per_dot = 1.0 / (fit * dots_per_mm);
  scale.Format(L"1:%.2f", units_per_dot);
  // Two decimals shrink or grow a drawing in millimetres (a layout) by several per cent at 200 dpi and more, which
  // clips it or leaves its margins wrong: then the answer carries the digits that keep its size.
  if (std::abs(std::round(units_per_dot * 100) / 100 - units_per_dot) > units_per_dot * 0.0025)
    scale.Format(L"1:%.6g", units_per_dot);
  // The settings pointer needs no test here, because Fit_Frame returns true only when it is set.
  // Equal margins leave the drawing centred, so just unequal ones need an offset in dots: 10 mm at
  // 200 dpi is 78.74, written as 78.
  if (G_Dwg_Plot_Setting->Unequal_Margins != 0)
    offset.Format(L"%d,%d", static_cast<int>(std::trunc(dots_per_mm * x)),
                  static_cast<int>(std::trunc(dots_per_mm * y)));
  else
    offset = L"C";
}

CString Get_Source_Folder() {
  CString name;
  if (GcApDocument* doc = gcDocManager->curDocument(); doc != nullptr) name = doc->fileName();
  const int slash = name.ReverseFind(L'\\');
  // The folder comes without its trailing backslash. A name without a folder, as with no open
  // document, falls through to the user's profile.
  if (slash >= 0) return name.Left(slash);
  wchar_t buffer[260] = {};
  const DWORD n = GetEnvironmentVariableW(L"USERPROFILE", buffer, 260);
  // The call returns 0 when the variable is not set and the needed size when the buffer is too
  // small; neither leaves a usable path, so the result is empty.
  return n > 0 && n < 260 ? CString(buffer) : CString();
}
