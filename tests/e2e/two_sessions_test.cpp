// Two gcadhost sessions on one prefix, as two sessions of one host installation: one plots a long batch while
// the other opens and closes the batch dialog; the files each generates for its plots are its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using test_support::Temp_Folder;

// Frames of A3 at 1:100 in a row, each with a diagonal inside.
std::string Frames_Drawing(int frames) {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES");
  for (int i = 0; i < frames; ++i) {
    const int x = i * 50000;
    d.Rectangle(x, 0, x + 42000, 29700).Line(x + 1000, 1000, x + 41000, 28700);
  }
  return d.End_Section().Eof();
}

std::size_t Files_In(const std::string& folder) {
  std::error_code error;
  std::size_t n = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++n;
  return n;
}

// KV_BatchPlot_2 over model space, then OK (PDF, one file per sheet) or the dialog's cancel.
const std::string kBatch = "KV_BatchPlot_2\n\n@key Enter\n";

// The first session plots with its own generated device; between two of its sheets it waits for the second
// (@wait), which opens the batch dialog and closes it, cleaning up after itself, and saves its drawing as the sign
// that it is done. The first then plots every other sheet: nothing it plots with was taken.
TEST(Two_Sessions, ABatchDialogOpenedAndClosedMeanwhileLeavesTheRunningBatchItsDevice) {
  Temp_Folder prefix;
  Temp_Folder plotting;
  Temp_Folder browsing;
  const std::string many = plotting / "many.dxf";
  const std::string few = browsing / "few.dxf";
  const std::string done = browsing / "done.dxf";
  std::ofstream(many) << Frames_Drawing(200);
  std::ofstream(few) << Frames_Drawing(1);
  const std::vector<std::string> start = {"--prefix", prefix.path(), "--load", MODULE_2023};
  ASSERT_EQ(e2e::Run_Host(start).exit_code, 0);

  auto first = std::async(std::launch::async, [&] {
    std::vector<std::string> args = start;
    args.push_back(many);
    return e2e::Run_Host(args, kBatch + "@click 1\n@wait " + done + "\n");
  });
  // The second starts once the first's device is written (its OK went through).
  const auto has_device = [&] {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(prefix.path(), error), end; !error && it != end;
         it.increment(error))
      if (it->path().extension() == ".pc3" && it->path().filename().string().rfind("Kx_PDF", 0) == 0) return true;
    return false;
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!has_device() && first.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < give_up) {
  }
  std::vector<std::string> args = start;
  args.insert(args.end(), {"--save", done, few});
  const auto second = e2e::Run_Host(args, kBatch + "@click 2\n");
  EXPECT_EQ(second.exit_code, 0) << second.err << second.out;

  const auto run = first.get();
  const std::string tail = run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
  ASSERT_EQ(run.exit_code, 0) << run.err << tail;
  EXPECT_EQ(Files_In(plotting / "PDF"), 200u) << tail;
  EXPECT_EQ(e2e::Count(run.out, "找不到打印设备"), 0u) << tail;
}

}  // namespace
