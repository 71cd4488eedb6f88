/*
 * Finds the text standing in one field's range of a frame and reports which drawing entities carry
 * it. Read_Region_Text maps the field's range onto the frame reference, and Read_Range_Text then
 * tries one source after another until a text is not empty. The sources share a pattern: gather
 * text and box while an entity is open, close it, then order the finds or choose the nearest.
 * Those that fill ids clear it first, so entities of a failed attempt do not mix with the next.
 * Reading can also change the drawing, because the centring flags in G_TK_Library make it move the
 * entities found.
 */
#include "frames/title_texts.h"

#include <cmath>
#include <memory>

#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_regions.h"
#include "frames/frame_search.h"
#include "frames/plot_order.h"
#include "frames/title_text_helpers.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"

namespace {

constexpr int kFence_Divisions = 8;

std::vector<GcGePoint3d> Range_Fence(const GcDbExtents& range) {
  std::vector<GcGePoint3d> points;
  Fence_Points(range.minPoint(), range.maxPoint(), kFence_Divisions, points);
  return points;
}

// Kinds count from 1 and the flags from 0, so kind 3 reads Centre_Texts[2]. The range test comes
// first to keep kinds such as 0 or 7 from indexing outside the six flags.
bool Centre_Field(int kind) { return kind >= 1 && kind <= 6 && G_TK_Library.Centre_Texts[kind - 1] != 0; }

// Moves the entities so that the centre of box lands on the centre of range.
void Centre_On(const GcDbObjectIdArray& ids, const GcDbExtents& box, const GcDbExtents& range) {
  const GcGePoint2d from = Extents_Centre_2d(box), to = Extents_Centre_2d(range);
  // A box centred on (10, 5) and a range centred on (12, 9) give a shift of (2, 4). The z part is
  // 0, so elevations stay as they are.
  G_Drawing_Helper.Transform_Entities(ids, GcGeMatrix3d::translation(GcGeVector3d(to.x - from.x, to.y - from.y, 0)));
}

double Distance_2d(const GcGePoint2d& a, const GcGePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One text found in a range: its entity, its text and its box.
struct Found_Text {
  GcDbObjectId Id;
  CString Text;
  GcDbExtents Box;
};

// Of texts in finding order, the one whose box centre is nearest the range's centre; a later one wins only
// when strictly nearer.
const Found_Text* Nearest(const std::vector<Found_Text>& texts, const GcDbExtents& range) {
  const GcGePoint2d centre = Extents_Centre_2d(range);
  const Found_Text* best = nullptr;
  double best_distance = 0.0;
  for (const Found_Text& t : texts) {
    const double distance = Distance_2d(Extents_Centre_2d(t.Box), centre);
    // The null test lets the first text in whatever its distance; against the starting 0.0 alone
    // no distance could ever be smaller.
    if (best == nullptr || distance < best_distance) {
      best = &t;
      best_distance = distance;
    }
  }
  // Points into texts, so it holds only while the caller's vector is unchanged; null when there
  // are no texts.
  return best;
}

// Takes the nearest text as the field, centred when asked.
CString Take_Nearest(const std::vector<Found_Text>& texts, const GcDbExtents& range, int kind, GcDbObjectIdArray& ids) {
  const Found_Text* best = Nearest(texts, range);
  if (best == nullptr) return CString();
  // ids must be empty on entry, since Centre_On moves everything in it by the shift worked out for
  // this one box.
  ids.push_back(best->Id);
  if (Centre_Field(kind)) Centre_On(ids, best->Box, range);
  return best->Text;
}

bool Is_Text_Piece(const GcDbEntity* piece) {
  if (GcDbText::cast(piece) != nullptr || GcDbMText::cast(piece) != nullptr) return true;
  // Text kinds not matched by the two casts are recognised by their DXF name, ignoring case.
  const CString dxf = piece->isA()->dxfName();
  for (const wchar_t* kind : {L"TCH_TEXT", L"TCH_MTEXT", L"IAEC_TEXT", L"IAEC_MTEXT"})
    if (dxf.CompareNoCase(kind) == 0) return true;
  return false;
}

// The joined text of one reference's text pieces that overlap the range.
CString Exploded_Text_Of(const GcDbBlockReference* reference, const GcDbExtents& range, double angle) {
  GcDbVoidPtrArray pieces;
  if (reference->explode(pieces) != Gcad::eOk) {
    // A failed explode may already have put pieces in the array, so they are freed on this path
    // too.
    G_Drawing_Helper.Delete_All(pieces);
    return CString();
  }
  std::vector<CString> texts;
  std::vector<GcDbExtents> boxes;
  const GcGePoint2d low(range.minPoint().x, range.minPoint().y), high(range.maxPoint().x, range.maxPoint().y);
  for (void* slot : pieces) {
    const auto* piece = static_cast<const GcDbEntity*>(slot);
    if (piece == nullptr || !Is_Text_Piece(piece) || !Is_Entity_Plottable(piece)) continue;
    GcDbExtents box;
    G_Ucs_Context.Entity_Extents(box, piece);
    if (box.isEmpty()) continue;
    const GcGePoint2d piece_low(box.minPoint().x, box.minPoint().y), piece_high(box.maxPoint().x, box.maxPoint().y);
    if (!Boxes_Overlap(low, high, piece_low, piece_high, 0.1)) continue;
    texts.push_back(Entity_Field_Text(piece));
    boxes.push_back(box);
  }
  // The texts and boxes kept are copies, so the pieces can go before the ordering. No path may
  // leave the function without this deletion.
  G_Drawing_Helper.Delete_All(pieces);
  CString text;
  for (const std::size_t at : Reading_Order(boxes, angle)) {
    // Skipped before the marker is added, so a piece without text leaves no doubled marker.
    if (texts[at].IsEmpty()) continue;
    if (!text.IsEmpty()) text += kLine_Break_Marker;
    text += texts[at];
  }
  return text;
}

}  // namespace

std::vector<std::size_t> Reading_Order(const std::vector<GcDbExtents>& boxes, double angle) {
  std::vector<GcGePoint3d> mins, maxs;
  // Turning by minus angle lays text that runs along angle level. At 90 degrees c is 0 and s is
  // -1, so the point (0, 5) turns to (5, 0).
  const double c = std::cos(-angle), s = std::sin(-angle);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const GcGePoint3d& lo = boxes[i].minPoint();
    const GcGePoint3d& hi = boxes[i].maxPoint();
    GcDbExtents turned;
    // All four corners are needed: at 45 degrees the box (0, 0) to (2, 2) has its low and high
    // corners both turned to y 0, which alone would give a box without height.
    for (const GcGePoint3d& corner : {lo, hi, GcGePoint3d(lo.x, hi.y, 0), GcGePoint3d(hi.x, lo.y, 0)})
      turned.addPoint(GcGePoint3d(corner.x * c - corner.y * s, corner.x * s + corner.y * c, 0));
    mins.push_back(turned.minPoint());
    maxs.push_back(turned.maxPoint());
  }
  // One minimum and one maximum is pushed for each box, so the positions returned index the
  // caller's boxes and any list kept parallel to them.
  return Pick_Order(mins, maxs, 1);
}

CString Read_Fence_Texts(const GcDbExtents& range, double angle, int kind, GcDbObjectIdArray& ids) {
  ids.clear();
  GcDbObjectIdArray found;
  (void)G_Drawing_Helper.Fence_Select_Typed(L"Text,MText,TCH_TEXT,TCH_MTEXT,IAEC_TEXT,IAEC_MTEXT", found,
                                            Range_Fence(range));
  std::vector<CString> texts;
  std::vector<GcDbExtents> boxes;
  // Grows in step with texts and boxes. Entities that fail to open are missing from all three, so
  // the positions below must index this list and not found.
  GcDbObjectIdArray opened;
  for (const GcDbObjectId id : found) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;  // skipped, as the readers do
    GcDbExtents box;
    G_Ucs_Context.Entity_Extents(box, entity);
    texts.push_back(Entity_Field_Text(entity));
    // Closed here so that it is no longer open for reading when Centre_On hands it on to be moved.
    entity->close();
    boxes.push_back(box);
    opened.push_back(id);
  }
  CString text;
  GcDbExtents all;
  // Tells whether text has been written, which ids cannot: for the texts "", "A", "B" ids already
  // holds one entry when "A" arrives, yet no marker may stand before it.
  bool any = false;
  for (const std::size_t at : Reading_Order(boxes, angle)) {
    ids.push_back(opened[at]);
    all.addExt(boxes[at]);
    // An entity without text adds nothing to the field but stays in its ids.
    if (texts[at].IsEmpty()) continue;
    if (any) text += kLine_Break_Marker;
    text += texts[at];
    any = true;
  }
  if (!ids.empty() && Centre_Field(kind)) Centre_On(ids, all, range);
  return text;
}

CString Read_Own_Attributes(GcDbObjectId reference, const GcDbExtents& range, int kind, GcDbObjectIdArray& ids,
                            double angle) {
  ids.clear();
  GcDbBlockReference* block = nullptr;
  if (gcdbOpenObject(block, reference, GcDb::kForRead) != Gcad::eOk) return CString();
  std::vector<Found_Text> found;
  std::unique_ptr<GcDbObjectIterator> it(block->attributeIterator());
  for (it->start(); !it->done(); it->step()) {
    GcDbAttribute* attribute = nullptr;
    if (gcdbOpenObject(attribute, it->objectId(), GcDb::kForRead) != Gcad::eOk) continue;
    Found_Text t{it->objectId(), CString(), GcDbExtents()};
    // The order of the tests matters: Attribute_Extents fills t.Box before its centre is checked,
    // and the text is read last, only for attributes inside the range. Keeping the outcome in a
    // flag lets the attribute be closed on every path.
    const bool taken = Is_Entity_Plottable(attribute) && G_Ucs_Context.Attribute_Extents(attribute, t.Box) &&
                       Point_In_Box(Extents_Centre_2d(t.Box), range) &&
                       !(t.Text = Attribute_Field_Text(attribute)).IsEmpty();
    attribute->close();
    if (taken) found.push_back(t);
  }
  block->close();
  if (kind != 3) return Take_Nearest(found, range, kind, ids);

  std::vector<GcDbExtents> boxes;
  for (const Found_Text& t : found) boxes.push_back(t.Box);
  CString text;
  GcDbExtents all;
  for (const std::size_t at : Reading_Order(boxes, angle)) {
    // Empty texts never got into found, so a filled ids means that text precedes, and no separate
    // flag is needed.
    if (!ids.empty()) text += kLine_Break_Marker;
    text += found[at].Text;
    all.addExt(found[at].Box);
    ids.push_back(found[at].Id);
  }
  if (!ids.empty() && Centre_Field(kind)) Centre_On(ids, all, range);
  return text;
}

CString Read_Nearest_Attdef_Tag(const GcDbExtents& range, double /*angle*/, int kind, GcDbObjectIdArray& ids) {
  ids.clear();
  GcDbObjectIdArray crossed;
  (void)G_Drawing_Helper.Fence_Select(crossed, Range_Fence(range));
  std::vector<Found_Text> found;
  for (const GcDbObjectId id : crossed) {
    GcDbAttributeDefinition* definition = nullptr;
    if (gcdbOpenObject(definition, id, GcDb::kForRead) != Gcad::eOk) continue;  // not one, or not to be read
    // Takes a copy of the tag, so it can be trimmed and tested after the definition is closed.
    Found_Text t{id, CString(definition->tag()), GcDbExtents()};
    (void)G_Ucs_Context.Extents_Of_Entity_Plain(definition, t.Box);
    definition->close();
    G_Text_Helper.Trim_Blanks(t.Text);
    if (!t.Text.IsEmpty() && Point_In_Box(Extents_Centre_2d(t.Box), range)) found.push_back(t);
  }
  return Take_Nearest(found, range, kind, ids);
}

CString Read_Other_Block_Attributes(GcDbObjectId frame_reference, const GcDbExtents& range, int kind,
                                    GcDbObjectIdArray& ids, double angle) {
  ids.clear();
  GcDbObjectIdArray references;
  (void)G_Drawing_Helper.Fence_Select_Typed(L"insert", references, Range_Fence(range));
  for (const GcDbObjectId reference : references) {
    // Read_Range_Text has already tried the frame's own attributes before it comes here.
    if (reference == frame_reference) continue;
    CString text = Read_Own_Attributes(reference, range, kind, ids, angle);
    if (!text.IsEmpty()) return text;
  }
  ids.clear();
  return CString();
}

CString Read_Exploded_Block_Texts(const GcDbExtents& range, double angle) {
  GcDbObjectIdArray references;
  (void)G_Drawing_Helper.Fence_Select_Typed(L"insert", references, Range_Fence(range));
  for (const GcDbObjectId id : references) {
    GcDbBlockReference* reference = nullptr;
    if (gcdbOpenObject(reference, id, GcDb::kForRead) != Gcad::eOk) continue;
    CString text = Exploded_Text_Of(reference, range, angle);
    // Closed before the text is tested, so the early return leaves no reference open.
    reference->close();
    if (!text.IsEmpty()) return text;
  }
  return CString();
}

CString Read_Range_Text(GcDbObjectId frame_reference, const GcDbExtents& range, double angle, int kind,
                        GcDbObjectIdArray& ids) {
  CString text = Read_Own_Attributes(frame_reference, range, kind, ids, angle);
  if (text.IsEmpty()) text = Read_Fence_Texts(range, angle, kind, ids);
  // Read_Fence_Texts can return no text and still fill ids, when the entities crossed hold none;
  // this call clears them before it searches.
  if (text.IsEmpty()) text = Read_Nearest_Attdef_Tag(range, angle, kind, ids);
  if (text.IsEmpty()) text = Read_Other_Block_Attributes(frame_reference, range, kind, ids, angle);
  if (text.IsEmpty()) {
    // Pieces of blocks are no entities of the drawing: nothing to write a renumbered text back into.
    ids.clear();
    text = Read_Exploded_Block_Texts(range, angle);
  }
  // A number split as "A-1" and "02" becomes "A-102". Kinds 3, 5 and 6 keep their markers.
  if (kind == 1 || kind == 2 || kind == 4) text.Replace(kLine_Break_Marker, L"");
  return text;
}

CString Read_Region_Text(const TK_Customization* definition, GcDbObjectId reference, int kind, GcDbObjectIdArray& ids) {
  // Cleared before the mapping can fail, so a caller reusing one array does not keep the previous
  // field's entities.
  ids.clear();
  GcDbExtents range;
  double angle = 0.0;
  if (!Map_Frame_Region(definition, reference, kind, range, angle)) return CString();
  return Read_Range_Text(reference, range, angle, kind, ids);
}
