// Signatures through gcadhost: the library loaded at start-up, authorisation by command, the listing, the saved
// drawing, plotted sheets and the batch dialog's question about unauthorised signatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

// Staff 42, "Zhang San", and 43, "Zhao Liu", both with code 123456 as the built-in key files it and a unit
// square as outline.
const char* kLibrary =
    "20260808\n0\n2\n"
    "20260808\n1\n20260808\n1\n5\n-0.5   -0.5\n0.5   -0.5\n0.5   0.5\n-0.5   0.5\n-0.5   -0.5\n"
    "1\n1\n42\nZhang*?*San\n239406100\n0\n0\n0\n1\n"
    "20260808\n1\n20260808\n1\n5\n-0.5   -0.5\n0.5   -0.5\n0.5   0.5\n-0.5   0.5\n-0.5   -0.5\n"
    "1\n1\n43\nZhao*?*Liu\n239406100\n0\n0\n0\n1\n";

// Places a library signature between two corners through the placing command: the picker's first item
// (Zhang San) or its second (Zhao Liu).
std::string Place(int item, int x1, int y1, int x2, int y2) {
  return std::string("KV_BatchPlot_7\n") + (item == 0 ? "@lclick 50 30\n" : "@lclick 50 51\n") + "@point " +
         std::to_string(x1) + " " + std::to_string(y1) + "\n@point " + std::to_string(x2) + " " + std::to_string(y2) +
         "\n";
}

class Signatures : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = work_ / "plan.dxf";
    std::ofstream(drawing_) << test_support::Dxf_Builder().Section("ENTITIES").End_Section().Eof();
    // A first run makes the prefix and its data folder; the library is read at the next start-up.
    ASSERT_EQ(Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023}, "").exit_code, 0);
    std::ofstream(e2e::Data_File(prefix_.path(), "Sign.kvlib1")) << kLibrary;
  }
  e2e::Host_Run Run(const std::string& script, const std::string& drawing = "") {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--save",
                     work_ / "saved.dxf", drawing.empty() ? drawing_ : drawing},
                    "@clock 2026-03-01 10:00:00\n" + script);
  }
  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string drawing_;
};

TEST_F(Signatures, AGrantIsListedWithoutTheCodeAndTheDrawingHoldsNoCode) {
  const auto run = Run(Place(0, 0, 0, 10, 10) + Place(1, 20, 0, 30, 10) +
                       "KV_BatchPlot_8\n@pick 1164 0 3\n@set 264 123456\n@set 265 30\n@click 1\n@click 1\n"
                       "LIST\n@window -1 -1 11 11\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("签名：\n人员编号 42\n人员姓名 Zhang San\n授权开始期限 20260301\n授权终止期限 20260330\n"
                         "是否通过授权码认证 1\n是否通过有效期限认证 1\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("123456"), std::string::npos);
  const std::string saved = test_support::Read_File(work_ / "saved.dxf");
  EXPECT_NE(saved.find("KV_Sign_Class"), std::string::npos);
  EXPECT_EQ(saved.find("123456"), std::string::npos);
  EXPECT_EQ(saved.find("239406100"), std::string::npos);
}

TEST_F(Signatures, APlottedSheetShowsTheAuthorisedFillOnly) {
  const std::string png = work_ / "sheet.png";
  const auto run = Run(Place(0, 20, 20, 120, 120) + Place(1, 220, 20, 320, 120) +
                       "KV_BatchPlot_8\n@pick 1164 0 3\n@set 264 123456\n@set 265 30\n@click 1\n@click 1\n"
                       "KVT_SHEET\n3 0 0 420 297 " +
                       e2e::Windows_Path(png) + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const e2e::Png_Image page = e2e::Load_Png(png);
  ASSERT_TRUE(page.Loaded()) << run.out;
  const auto at = [&](double x_mm, double y_mm) {
    return page.At(static_cast<int>(x_mm / 420 * page.width), static_cast<int>((1 - y_mm / 297) * page.height));
  };
  EXPECT_TRUE(e2e::Png_Image::Dark(at(70, 70)));
  EXPECT_FALSE(e2e::Png_Image::Dark(at(270, 70)));
  EXPECT_FALSE(e2e::Png_Image::Dark(at(221, 70)));  // not even its broken outline
}

TEST_F(Signatures, TheBatchAsksAboutUnauthorisedSignaturesAndNoKeepsItsDialog) {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES").Rectangle(0, 0, 42000, 29700).Line(1000, 1000, 41000, 28700).End_Section();
  const std::string framed = work_ / "framed.dxf";
  std::ofstream(framed) << d.Eof();
  const auto run = Run(Place(1, 1000, 1000, 3000, 3000) +
                           "KV_BatchPlot_2\n\n@key Enter\n@set 915 1\n@click 1\n"
                           "@answer no\nKVT_LIST\n@click 2\n",
                       framed);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin打印] 文件中存在未授权的签名 !"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST 1"), std::string::npos) << run.out;
}

// What a drawing signed by Zhang San and authorised for 30 days shows when it is opened again: the listing of
// KV_BatchPlot_8 and a sheet plotted to png, whose signature's centre is (70, 70) on the paper.
const char* kAuthorised_Listing = "KV_BatchPlot_8\n@expect 1164 0 1 Zhang San\n@expect 1164 0 3 已授权\n@click 1\n";

class Reopened_Signatures : public Signatures {
 protected:
  void SetUp() override {
    Signatures::SetUp();
    const auto signing = Run(Place(0, 20, 20, 120, 120) +
                             "KV_BatchPlot_8\n@pick 1164 0 3\n@set 264 123456\n@set 265 30\n@click 1\n@click 1\n");
    ASSERT_EQ(signing.exit_code, 0) << signing.err << signing.out;
    std::filesystem::copy_file(work_ / "saved.dxf", signed_);
  }
  std::string Plot_Sheet() const { return "KVT_SHEET\n3 0 0 420 297 " + e2e::Windows_Path(png_) + "\n"; }
  void Expect_Signature_Plotted(const e2e::Host_Run& run) const {
    const e2e::Png_Image page = e2e::Load_Png(png_);
    ASSERT_TRUE(page.Loaded()) << run.out;
    EXPECT_TRUE(e2e::Png_Image::Dark(page.At(page.width / 6, page.height - page.height * 70 / 297))) << run.out;
  }
  std::string signed_ = work_ / "signed.dxf";
  std::string png_ = work_ / "sheet.png";
};

TEST_F(Reopened_Signatures, ASavedSignatureIsLiveWhenTheHostStartsOnTheDrawing) {
  const auto run = Run(kAuthorised_Listing + Plot_Sheet(), signed_);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find("无签名需要授权"), std::string::npos) << run.out;
  Expect_Signature_Plotted(run);
}

TEST_F(Reopened_Signatures, ASavedSignatureIsLiveWhenTheDrawingIsOpenedInTheSession) {
  const auto run = Run("OPEN\n@file " + signed_ + "\n" + kAuthorised_Listing + Plot_Sheet());
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  Expect_Signature_Plotted(run);
}

TEST_F(Reopened_Signatures, ADrawingOpenedBeforeThePluginKeepsItsSignaturesAsReadUntilOpenedAgain) {
  const std::string kept = work_ / "kept.dxf";
  const auto run = Run_Host({"--prefix", prefix_.path(), "--save", kept, signed_},
                            "@clock 2026-03-01 10:00:00\nGRXLOAD\n" + std::string(MODULE_2023) +
                                "\nKV_BatchPlot_8\n@answer ok\nOPEN\n@file " + signed_ + "\n" + kAuthorised_Listing);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // The first document's signature was read before its class existed: the plug-in sees none there.
  EXPECT_NE(run.out.find("无签名需要授权 !"), std::string::npos) << run.out;
  // The --save writes the current document, the one opened after the load.
  const std::string saved = test_support::Read_File(kept);
  EXPECT_NE(saved.find("KV_Sign_Class"), std::string::npos);
}

// A square of four lines, 10 x 10, at the origin.
std::string Square_Drawing() {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES");
  const int corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int i = 0; i < 4; ++i) d.Line(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]);
  return d.End_Section().Eof();
}

TEST_F(Signatures, ANewLibrarySignatureIsPickedNamedSavedByNameAndPlaced) {
  const std::string square = work_ / "square.dxf";
  std::ofstream(square) << Square_Drawing();
  const auto run =
      Run("KV_BatchPlot_6\n@click 897\n@window -1 -1 11 11\n\n@set 914 Wang\n@set 915 0\n@click 1\n"
          "@expect 1164 2 2 Wang\n@click 1\n"
          "KV_BatchPlot_6\n@expect 1164 0 2 Wang\n@expect 1164 0 4 未设置\n@click 2\n"
          "KV_BatchPlot_7\n@lclick 50 30\n@point 100 100\n@point 120 120\n",
          square);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[对话框 签名库管理]"), std::string::npos) << run.out;
  // Filed by name, Wang first; the staff number is the day and time of the clock, 01100000.
  std::ifstream in(e2e::Data_File(prefix_.path(), "Sign.kvlib1"));
  std::stringstream file;
  file << in.rdbuf();
  std::string text = file.str();
  std::erase(text, '\r');
  const auto wang = text.find("\nWang\n");
  ASSERT_NE(wang, std::string::npos) << text;
  EXPECT_LT(wang, text.find("Zhang*?*San"));
  EXPECT_NE(text.find("\n1100000\nWang\n"), std::string::npos) << text;
  // The picker's first item is Wang's signature now, placed into the drawing.
  std::ifstream saved(work_ / "saved.dxf");
  std::stringstream drawing;
  drawing << saved.rdbuf();
  EXPECT_NE(drawing.str().find("Wang"), std::string::npos);
}

// The group pairs of a DXF file, codes and values trimmed.
std::vector<std::pair<int, std::string>> Groups(const std::string& dxf) {
  std::vector<std::pair<int, std::string>> groups;
  std::istringstream in(dxf);
  std::string code, value;
  const auto trim = [](std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    return t;
  };
  while (std::getline(in, code) && std::getline(in, value)) groups.emplace_back(std::stoi(trim(code)), trim(value));
  return groups;
}

// The box of each signature's points in a saved drawing, as "x0 y0 x1 y1".
std::vector<std::string> Signature_Boxes(const std::string& dxf) {
  std::vector<std::string> boxes;
  const auto groups = Groups(dxf);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i] != std::make_pair(100, std::string("KV_Sign_Class"))) continue;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (std::size_t k = i + 1; k < groups.size() && groups[k].first != 0 && groups[k].first != 90; ++k) {
      if (groups[k].first == 10)
        x0 = std::min(x0, std::stod(groups[k].second)), x1 = std::max(x1, std::stod(groups[k].second));
      if (groups[k].first == 20)
        y0 = std::min(y0, std::stod(groups[k].second)), y1 = std::max(y1, std::stod(groups[k].second));
    }
    std::ostringstream box;
    box << x0 << " " << y0 << " " << x1 << " " << y1;
    boxes.push_back(box.str());
  }
  return boxes;
}

TEST_F(Signatures, PlacingFitsTheCornersAndTabTurnsItForThisAndTheNextPlacement) {
  // Staff 44, 200 x 100, no code.
  std::ofstream(e2e::Data_File(prefix_.path(), "Sign.kvlib1"))
      << "20260808\n0\n1\n20260808\n1\n20260808\n1\n5\n-100   -50\n100   -50\n100   50\n-100   50\n-100   -50\n"
         "200\n100\n44\nWide\n0\n0\n0\n0\n1\n";
  const auto run =
      Run("KV_BatchPlot_7\n@key Enter\n@point 100 50\n@point 0 0\n"
          "KV_BatchPlot_7\n@key Enter\n@point 0 100\n@move 50 120\n@key Tab\n@point 100 150\n"
          "KV_BatchPlot_7\n@key Enter\n@point 0 200\n@point 100 250\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string saved = test_support::Read_File(work_ / "saved.dxf");
  EXPECT_EQ(Signature_Boxes(saved), (std::vector<std::string>{"0 0 100 50", "37.5 100 62.5 150", "37.5 200 62.5 250"}));
  // The layer the first placement made, with colour 118.
  const auto groups = Groups(saved);
  bool coloured = false;
  for (std::size_t i = 0; i + 2 < groups.size(); ++i)
    if (groups[i] == std::make_pair(2, std::string("KV_Sign")) && groups[i + 1].first == 70)
      coloured = groups[i + 2] == std::make_pair(62, std::string("118"));
  EXPECT_TRUE(coloured) << saved;
}

}  // namespace
