// Drag jigs: the host asks the jig for a point (its sampler), lets it update its entity and draws that entity,
// until the user clicks, presses Enter or cancels. Script actions drive the drag: "@point X Y [Z]" clicks,
// "@move X Y [Z]" only moves the pointer, "@key Esc" cancels, an empty line is empty input.
#pragma once

#include <string>
#include <vector>

#include "gcad/ed/input_points.h"
#include "gcad/gcadstd.h"
#include "gcad/ge/gcge.h"

class GcDbEntity;

class GcEdJig {
 public:
  enum DragStatus {
    kNoChange = -6,
    kCancel = -4,
    kOther = -3,
    kNull = -1,
    kNormal = 0,
  };
  virtual ~GcEdJig() = default;

  // Runs the drag: kNormal once a point was clicked (also when the sampler saw no change for it), kCancel on
  // Esc or a failed script, kNull on empty input.
  DragStatus drag();
  virtual DragStatus sampler() = 0;
  virtual bool update() = 0;
  virtual GcDbEntity* entity() const = 0;

  // Inside the sampler: the pointer's point in world coordinates, with the status of the drag's input.
  DragStatus acquirePoint(GcGePoint3d& point);
  DragStatus acquirePoint(GcGePoint3d& point, const GcGePoint3d& base);

  void setDispPrompt(const GCHAR* prompt) { prompt_ = prompt ? prompt : L""; }
  const std::wstring& dispPrompt() const { return prompt_; }

 private:
  std::wstring prompt_;
  GcGePoint3d pointer_;
  DragStatus input_ = kNormal;
};

namespace gcad_host {

// One sample of a drag as the host saw it: where the pointer was, what the sampler answered, what the jig's
// entity drew afterwards.
struct Jig_Sample {
  int drag = 0;  // the running number of the drag, from 1 in the process
  GcGePoint3d point;
  int status = 0;
  std::vector<Monitor_Piece> drawn;
};
const std::vector<Jig_Sample>& Jig_Samples();
int Jig_Drag_Count();
void Clear_Jig_Samples();

}  // namespace gcad_host
