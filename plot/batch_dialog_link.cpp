#include "plot/batch_dialog_link.h"

#include "plot/batch_services.h"

namespace {

class File_Dialog final : public Batch_Dialog_Link {
 public:
  bool Owns_Job() override { return Batch_File_Dialog_Owns_Job(); }
  void Begin_Progress(int lower, int upper) override { Batch_File_Dialog_Begin_Progress(lower, upper); }
  void Step_Progress() override { Batch_File_Dialog_Step_Progress(); }
  void End_Progress() override { Batch_File_Dialog_End_Progress(); }
  bool Abort_Requested() override { return Batch_File_Dialog_Abort_Requested(); }
  void Clear_Abort() override { Batch_File_Dialog_Clear_Abort(); }
  void Close_After_Plot() override { Batch_File_Dialog_Close_After_Plot(); }
};

}  // namespace

Batch_Dialog_Link& File_Dialog_Link() {
  static File_Dialog link;
  return link;
}
