/*
 * Builds the vendor entities out of factories of plain texts. Drawing and measuring each run the
 * factories afresh and drop what they made, so no piece outlives the loop that asked for it.
 */
#include "support/vendor_texts.h"

#include <memory>
#include <string>

#include "gcad/db/gcdb_entities.h"

namespace test_support {

GCRX_DXF_DEFINE_MEMBERS(Tch_Text, GcDbEntity, 33, 0, 0, TCH_TEXT, L"Vendor")
GCRX_DXF_DEFINE_MEMBERS(Tch_MText, GcDbEntity, 33, 0, 0, Tch_MText, L"Vendor")
GCRX_DXF_DEFINE_MEMBERS(Iaec_Text, GcDbEntity, 33, 0, 0, IAEC_TEXT, L"Vendor")
GCRX_DXF_DEFINE_MEMBERS(Iaec_MText, GcDbEntity, 33, 0, 0, IAEC_MTEXT, L"Vendor")

std::function<GcDbEntity*()> Piece(const wchar_t* text, double x, double y, double height) {
  // The text is kept by value: a piece is made again at every draw and explode.
  return [=, text = std::wstring(text)] {
    // Each call gives a new entity, which the one who called the factory must delete or hand on.
    return new GcDbText(GcGePoint3d(x, y, 0), text.c_str(), GcDbObjectId(), height);
  };
}

bool Draw_Pieces(const Text_Pieces& pieces, GcGiWorldDraw* wd) {
  for (const auto& make : pieces) {
    const std::unique_ptr<GcDbEntity> piece(make());
    (void)piece->worldDraw(wd);
  }
  return true;
}

Gcad::ErrorStatus Pieces_Extents(const Text_Pieces& pieces, GcDbExtents& extents) {
  extents = GcDbExtents();
  for (const auto& make : pieces) {
    const std::unique_ptr<GcDbEntity> piece(make());
    GcDbExtents box;
    // A piece without extents is passed over; no pieces, or none that can be measured, ends in
    // eInvalidExtents.
    if (piece->getGeomExtents(box) == Gcad::eOk) extents.addExt(box);
  }
  return extents.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

void Register_Vendor_Texts() {
  Tch_Text::rxInit();
  Tch_MText::rxInit();
  Iaec_Text::rxInit();
  Iaec_MText::rxInit();
}

void Delete_Vendor_Texts() {
  for (GcRxClass** d : {&Tch_Text::gpDesc, &Tch_MText::gpDesc, &Iaec_Text::gpDesc, &Iaec_MText::gpDesc}) {
    // The pointer is cleared after the deletion so that no dangling descriptor remains.
    deleteGcRxClass(*d);
    *d = nullptr;
  }
}

}  // namespace test_support
