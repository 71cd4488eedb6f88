/*
 * Holds the extra plot settings in one map, keyed by the object's stub, or by its own address
 * while it has none.
 */
#include "gcad/plot/host/plot_settings_extra.h"

#include <unordered_map>

#include "gcad/db/gcdb_dictionary.h"

namespace gcad_plot {
namespace {

std::unordered_map<const void*, Plot_Settings_Extra>& Table() {
  static std::unordered_map<const void*, Plot_Settings_Extra> table;
  return table;
}

const void* Key(const GcDbPlotSettings* settings) {
  const GcDbStub* stub = settings->objectId().stub();
  return stub ? static_cast<const void*>(stub) : settings;
}

}  // namespace

// Looking up an unknown object adds a default entry, so even a read grows the table.
Plot_Settings_Extra& Extra_Of(const GcDbPlotSettings* settings) { return Table()[Key(settings)]; }
void Forget_Extra(const GcDbPlotSettings* settings) { Table().erase(Key(settings)); }

}  // namespace gcad_plot
