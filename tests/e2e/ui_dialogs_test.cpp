// The plug-in's dialogs through gcadhost, as a user opens and closes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

// Width and height from a PNG file's header; zero when it is no PNG.
std::pair<int, int> Png_Size(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST(Gcadhost_Dialogs, AboutBoxOpensWithItsTextsAndCloses) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--snapshots", prefix / "snapshots"},
                            "KV_BatchPlot_11\n@expect 202 kovrin_cad\n@expect 2 \"关 闭\"\n"
                            "@snapshot " +
                                (prefix / "about.png") + "\n@click 2\nKV_BatchPlot_11\n@close\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
  // Opened twice, closed by its button and by its close box.
  const auto first = run.out.find("[对话框 关于...]");
  ASSERT_NE(first, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[对话框 关于...]", first + 1), std::string::npos);
  // 315 x 203 dialog units at 6 x 12 pixels per 4 x 8 units, inside a 3-pixel frame and a caption.
  EXPECT_EQ(Png_Size(prefix / "snapshots/1-dialog-251.png"), std::make_pair(473 + 6, 305 + 6 + 23));
  EXPECT_EQ(Png_Size(prefix / "about.png"), Png_Size(prefix / "snapshots/1-dialog-251.png"));
}

TEST(Gcadhost_Dialogs, UnansweredAboutBoxIsAScriptErrorNamingIt) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}, "KV_BatchPlot_11\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("关于..."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("251"), std::string::npos) << run.err;
}

// Pixels of a client rectangle of a snapshot (inside gcadhost's 3-pixel frame and 23-pixel caption), as
// 0xRRGGBB, row by row; empty when the file is no PNG.
std::vector<std::uint32_t> Client_Pixels(const std::string& png, int left, int top, int right, int bottom) {
  std::vector<std::uint32_t> pixels;
  const e2e::Png_Image image = e2e::Load_Png(png);
  for (int y = top + 26; y < bottom + 26 && y < image.height; ++y)
    for (int x = left + 3; x < right + 3 && x < image.width; ++x) pixels.push_back(image.At(x, y));
  return pixels;
}

// The aliases list holds 20 rows and shows fewer: a click on the last row scrolls it into view, and the alias
// editor opens over that row's cell inside the list, not over the buttons below it.
TEST(Gcadhost_Dialogs, TheLastAliasRowIsEditedInsideTheList) {
  Temp_Folder prefix;
  const std::string png = prefix / "aliases.png";
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                            "KV_BatchPlot_9\n@pick 1164 19 1\n@snapshot " + png + "\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // Cancel at (159, 245), 50 x 14 dialog units: right of its icon only its caption shows on the button face.
  const int left = 159 * 3 / 2, top = 245 * 3 / 2, right = 209 * 3 / 2, bottom = 259 * 3 / 2;
  const auto cancel = Client_Pixels(png, left + (bottom - top) + 2, top + 1, right - 1, bottom - 1);
  ASSERT_FALSE(cancel.empty());
  EXPECT_EQ(std::count(cancel.begin(), cancel.end(), 0xFFFFFFu), 0);
  // The edited row is the list's last visible one: its selection colour shows above the list's bottom edge.
  const auto list = Client_Pixels(png, 11, 11, 200, 7 * 3 / 2 + 230 * 3 / 2 - 1);
  EXPECT_GT(std::count(list.begin(), list.end(), 0x0078D7u), 100);
}

}  // namespace
