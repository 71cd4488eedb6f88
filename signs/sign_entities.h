// The signature entities: the filled outline base, the signature of a person, and the drag preview.
#pragma once

#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class KV_Sign;

// Loops and points of a signature entity are filed as 16-bit counts.
constexpr int kMost_Sign_Counts = 32767;
// True when the record's loops and points fit a signature entity; otherwise the command line says so.
bool Sign_Fits_Entity(const KV_Sign& record);

// Raised after every change that may change signatures' tests; an entity of another generation tests again.
extern int G_Sign_Check_Generation;

// Loops of points; a positive size is an outer loop (filled), a negative one a hole.
class Sign_Base : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(Sign_Base);

  std::vector<int> Loop_Sizes;
  std::vector<GcGePoint3d> Points;

  bool worldDraw(GcGiWorldDraw* wd) const override;
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer) override;
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const override;
  // The listing of a signature is its own lines only.
  void subList() const override {}
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool isPlanar() const override { return false; }
  Gcad::ErrorStatus getPlane(GcGePlane& plane, GcDb::Planarity& planarity) const override;

  // Whether every loop is non-empty and the loops use exactly the points.
  bool Loops_Agree() const;

 protected:
  // The loops as one solid hatch drawn into the context: in the entity's colour when asked, holes left empty.
  void Draw_Fill(GcGiWorldDraw* wd, bool own_colour) const;
};

// A person's signature: loops, staff number and name, the filed code value and the authorised period.
class KV_Sign_Class : public Sign_Base {
 public:
  GCRX_DECLARE_MEMBERS(KV_Sign_Class);

  KV_Sign_Class();
  KV_Sign_Class(int staff_number, const CString& name, const std::vector<int>& loop_sizes,
                const std::vector<GcGePoint3d>& points);

  int Staff_Number() const { return staff_number_; }
  const CString& Name() const { return name_; }
  // A check value of the code (or, in older drawings, the clear code), never shown.
  int Filed_Code() const { return code_; }
  int Start_Date() const { return start_; }
  int End_Date() const { return end_; }
  bool Code_Passed() const { return code_passed_; }
  bool Period_Passed() const { return period_passed_; }

  // Tests the entity against the signature library; true when it is authorised. Runs on an entity open for
  // read too: it changes only the in-memory results.
  bool Check_Authorisation() const;
  // Whole days of the period left, today included; 0 when the code test failed or today lies outside.
  int Remaining_Days() const;
  // Grants days from today under the record (its code was checked by the caller): 0 days or fewer clears the
  // code and the dates.
  void Grant(const KV_Sign& record, int days, int today);
  // Files a clear code or dates as older drawings held them (tests and repairs of damaged drawings).
  void Set_Filed(int code, int start, int end);

  bool worldDraw(GcGiWorldDraw* wd) const override;
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer) override;
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const override;
  void subList() const override;

 private:
  int staff_number_ = 0;
  CString name_ = L"A";
  int code_ = 0;
  int start_ = -1;
  int end_ = -1;
  mutable bool code_passed_ = true;
  mutable bool period_passed_ = true;
  mutable int generation_ = G_Sign_Check_Generation;
};

// The signature shown while it is dragged into place; it never enters a drawing.
class Temp_Sign : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(Temp_Sign);

  GcGePoint3d First_Point;
  GcGePoint3d Second_Point;
  std::vector<GcGePoint3d> Points;
  std::vector<int> Loop_Sizes;
  double Width = 1.0;
  double Height = 1.0;
  GcGePoint3d Centre;

  // The loops fitted between the two corners, as lines.
  bool worldDraw(GcGiWorldDraw* wd) const override;
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer) override { return GcDbEntity::dwgInFields(filer); }
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const override { return GcDbEntity::dwgOutFields(filer); }
  bool isPlanar() const override { return false; }
  Gcad::ErrorStatus getPlane(GcGePlane& plane, GcDb::Planarity& planarity) const override;
};
