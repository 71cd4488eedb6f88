// Other vendors' text entities for tests: classes of their DXF names that explode into the text pieces given,
// as those applications' texts do.
#pragma once

#include <functional>
#include <vector>

#include "gcad/db/gcdb_entity.h"

namespace test_support {

using Text_Pieces = std::vector<std::function<GcDbEntity*()>>;

// They draw and measure as their pieces, so selections and plots take them as those applications' texts.
bool Draw_Pieces(const Text_Pieces& pieces, GcGiWorldDraw* wd);
Gcad::ErrorStatus Pieces_Extents(const Text_Pieces& pieces, GcDbExtents& extents);

#define KV_VENDOR_TEXT_CLASS(CLASS)                                                                       \
  class CLASS : public GcDbEntity {                                                                       \
   public:                                                                                                \
    GCRX_DECLARE_MEMBERS(CLASS);                                                                          \
    Text_Pieces pieces;                                                                                   \
    Gcad::ErrorStatus explode(GcDbVoidPtrArray& out) const override {                                     \
      for (const auto& make : pieces) out.push_back(make());                                              \
      return Gcad::eOk;                                                                                   \
    }                                                                                                     \
    bool worldDraw(GcGiWorldDraw* wd) const override { return Draw_Pieces(pieces, wd); }                  \
    Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override { return Pieces_Extents(pieces, e); } \
  };
// DXF names TCH_TEXT, TCH_MTEXT (registered in mixed case: the names compare without regard to case),
// IAEC_TEXT and IAEC_MTEXT.
KV_VENDOR_TEXT_CLASS(Tch_Text)
KV_VENDOR_TEXT_CLASS(Tch_MText)
KV_VENDOR_TEXT_CLASS(Iaec_Text)
KV_VENDOR_TEXT_CLASS(Iaec_MText)
#undef KV_VENDOR_TEXT_CLASS

// A single-line text piece.
std::function<GcDbEntity*()> Piece(const wchar_t* text, double x, double y, double height = 3.5);

void Register_Vendor_Texts();
void Delete_Vendor_Texts();

}  // namespace test_support
