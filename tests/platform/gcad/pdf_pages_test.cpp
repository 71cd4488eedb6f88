// The sizes of PDF pages: read from the file, and read again when the file changes.
#include "gcad/pdf_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// A PDF file of one page per size given (points), its cross-reference table at the offsets it has.
std::string Pdf_Of(const std::vector<std::pair<int, int>>& sizes) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  // Object 1 is the catalog and object 2 the page tree, so page i (from 0) is object 3 + i: two
  // sizes give "3 0 R 4 0 R ".
  for (std::size_t i = 0; i < sizes.size(); ++i) kids += std::to_string(3 + i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sizes.size()) + " >>");
  for (const auto& [w, h] : sizes)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) +
                      "] >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it is the byte at which its "N 0 obj" begins.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // One more than the objects, because entry 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    // A table entry must be exactly 20 bytes, since readers find entry N by multiplying; the space
    // before the newline makes up the count.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST(Pdf_Pages, APageSizeFollowsTheFileWhenItIsWrittenAgain) {
  test_support::Temp_Folder dir;
  const std::string path = dir / "pages.pdf";
  double w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(gcad_host::Pdf_Page_Size(path, 1, w, h, error));
  EXPECT_EQ(error, "cannot be opened");

  test_support::Write_File(path, Pdf_Of({{200, 100}, {300, 400}}));
  // The second round asks with the file unchanged, so a repeated answer must equal the first, even
  // after the failed request for page 3.
  for (int asked = 0; asked < 2; ++asked) {
    error.clear();
    ASSERT_TRUE(gcad_host::Pdf_Page_Size(path, 2, w, h, error)) << error;
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 400);
    ASSERT_TRUE(gcad_host::Pdf_Page_Size(path, 1, w, h, error)) << error;
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    EXPECT_FALSE(gcad_host::Pdf_Page_Size(path, 3, w, h, error));
    EXPECT_EQ(error, "has no page 3");
  }

  // Same path, new content: sizes kept from the earlier file would still give 200 by 100 here, and
  // 300 by 400 for page 2.
  test_support::Write_File(path, Pdf_Of({{500, 600}}));
  ASSERT_TRUE(gcad_host::Pdf_Page_Size(path, 1, w, h, error)) << error;
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 600);
  EXPECT_FALSE(gcad_host::Pdf_Page_Size(path, 2, w, h, error));
  EXPECT_EQ(error, "has no page 2");
}

}  // namespace
