/*
 * Turns the frame records of two kinds of job into the uniform Sheet_Frame copies that the plot
 * loop works on. A template copies the fields both records share, and each job class then adds its
 * own names; the frame-type job also adds stamp places and an angle. Frames are looked up in the
 * job on each call, so a sheet index holds only as long as the job's list is unchanged. Stamps
 * appear only once Prepare_Stamps has run, and they live until the sheets object is destroyed.
 */
#include "plot/batch_sheets.h"

#include "core/text_helper.h"
#include "foundations/document_lock.h"
#include "frames/frame_records.h"
#include "frames/job_services.h"
#include "frames/library_frames.h"
#include "frames/tk_definitions.h"
#include "plot/run_stamps.h"

namespace {

// The frame search joins the lines of one title-block field with it.
constexpr const wchar_t* kLine_Token = L"[++}";

// The fields both frame records share.
template <class Frame>
Sheet_Frame Common_Sheet(const Frame& frame, const Paper_List& papers) {
  Sheet_Frame sheet;
  sheet.Space = frame.Space;
  sheet.Upright = frame.Upright;
  sheet.Min_Corner = frame.Min_Corner;
  sheet.Max_Corner = frame.Max_Corner;
  sheet.Width = frame.Width;
  sheet.Height = frame.Height;
  sheet.Paper_Name = frame.Paper_Name;
  // A paper name the job does not list leaves Paper empty, while Paper_Name still carries the
  // name.
  if (const MyPaper* paper = Find_Paper_By_Name(papers, frame.Paper_Name)) sheet.Paper = *paper;
  sheet.Scale = frame.Scale;
  return sheet;
}

}  // namespace

Sheet_Frame::Sheet_Frame() { Stamp_Places.fill(kUnset_Placement); }

CString Library_Sheet_Name(const CString& file_name) {
  CString separator = G_TK_Library.Title_Separator;
  Clean_File_Name(separator, true);
  CString name = file_name;
  name.Replace(kLine_Token, separator);
  return name;
}

CString Library_Sheet_Title(const CString& file_name) {
  // The separator goes in uncleaned here, because a title is shown as text and never used as a
  // path by this function.
  CString title = file_name;
  title.Replace(kLine_Token, G_TK_Library.Title_Separator);
  return title;
}

int Job_Sheets::Count() { return static_cast<int>(Job_Selected(job_).size()); }

Sheet_Frame Job_Sheets::Sheet(int i) {
  // The index is not checked here; the caller compares it with Count after each pump.
  const Plot_Drawing1& frame = *Job_Selected(job_)[static_cast<std::size_t>(i)];
  Sheet_Frame sheet = Common_Sheet(frame, Job_Papers(job_));
  sheet.File_Name = frame.File_Name;
  sheet.Title = frame.File_Name;
  return sheet;
}

Job2_Sheets::Job2_Sheets(Plot_Job2& job, Batch_Dialog_Link& dialog) : job_(job), dialog_(dialog) {}

Job2_Sheets::~Job2_Sheets() {
  // The run's stamp images are erased from the drawing here.
  Document_Lock lock;
  // Released by hand while the lock is held: left to the member's own destruction, it would go
  // after the lock had ended.
  stamps_.reset();
}

int Job2_Sheets::Count() { return static_cast<int>(Job_Frames(job_).size()); }

Sheet_Frame Job2_Sheets::Sheet(int i) {
  const Plot_Drawing2& frame = *Job_Frames(job_)[static_cast<std::size_t>(i)];
  Sheet_Frame sheet = Common_Sheet(frame, Job_Papers(job_));
  sheet.File_Name = Library_Sheet_Name(frame.File_Name);
  sheet.Title = Library_Sheet_Title(frame.File_Name);
  sheet.Stamp_Places = frame.Placement_Points;
  sheet.Stamp_Angle = frame.Stamp_Angle;
  return sheet;
}

void Job2_Sheets::Prepare_Stamps(bool first_attempt) { stamps_ = std::make_unique<Run_Stamps>(first_attempt); }

void Job2_Sheets::Place_Stamps(const Sheet_Frame& sheet) {
  if (stamps_ != nullptr) stamps_->Place(sheet);
}
