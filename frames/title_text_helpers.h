// Small text and geometry helpers of the title-block readers, shared with the auxiliary text tools.
#pragma once

#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class GcDbAttribute;
class GcDbEntity;
class GcDbMText;
class GcDbText;

// Joins the texts of several entities and the lines of a multiline text in a title-block field.
inline constexpr const wchar_t* kLine_Break_Marker = L"[++}";

// Removes multiline-text format codes ({ } groups, \L \l \O \o, and codes from "\" through ";"); paragraph
// breaks "\P" stay. A "\" with no ";" after it ends the stripping there.
void Strip_Mtext_Codes(CString& text);

GcGePoint2d Extents_Centre_2d(const GcDbExtents& extents);
// Bounds included.
bool Point_In_Box(const GcGePoint2d& point, const GcDbExtents& extents);
// True when box A (a_min, a_max) and box B overlap by at least fraction of B's width and of B's height.
bool Boxes_Overlap(const GcGePoint2d& a_min, const GcGePoint2d& a_max, const GcGePoint2d& b_min,
                   const GcGePoint2d& b_max, double fraction);

// Not invisible, and its layer in neither hidden-layer list of the last snapshot.
bool Is_Entity_Plottable(const GcDbEntity* entity);
// Raw contents, format codes included; false when there is nothing to read.
[[nodiscard]] bool Get_Mtext_Contents(const GcDbMText* mtext, CString& contents);
// Of a single-line text or attribute; false when there is nothing to read.
[[nodiscard]] bool Get_Text_String(const GcDbText* text, CString& result);
// The field text of one attribute: a multiline one stripped of its codes, lines joined by the marker; trimmed.
CString Attribute_Field_Text(const GcDbAttribute* attribute);
// The same for a free text, multiline text or other vendors' text entity; empty for any other entity.
CString Entity_Field_Text(const GcDbEntity* entity);
