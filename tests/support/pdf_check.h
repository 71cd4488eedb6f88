// The qpdf program's own check of a PDF a test wrote: an independent reader beside poppler and the library.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// Passes when "qpdf --check" reads the file without an error or a warning; otherwise carries what qpdf said.
::testing::AssertionResult Passes_Qpdf_Check(const std::string& path);

}  // namespace test_support
