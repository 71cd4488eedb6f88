// Faces and meshes: 3DFACE (three or four corners, edges that may be hidden) and MESH (a subdivision mesh's
// control cage of vertices, faces and edges).
#pragma once

#include <cstdint>
#include <vector>

#include "gcad/db/gcdb_entity.h"

class GcDbFace : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbFace);
  Gcad::ErrorStatus getVertexAt(Gc::UInt16 index, GcGePoint3d& p) const;
  // Bit i set: edge i (from corner i to the next) is hidden.
  int Hidden_Edges() const { return hidden_; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"3DFACE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  // The corners one by one, so each is a point field of its own (10, 11, 12, 13).
  GcGePoint3d corner0_, corner1_, corner2_, corner3_;
  int hidden_ = 0;
  GcGePoint3d& Corner(int i) { return i == 0 ? corner0_ : i == 1 ? corner1_ : i == 2 ? corner2_ : corner3_; }
  const GcGePoint3d& Corner(int i) const { return const_cast<GcDbFace*>(this)->Corner(i); }
};

class GcDbSubDMesh : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbSubDMesh);
  const std::vector<GcGePoint3d>& Vertices() const { return vertices_; }
  // Faces as vertex numbers; edges as pairs of them.
  const std::vector<std::vector<std::uint32_t>>& Faces() const { return faces_; }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& Edges() const { return edges_; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"MESH"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Mesh_Fields;
  std::vector<GcGePoint3d> vertices_;
  std::vector<std::vector<std::uint32_t>> faces_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_;
  GcDbGroups rest_;  // version, blend crease, level, creases and overrides: written back as read
};
