/*
 * Checks an in-place rewrite of a page's /Rotate entry, in which the extra digits are paid for
 * with blanks before other keys so that the file keeps its length. The fixture writes bytes to the
 * file at path, a rotation function changes it, and the tests read it back raw or through qpdf.
 * The helpers resolve path when called, so a test that assigns it redirects them together. Files
 * that do not fit the pattern have to come back byte for byte.
 */
#include "plot/pdf_rotation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Has to stand before the qpdf headers, which test it while being included; 4 makes them work with
// std::shared_ptr alone.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

#include "sample_pdf.h"
#include "support/host_session.h"
#include "support/pdf_check.h"
#include "win/code_page.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace {

using test_support::Make_Pdf;
const std::string& kPage = test_support::kSample_Page;

class Pdf_Rotation : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  const wchar_t* path = L"C:\\sheet.pdf";
  void Put(const std::string& bytes) {
    std::FILE* file = std::fopen(win::To_Host_Path(path).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::string Get() {
    std::string bytes;
    std::FILE* file = std::fopen(win::To_Host_Path(path).c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
  }
  // The file read without repair, so a cross-reference offset that moved fails; the page's turn, or -1.
  long long Checked_Rotation() {
    try {
      QPDF pdf;
      pdf.setAttemptRecovery(false);
      pdf.processFile(win::To_Host_Path(path).c_str());
      const auto pages = pdf.getAllPages();
      if (pages.size() != 1 || pdf.anyWarnings()) return -1;
      QPDFObjectHandle page = pages[0];
      // The stream made by Make_Pdf holds "0 0 m 100 100 l S", which is 17 bytes; another size
      // shows that object 4 was not read as written.
      if (page.getKey("/Contents").getStreamData()->getSize() != 17) return -1;
      return page.getKey("/Rotate").getIntValue();
    } catch (const std::exception&) {
      return -1;
    }
  }
};

TEST_F(Pdf_Rotation, QuarterTurnsKeepTheLengthAndEveryOffset) {
  struct Case {
    int angle;
    const char* rotate;
    bool media_blank, resources_blank;
  };
  // "/Rotate 90" is one byte longer than "/Rotate 0" and costs the blank before /MediaBox;
  // "/Rotate 270" is two longer and costs the one before /Resources as well. Angles 180 and -90
  // both end as 270.
  const Case cases[] = {{90, "/Rotate 90 ", false, true},
                        {270, "/Rotate 270 ", false, false},
                        {180, "/Rotate 270 ", false, false},
                        {-90, "/Rotate 270 ", false, false}};
  for (const Case& c : cases) {
    const std::string before = Make_Pdf(kPage);
    Put(before);
    ASSERT_EQ(Checked_Rotation(), 0);
    Rotate_Pdf_If_Needed(path, c.angle);
    const std::string after = Get();
    EXPECT_EQ(after.size(), before.size()) << c.angle;
    EXPECT_NE(after.find(c.rotate), std::string::npos) << c.angle;
    EXPECT_EQ(after.find("/Rotate 0"), std::string::npos);
    EXPECT_EQ(after.find(" /MediaBox") != std::string::npos, c.media_blank) << c.angle;
    EXPECT_EQ(after.find(" /Resources") != std::string::npos, c.resources_blank) << c.angle;
    const std::size_t tail = before.find("/Contents");
    EXPECT_EQ(after.substr(tail), before.substr(tail)) << c.angle;
    EXPECT_EQ(Checked_Rotation(), c.angle == 90 ? 90 : 270) << c.angle;
    EXPECT_TRUE(test_support::Passes_Qpdf_Check(win::To_Host_Path(path))) << c.angle;
    EXPECT_EQ(GetFileAttributesW(L"C:\\sheet.pdf.kvrot"), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(Pdf_Rotation, FilesItCannotPatchExactlyStayAsTheyAre) {
  const std::string padding(30, '%');
  const std::string cases[] = {
      // already turned
      Make_Pdf("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Rotate 90 >>"),
      // no blank before /MediaBox
      Make_Pdf("<< /Type /Page /Parent 2 0 R/MediaBox [0 0 595 842] /Resources << >> /Rotate 0 >>"),
      // /Resources after /Rotate 0: the file would grow
      Make_Pdf("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate 0 /Resources << >> >>"),
      // keys within the first or last 20 bytes are not found
      " /MediaBox /Resources /Rotate 0" + padding, padding + " /MediaBox /Resources  /Rotate 0",
      // 40 bytes or fewer
      " /MediaBox /Resources /Rotate 0 ......."};
  for (const std::string& bytes : cases) {
    Put(bytes);
    // A turn to 270 needs both blanks, so one missing blank is enough to leave the file alone.
    Rotate_Pdf(path, 270);
    EXPECT_EQ(Get(), bytes);
  }
}

TEST_F(Pdf_Rotation, OnlyTheFirstKeysCount) {
  const std::string head(25, '%');
  // The 25 bytes of head keep the keys clear of the 20-byte margins at both ends. The first
  // /MediaBox gives up its blank for the longer number, while the second pair of keys keeps its
  // blank and its 0.
  const std::string bytes = head + " /MediaBox /Resources /Rotate 0 /MediaBox /Rotate 0" + head;
  Put(bytes);
  Rotate_Pdf(path, 90);
  EXPECT_EQ(Get(), head + "/MediaBox /Resources /Rotate 90 /MediaBox /Rotate 0" + head);
}

TEST_F(Pdf_Rotation, AFileNamedOutsideTheCodePageIsNotTouched) {
  win::Set_Ansi_Code_Page(936);
  // Code page 936 has no Thai letters, so this name cannot be expressed in it.
  path = L"C:\\ไทย.pdf";
  const std::string bytes = Make_Pdf(kPage);
  Put(bytes);
  Rotate_Pdf(path, 90);
  EXPECT_EQ(Get(), bytes);
}

}  // namespace
