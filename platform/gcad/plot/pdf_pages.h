// A plotted PDF's file form: the page dictionaries as the host writes them (" /MediaBox", " /Resources",
// "/Rotate 0"), streams deflated once.
#pragma once

#include <string>

#include "gcad/plot/plot_status.h"

class QPDF;

namespace gcad_plot {

// Writes the document into `pdf` as qpdf's writer lays it out, byte for byte: every stream without a filter
// deflated (ISA-L's fastest level), dictionary keys sorted (which gives the page keys their order), qpdf's
// deterministic ID; then checks the form (Check_Pdf_Page_Form).
Status Write_Pdf_Document(QPDF& doc, std::string& pdf);

// The first page object must read " /MediaBox", " /Resources", "/Rotate 0" in that order with no object
// starting between them, at least 20 bytes from either end: the plug-in turns sheets by patching these bytes.
Status Check_Pdf_Page_Form(const std::string& pdf);

}  // namespace gcad_plot
