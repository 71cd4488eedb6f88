// The host's plot commands: "-plot" (a prompt machine, then the sheet), "-plotstamp" and the plot preview.
#pragma once

namespace gcad_plot {

// Registers the host's plot commands in its own group and the plot system variables; gcadhost calls it once.
void Register_Plot_Commands();

// The plot stamp switched by "-plotstamp".
bool Plot_Stamp_On();

}  // namespace gcad_plot
