// Placing a library signature by hand: the picker of enabled signatures, the two corners, the drag that shows
// the signature between them, and the signature entity on layer "KV_Sign".
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ed/jig.h"
#include "gcad/ge/gcge.h"

class KV_Sign;
class Temp_Sign;

// The position, in the list of enabled signatures, of the one last chosen in the picker.
extern int G_Sign_Pick_Index;

// The picker's columns beyond the first for that many names: one more for every 25, seven at most.
int Sign_Picker_Extra_Columns(int count);

// Turns the points about the centre by G_Sign_Turn, then moves and scales them so that the box of that width
// and height about the centre lies centred in the rectangle of the two corners, keeping its proportions.
void Fit_Sign_Points(std::vector<GcGePoint3d>& points, const GcGePoint3d& p1, const GcGePoint3d& p2, double width,
                     double height, const GcGePoint3d& centre);

// Drags the second corner, showing the signature fitted between the corners.
class Jig_Sign : public GcEdJig {
 public:
  Jig_Sign(const GcGePoint3d& first, const std::vector<int>& loop_sizes, const std::vector<GcGePoint3d>& points);
  ~Jig_Sign() override;
  Jig_Sign(const Jig_Sign&) = delete;
  Jig_Sign& operator=(const Jig_Sign&) = delete;

  DragStatus sampler() override;
  bool update() override;
  GcDbEntity* entity() const override;
  // Makes the preview from the jig's fields and drags it.
  DragStatus Run();

  GcGePoint3d First_Point;
  GcGePoint3d Current_Point;
  std::vector<GcGePoint3d> Points;
  std::vector<int> Loop_Sizes;
  Temp_Sign* Preview = nullptr;
};

// The second corner from a drag (G_Sign_Placing set meanwhile); false on Esc or empty input.
bool Drag_Sign_Second_Point(const std::vector<int>& loop_sizes, const std::vector<GcGePoint3d>& points,
                            const GcGePoint3d& first, GcGePoint3d& second);

// Asks the two corners and adds the record's signature between them; the new entity's id, or null when the
// user ended it, the record has no outlines or more than a signature entity can hold.
GcDbObjectId Insert_Sign(const KV_Sign& record);
