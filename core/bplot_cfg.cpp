#include "core/bplot_cfg.h"

BPlot_Cfg G_BPlot_Cfg;

// The settings file comes with the foundations; until then the record keeps its defaults.
bool BPlot_Cfg::Load(bool) { return false; }
bool BPlot_Cfg::Save(bool, bool) { return false; }
