// The sheets of a batch to files as its plot loop, its re-plot and its DWG extracts see them, whichever frame
// record the job holds: the selected geometric frames of a batch job, or the frame-library frames of a
// frame-type job with their stamps.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "frames/paper_model.h"
#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"
#include "plot/pdf_merge.h"

class Batch_Dialog_Link;
class Plot_Job;
class Plot_Job2;
class Run_Stamps;

// What one sheet needs of its frame, copied: nothing of the job is kept across a pump.
struct Sheet_Frame {
  GcDbObjectId Space;  // null: the space current when plotted
  bool Upright = false;
  GcGePoint2d Min_Corner{0, 0};
  GcGePoint2d Max_Corner{0, 0};
  double Width = 1.0;
  double Height = 1.0;
  // The output file's name without extension, and the sheet's title in a merged PDF.
  CString File_Name;
  CString Title;
  CString Paper_Name;
  // The job's paper of that name, when it has one.
  std::optional<MyPaper> Paper;
  double Scale = 100.0;
  // Centres of the four stamp places (registration, plotting, project, completion); unset for geometric frames.
  std::array<GcGePoint2d, 4> Stamp_Places;
  double Stamp_Angle = 0.0;
  Sheet_Frame();
};

// A frame-library file name with the library's separator in place of each line token. The separator is read
// from a library file as it stands: it is made a file name's part first, so it can lead out of no folder.
CString Library_Sheet_Name(const CString& file_name);
// A frame-library title with the library's separator, as lists and merged titles show it.
CString Library_Sheet_Title(const CString& file_name);

class Batch_Sheets {
 public:
  virtual ~Batch_Sheets() = default;
  // Whose sheets these are: also the merge type and the kind of the parked sheets.
  virtual Merge_Type Kind() const = 0;
  virtual Batch_Dialog_Link& Dialog() = 0;
  // The job as it is now: read again after every pump, and only while the dialog owns the job.
  virtual int Count() = 0;
  virtual Sheet_Frame Sheet(int i) = 0;
  // The run's stamps, prepared once before the first sheet (the first attempt also makes the host draw
  // images without frames); placed on each sheet before it plots, under the sheet's lock.
  virtual void Prepare_Stamps(bool /*first_attempt*/) {}
  virtual void Place_Stamps(const Sheet_Frame& /*sheet*/) {}
};

// The selected frames of a batch job to files.
class Job_Sheets final : public Batch_Sheets {
 public:
  Job_Sheets(Plot_Job& job, Batch_Dialog_Link& dialog) : job_(job), dialog_(dialog) {}
  Merge_Type Kind() const override { return Merge_Type::Frames; }
  Batch_Dialog_Link& Dialog() override { return dialog_; }
  int Count() override;
  Sheet_Frame Sheet(int i) override;

 private:
  Plot_Job& job_;
  Batch_Dialog_Link& dialog_;
};

// The frames of a frame-type job; the stamps placed during its run are erased when it goes, also after a stop.
class Job2_Sheets final : public Batch_Sheets {
 public:
  Job2_Sheets(Plot_Job2& job, Batch_Dialog_Link& dialog);
  ~Job2_Sheets() override;
  Merge_Type Kind() const override { return Merge_Type::Library_Frames; }
  Batch_Dialog_Link& Dialog() override { return dialog_; }
  int Count() override;
  Sheet_Frame Sheet(int i) override;
  void Prepare_Stamps(bool first_attempt) override;
  void Place_Stamps(const Sheet_Frame& sheet) override;

 private:
  Plot_Job2& job_;
  Batch_Dialog_Link& dialog_;
  std::unique_ptr<Run_Stamps> stamps_;
};
