// Outside programs reading a PDF a test wrote: qpdf's own check, an independent reader beside poppler and the
// library, and the output of poppler's tools.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// Passes when "qpdf --check" reads the file without an error or a warning; otherwise carries what qpdf said.
::testing::AssertionResult Passes_Qpdf_Check(const std::string& path);

// What a command (pdftotext, pdftoppm, ...) printed on its standard output.
std::string Command_Output(const std::string& command);

}  // namespace test_support
