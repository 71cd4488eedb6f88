/*
 * Works out the plot scale that frames imply and picks out the frames big enough to keep.
 * Propose_Scale turns one frame's sides into a power-of-ten multiple of the default scale;
 * Propose_Majority_Scale runs it silently over the selected frames and counts the results. Both
 * hand a result that differs from the default to Offer_Scale, which may overwrite the active plot
 * setting and save it to the drawing. The size filter stands apart from the scales.
 */
#include "frames/frame_filters.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/ini_file.h"
#include "core/plot_setting.h"
#include "core/text_helper.h"
#include "frames/job_services.h"
#include "gcad/ads/gcads.h"
#include "mfc/afx_window.h"
#include "win/message_box.h"

namespace {

DWG_PLOT_SETTING& Active_Setting() { return G_Dwg_Plot_Setting ? *G_Dwg_Plot_Setting : G_Default_Plot_Setting; }

// Applies e in place of the default s: the first time silently, later when the user agrees.
void Offer_Scale(double s, double e, bool single) {
  Ini_Record ini;
  ini.Read();
  // A reference into ini, so setting it to 1 below changes the record that ini.Write() stores;
  // single and batch proposals each have their own flag.
  int& asked = single ? ini.Single_Scale_Asked : ini.Batch_Scale_Asked;
  DWG_PLOT_SETTING& setting = Active_Setting();
  if (asked == 0) {
    asked = 1;
    setting.Default_Scale = e;
    setting.Save_To_Drawing();
  } else {
    CString question;
    const wchar_t* most = single ? L"" : L"大部分";
    const wchar_t* verdict = e > s ? L"过大" : L"过小";
    question.Format(
        L"打印比例：纸张尺寸与图面尺寸的比例\n\n现默认打印比例为 %s ,据此算出来的%s纸张尺寸%s "
        L"！\n\n是否将默认打印比例改为 %s ?",
        Scale_Text(s).GetString(), most, verdict, Scale_Text(e).GetString());
    if (MessageBoxW(gdsw_gcadMainWnd() ? gdsw_gcadMainWnd()->GetSafeHwnd() : nullptr, question, L"Kovrin打印",
                    MB_YESNO | MB_ICONQUESTION) == IDYES) {
      setting.Default_Scale = e;
      setting.Save_To_Drawing();
    }
  }
  ini.Write();
}

}  // namespace

int Whole_Units(double value) {
  // Beyond the range of int, or not a number, the conversion itself would be undefined.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

CString Scale_Text(double scale) {
  CString number, text;
  if (scale >= 1) {
    Format_Number(scale, number);
    text = L"1:" + number;
  } else if (scale > 1e-5) {
    Format_Number(1 / scale, number);
    text = number + L":1";
  }
  return text;
}

double Propose_Scale(const Plot_Drawing1& frame, bool ask) {
  const double w = frame.Max_Corner.x - frame.Min_Corner.x, h = frame.Max_Corner.y - frame.Min_Corner.y;
  // The mean side in millimetres over 500: 84100 by 59400 with a Unit_Factor of 1 gives 143.5,
  // which the loop below turns from a default of 1 into 100.
  double c = ((std::min(w, h) + std::max(w, h)) * 0.5) / frame.Unit_Factor / 500;
  const double s = Active_Setting().Default_Scale;
  double e = s <= 1e-5 ? 1.0 : s;
  // Without this a frame of no size would drive e down to zero.
  if (c <= 1e-5) c = e;
  while (true) {
    // Stops once c / e lies between 0.2 and 5. A step changes the ratio tenfold, less than that
    // span, so it cannot swing back and forth.
    if (c / e <= 0.2)
      e *= 0.1;
    else if (c / e >= 5)
      e *= 10;
    else
      break;
  }
  if (ask && e != s) Offer_Scale(s, e, true);
  return e;
}

double Propose_Majority_Scale(Plot_Job& job, bool ask) {
  const double s = Active_Setting().Default_Scale;
  // The default starts with a count of 0, so it is also the answer when no frame is selected.
  std::vector<std::pair<double, int>> tally{{s, 0}};
  for (const Plot_Drawing1* f : Job_Selected(job)) {
    const double e = Propose_Scale(*f, false);
    // Exact equality is enough: equal scales come from the same start by the same steps.
    const auto it = std::find_if(tally.begin(), tally.end(), [e](const auto& t) { return t.first == e; });
    if (it != tally.end())
      ++it->second;
    else
      tally.emplace_back(e, 1);
  }
  std::pair<double, int> best = tally.front();
  for (const auto& t : tally)
    if (t.second > best.second) best = t;
  if (ask && best.first != s) Offer_Scale(s, best.first, false);
  return best.first;
}

int Filter_Small_Frames_Of(const Frame_List& frames, Frame_Refs& selected, int largest_width, int largest_height,
                           double percent) {
  selected.clear();
  // Whole units lose a frame smaller than one unit (drawings in metres): measure the largest frame itself.
  double threshold = (largest_width * 1e-6) * Whole_Units(largest_height * percent / 100);
  if (largest_width < 1 || largest_height < 1) {
    const Plot_Drawing1* largest = nullptr;
    for (const auto& f : frames)
      if (largest == nullptr || f->Width * f->Height > largest->Width * largest->Height) largest = f.get();
    threshold = largest ? (largest->Width * 1e-6) * (largest->Height * percent / 100) : 0;
  }
  for (const auto& f : frames) {
    const bool keep = (f->Width * 1e-6) * f->Height >= threshold;
    // These are borrowed pointers, valid only while frames keeps its elements.
    if (keep) selected.push_back(f.get());
    // A hidden frame has no row: its marker keeps no row number that the rows filled next may give another.
    f->Set_Marker(keep ? -1 : 0, keep ? 0 : 2);
  }
  return static_cast<int>(selected.size());
}
