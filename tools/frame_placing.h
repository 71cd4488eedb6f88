// Placing a frame: the outline preview entity, the drag jig with its two drags (position, then scale), the
// placement they leave behind, and the scale modulus that rounds a frame's scale to whole steps.
#pragma once

#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/ed/jig.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

// The last preview's placement: the translation (position point minus anchor, world) and the uniform
// scaling about the position point.
extern GcGeMatrix3d G_Frame_Move;
extern GcGeMatrix3d G_Frame_Scale;

// Preview modes: 0 position by the centre, 1 scale about the centre, 2 position by the bottom-left corner,
// 3 scale about a corner.
class My_PLine : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(My_PLine);

  My_PLine() = default;
  My_PLine(int mode, const std::vector<GcGePoint2d>& outline, const GcGePoint2d corners[4]);

  int Mode = 0;
  std::vector<GcGePoint2d> Outlines[3];  // as received, turned +90 degrees, turned -90 degrees
  GcGePoint2d Corner_Sets[3][4];         // bottom-left, bottom-right, top-right, top-left of each turn
  GcGePoint2d Position_Point{0, 0};      // world
  GcGePoint2d Scale_Point{0, 0};         // world

  bool worldDraw(GcGiWorldDraw* wd) const override;
  // Transient: only the base entity's fields are filed.
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer) override { return GcDbEntity::dwgInFields(filer); }
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const override { return GcDbEntity::dwgOutFields(filer); }

  void Draw_Position(GcGiWorldDraw* wd) const;
  void Draw_Scale(GcGiWorldDraw* wd) const;
};

class TK_TEMP : public GcEdJig {
 public:
  ~TK_TEMP() override;
  DragStatus sampler() override;
  bool update() override;
  GcDbEntity* entity() const override;
  // Makes the preview from the fields and drags it.
  DragStatus Run();

  std::vector<GcGePoint2d> Outline;
  GcGePoint2d Corners[4];
  GcGePoint2d Position_Point{0, 0};
  GcGePoint2d Scale_Point{0, 0};
  int Mode = 0;
  GcGePoint3d Jig_Point{0, 0, 0};
  My_PLine* Preview = nullptr;
};

// The position drag (mode 0 or 2); true with the picked point, false on Esc or any other end.
bool Drag_Frame_Position(const std::vector<GcGePoint2d>& outline, const GcGePoint2d corners[4], GcGePoint2d& point,
                         int mode);
// The scale drag from the position (mode 1 or 3); true with the picked point.
bool Drag_Frame_Scale(const std::vector<GcGePoint2d>& outline, const GcGePoint2d corners[4],
                      const GcGePoint2d& position, GcGePoint2d& point, int mode);

// The scale modulus of the settings: the rounding step, 0 for none.
double Scale_Modulus();
// The decade that rounding and the decimals of the scale text use.
double Decade_Of(double value);
// Rounds a value in decade units to the modulus, never past the next whole number.
void Round_To_Modulus(double& value);
// Snaps a scale in place; returns the decade of the scale as given.
double Snap_Scale_To_Modulus(double& scale);
// The scale in percent as the scale text shows it: one more decimal with any scale, more for small decades.
CString Format_Scale_Text(double scale, double decade);
