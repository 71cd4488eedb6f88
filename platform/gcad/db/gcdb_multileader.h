// MULTILEADER: leader lines with their arrowheads and landings, and an MTEXT or a block as content, drawn
// from the record's own context data.
#pragma once

#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_multileader_context.h"

class GcDbMLeader : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbMLeader);
  // What the record holds, read for drawing; a handle read before the multileader was in a drawing names its
  // object in the drawing it is in now.
  gcdb_mleader::Description Description() const;

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  void Repoint_Read(GcDbObjectId from, GcDbObjectId to) override;
  std::wstring dxfRecordName() const override { return L"MULTILEADER"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Mleader_Fields;
  // The AcDbMLeader part as read, and per group the object a handle names (null for other groups), so a
  // handle is written as its object's when the drawing saves.
  GcDbGroups groups_;
  std::vector<GcDbObjectId> ids_;
};
