/*
 * Chooses a plot-style table by building a list of wanted names in order of preference and looking
 * each up in the page setup's list. The settings' own table comes before the three names that the
 * configured mode orders.
 */
#include "plot/default_style.h"

#include "core/bplot_cfg.h"
#include "core/plot_setting.h"
#include "plot/page_setup.h"

std::vector<CString> Default_Style_Candidates(int mode, const CString& setup_style, const CString& last_style,
                                              const CString& fixed_style) {
  if (mode == 0) return {setup_style, last_style, fixed_style};
  if (mode == 1) return {last_style, setup_style, fixed_style};
  return {fixed_style, setup_style, last_style};
}

int Find_Style_Index(const std::vector<CString>& styles, const std::vector<CString>& candidates) {
  // Candidates form the outer loop, so preference beats list position: styles {a, b} with
  // candidates {b, a} give 1.
  for (const CString& wanted : candidates)
    for (std::size_t i = 0; i < styles.size(); ++i)
      if (styles[i].CompareNoCase(wanted) == 0) return static_cast<int>(i);
  return -1;
}

int Find_Default_Style(const Page_Setup& setup) {
  std::vector<CString> candidates{G_Dwg_Plot_Setting != nullptr ? G_Dwg_Plot_Setting->Plot_Style_Table : CString()};
  for (CString& c : Default_Style_Candidates(G_BPlot_Cfg.Default_Style_Mode, setup.Style_Table(),
                                             G_BPlot_Cfg.Last_Plot_Style, G_BPlot_Cfg.Default_Style_Name))
    candidates.push_back(std::move(c));
  const int found = Find_Style_Index(setup.Style_Tables(), candidates);
  // The fallback 0 is also returned for an empty style list, so it does not prove that an entry
  // exists.
  return found >= 0 ? found : 0;
}
