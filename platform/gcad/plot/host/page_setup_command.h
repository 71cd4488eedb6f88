// The host's page-setup dialog of the current layout, opened by the command PAGESETUP: the user chooses a
// device and a paper, or cancels; the script's "@pagesetup" answers it.
#pragma once

namespace gcad_plot {

// Registered with the plot commands.
void Page_Setup_Command();

}  // namespace gcad_plot
