// DWG extract speed: the 100 frames of bench/make_plot_drawing.py's drawing (a million entities) written as one
// extract each, as the batch dialog's OK writes them. Usage: dwg_extract_bench DRAWING.dxf OUTPUT_FOLDER
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "core/bplot_cfg.h"
#include "core/plot_setting.h"
#include "dialogs/plot_job.h"
#include "dxf/drawing_files.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/ed/documents.h"
#include "plot/batch_dialog_link.h"
#include "plot/dwg_extract.h"
#include "support/host_session.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

double Seconds_Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// std::clock counts processor time over all threads of the process, so where work runs in parallel
// the difference of two calls can exceed the wall time.
double Cpu_Seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The grid of make_plot_drawing.py.
constexpr int kFrames_X = 10, kFrames_Y = 10;
// The pitch exceeds the frame size, which leaves gaps of 80 across and 103 up: no two frames touch
// or overlap.
constexpr double kW = 420, kH = 297, kPitch_X = 500, kPitch_Y = 400;

// Takes the dialog's place in the export: it claims the job, never reports an abort and ignores
// progress, so no window work enters the measured time.
struct Quiet_Dialog final : Batch_Dialog_Link {
  bool Owns_Job() override { return true; }
  void Begin_Progress(int, int) override {}
  void Step_Progress() override {}
  void End_Progress() override {}
  bool Abort_Requested() override { return false; }
  void Clear_Abort() override {}
  void Close_After_Plot() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dwg_extract_bench DRAWING.dxf OUTPUT_FOLDER\n");
    return 2;
  }
  test_support::Host_Session host;
  const std::wstring path = win::To_Windows_Path(std::filesystem::absolute(argv[1]).string());
  // An existing folder is kept with its contents. Start with one free of .dwg files, since the
  // count after the export takes in every .dwg found there.
  std::filesystem::create_directories(argv[2]);
  const std::wstring out = win::To_Windows_Path(std::filesystem::absolute(argv[2]).string());

  auto t0 = std::chrono::steady_clock::now();
  std::wstring error;
  std::shared_ptr<GcDbDatabase> db = gcad_host::Open_Drawing(path, error);
  if (db == nullptr) {
    std::fprintf(stderr, "%s\n", win::Wide_To_Utf8(error).c_str());
    return 1;
  }
  const double read = Seconds_Since(t0);
  GcApDocument* doc = gcDocManagerPtr()->curDocument();
  doc->Set_Database(db);
  doc->Set_File_Name(path);
  (void)gcDocManagerPtr()->lockDocument(doc);
  // Follows Set_Database, so that the current document already holds the drawing, and stays
  // outside the timed part.
  G_Drawing_Helper.Snapshot_Hidden_Layers();

  DWG_PLOT_SETTING setting;
  setting.Output_Type = gcad_plot::Output_Type::Dwg;
  setting.Folder_Mode = 2;
  setting.Chosen_Folder = out.c_str();
  // The global points at a local of main, so setting has to stay alive until the export has
  // returned.
  G_Dwg_Plot_Setting = &setting;
  G_BPlot_Cfg.Dwg_As_Block = 0;
  Plot_Job job;
  for (int fy = 0; fy < kFrames_Y; ++fy)
    for (int fx = 0; fx < kFrames_X; ++fx) {
      auto frame = std::make_unique<Plot_Drawing1>();
      frame->Space = db->modelSpaceId();
      // For fx = 3, fy = 2 the corners are (1500, 800) and (1920, 1097), and the name below is 24.
      // Names run from 1 to 100 without repeats, so no two frames share one.
      frame->Min_Corner = GcGePoint2d(fx * kPitch_X, fy * kPitch_Y);
      frame->Max_Corner = GcGePoint2d(fx * kPitch_X + kW, fy * kPitch_Y + kH);
      frame->File_Name.Format(L"%d", fy * kFrames_X + fx + 1);
      // Selected borrows the pointer and Frames owns the object. get() must come before the move,
      // which leaves frame null; the object itself stays put when Frames grows.
      job.Selected.push_back(frame.get());
      job.Frames.push_back(std::move(frame));
    }

  Quiet_Dialog dialog;
  CString folder;
  t0 = std::chrono::steady_clock::now();
  const double cpu0 = Cpu_Seconds();
  const bool written = Export_Frames_Dwg(job, dialog, folder);
  const double wall = Seconds_Since(t0), cpu = Cpu_Seconds() - cpu0;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(argv[2])) files += entry.path().extension() == ".dwg";
  // Both averages divide by the frames selected, not by the files found: 5 s of wall time for 100
  // frames prints as 50 ms each.
  std::printf("read %.2f s; %zu extracts in %.2f s (%.1f ms each, processor %.1f ms each)%s\n", read, files, wall,
              1000 * wall / static_cast<double>(job.Selected.size()),
              1000 * cpu / static_cast<double>(job.Selected.size()), written ? "" : "; none written");
  (void)gcDocManagerPtr()->unlockDocument(doc);
  // Success needs both the export's own result and one .dwg in the folder for each selected frame.
  return written && files == job.Selected.size() ? 0 : 1;
}
