// The page dictionaries of a plotted PDF in the form the host writes: " /MediaBox", " /Resources", "/Rotate 0".
#pragma once

#include <string>

#include "gcad/plot/plot_status.h"

namespace gcad_plot {

// Rewrites the PDF so that every page dictionary holds its own media box, resources and "/Rotate 0", the
// first page's keys in that order with no object starting between them, at least 20 bytes from either end.
Status Normalise_Pdf_Pages(std::string& pdf);

}  // namespace gcad_plot
