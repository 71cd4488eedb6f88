// A one-page PDF with a correct cross-reference table, as the host's plot writes it, for rotation tests.
#pragma once

#include <cstdio>
#include <string>

namespace test_support {

inline const std::string kSample_Page =
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Rotate 0 /Contents 4 0 R >>";

// The page dictionary is given, the rest is fixed.
inline std::string Make_Pdf(const std::string& page = kSample_Page) {
  std::string pdf = "%PDF-1.4\n";
  std::string offsets[4];
  const std::string objects[4] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  page, "<< /Length 17 >>\nstream\n0 0 m 100 100 l S\nendstream"};
  for (int i = 0; i < 4; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%010zu", pdf.size());
    offsets[i] = number;
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (const auto& offset : offsets) pdf += offset + " 00000 n \n";
  pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace test_support
